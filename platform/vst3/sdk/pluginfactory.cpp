/*
 * Keeps a list of class entries and lets the host read them by index or create an object by class
 * ID. The plug-in registers its entries first; their order gives the indexes that the info queries
 * use. The factory counts its own references and holds one on the host context until that is
 * replaced or the factory is destroyed.
 */
#include "platform/vst3/sdk/pluginfactory.h"

#include <cstring>

#include "platform/vst3/sdk/ustring.h"

namespace Steinberg {

IPluginFactory* gPluginFactory = nullptr;

namespace {

// Converts a fixed-width UTF-8 field to a zero-padded UTF-16 field. dstUnits must be at least 1,
// because the last unit is kept for the terminator: with dstUnits = 64, a text of 70 units keeps
// its first 63.
void WidenField(const char8* src, std::size_t srcWidth, char16* dst, std::size_t dstUnits) {
  // strnlen stops at the field width, so a field filled to its end without a zero is not read
  // past.
  std::string text(src, strnlen(src, srcWidth));
  std::u16string wide = QVLUTF8ToUTF16(text);
  std::size_t n = wide.size() < dstUnits - 1 ? wide.size() : dstUnits - 1;
  for (std::size_t i = 0; i < dstUnits; ++i) dst[i] = i < n ? wide[i] : 0;
}

}  // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo(info) {}

CPluginFactory::~CPluginFactory() {
  // The pointer is emptied only if it still names this object, so destroying another factory
  // leaves it alone.
  if (gPluginFactory == this) gPluginFactory = nullptr;
  if (hostContext) hostContext->release();
}

bool CPluginFactory::registerClass(const PClassInfo2* info, FactoryCreateFunction createFunc,
                                   void* context) {
  if (!info || !createFunc) return false;
  try {
    // The info is copied, so the caller's structure may go away afterwards. The context is kept as
    // a bare pointer and must stay valid for as long as createFunc can be called with it.
    classes.push_back(ClassEntry{*info, createFunc, context});
  } catch (...) {
    return false;
  }
  return true;
}

tresult CPluginFactory::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // The factory interfaces form one inheritance chain, so the same pointer answers all four IDs.
  if (QVLSameIID(iid, FUnknown::iid) || QVLSameIID(iid, IPluginFactory::iid) ||
      QVLSameIID(iid, IPluginFactory2::iid) || QVLSameIID(iid, IPluginFactory3::iid)) {
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 CPluginFactory::addRef() { return static_cast<uint32>(++refCount); }

uint32 CPluginFactory::release() {
  // The new count is held in a local because no member may be touched after the delete.
  int32 left = --refCount;
  if (left == 0) {
    delete this;
    return 0;
  }
  return static_cast<uint32>(left);
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (!info) return kInvalidArgument;
  std::memcpy(info, &factoryInfo, sizeof(PFactoryInfo));
  return kResultOk;
}

int32 CPluginFactory::countClasses() { return static_cast<int32>(classes.size()); }

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  if (!info || index < 0 || index >= countClasses()) return kInvalidArgument;
  const PClassInfo2& c = classes[static_cast<std::size_t>(index)].info;
  std::memcpy(info->cid, c.cid, sizeof(TUID));
  info->cardinality = c.cardinality;
  std::memcpy(info->category, c.category, sizeof(info->category));
  std::memcpy(info->name, c.name, sizeof(info->name));
  return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  if (!info || index < 0 || index >= countClasses()) return kInvalidArgument;
  std::memcpy(info, &classes[static_cast<std::size_t>(index)].info, sizeof(PClassInfo2));
  return kResultOk;
}

tresult CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  if (!info || index < 0 || index >= countClasses()) return kInvalidArgument;
  const PClassInfo2& c = classes[static_cast<std::size_t>(index)].info;
  try {
    // Clearing first leaves unused space as zeros. Widening allocates memory and can throw, in
    // which case info stays partly filled and the result is kOutOfMemory.
    std::memset(info, 0, sizeof(PClassInfoW));
    std::memcpy(info->cid, c.cid, sizeof(TUID));
    info->cardinality = c.cardinality;
    std::memcpy(info->category, c.category, sizeof(info->category));
    WidenField(c.name, sizeof(c.name), info->name, PClassInfo::kNameSize);
    info->classFlags = c.classFlags;
    std::memcpy(info->subCategories, c.subCategories, sizeof(info->subCategories));
    WidenField(c.vendor, sizeof(c.vendor), info->vendor, PClassInfo2::kVendorSize);
    WidenField(c.version, sizeof(c.version), info->version, PClassInfo2::kVersionSize);
    WidenField(c.sdkVersion, sizeof(c.sdkVersion), info->sdkVersion, PClassInfo2::kVersionSize);
  } catch (...) {
    return kOutOfMemory;
  }
  return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid) return kInvalidArgument;
  for (const ClassEntry& entry : classes) {
    // The class ID is compared as sizeof(TUID) raw bytes, not as a zero-terminated string. The
    // first matching entry decides the result, so a later duplicate is never reached.
    if (std::memcmp(entry.info.cid, cid, sizeof(TUID)) != 0) continue;
    FUnknown* instance = nullptr;
    try {
      instance = entry.createFunc(entry.context);
    } catch (...) {
      return kOutOfMemory;
    }
    if (!instance) return kOutOfMemory;
    tresult result = instance->queryInterface(iid, obj);
    // The create function's reference is dropped here. After a successful query the caller's
    // reference keeps the object alive; after a failed one this release gives up the only
    // reference the factory had.
    instance->release();
    if (result != kResultOk) {
      *obj = nullptr;
      return kNoInterface;
    }
    return kResultOk;
  }
  return kNoInterface;
}

tresult CPluginFactory::setHostContext(FUnknown* context) {
  // Taking the new reference before dropping the old one keeps the object alive when the same
  // context is set again. Null just clears it.
  if (context) context->addRef();
  if (hostContext) hostContext->release();
  hostContext = context;
  return kResultOk;
}

}  // namespace Steinberg
