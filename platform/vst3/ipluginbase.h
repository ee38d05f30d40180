// Plug-in base and module factory interfaces with their information records.
//
// Threads: the host calls these on its main thread.
#pragma once

#include <cstddef>

#include "platform/vst3/funknown.h"

namespace Steinberg {

// Base of the processor and the edit controller.
class IPluginBase : public FUnknown {
 public:
  QVL_VST3_IID(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625)
  virtual tresult initialize(FUnknown* context) = 0;
  // Counterpart of initialize. The host calls it before its last release, so references taken from
  // context are dropped here.
  virtual tresult terminate() = 0;
};

// The character arrays have fixed sizes and alignment 1, so they pack without gaps: 64 + 256 + 128
// puts flags at 448. Each text must fit with its terminator.
struct PFactoryInfo {
  enum { kURLSize = 256, kEmailSize = 128, kNameSize = 64 };
  enum FactoryFlags { kNoFlags = 0, kClassesDiscardable = 1, kLicenseCheck = 2,
                      kComponentNonDiscardable = 8, kUnicode = 16 };
  char8 vendor[kNameSize];
  char8 url[kURLSize];
  char8 email[kEmailSize];
  int32 flags;
};
static_assert(sizeof(PFactoryInfo) == 452, "PFactoryInfo layout");
static_assert(offsetof(PFactoryInfo, flags) == 448, "PFactoryInfo layout");

// The first 116 bytes of PClassInfo2 repeat this record field for field: 16 + 4 + 32 + 64.
struct PClassInfo {
  enum ClassCardinality { kManyInstances = 0x7FFFFFFF };
  enum { kCategorySize = 32, kNameSize = 64 };
  // Sixteen raw bytes with no terminator; copy and compare them as memory.
  TUID cid;
  int32 cardinality;
  char8 category[kCategorySize];
  char8 name[kNameSize];
};
static_assert(sizeof(PClassInfo) == 116, "PClassInfo layout");
static_assert(offsetof(PClassInfo, cardinality) == 16, "PClassInfo layout");
static_assert(offsetof(PClassInfo, category) == 20, "PClassInfo layout");
static_assert(offsetof(PClassInfo, name) == 52, "PClassInfo layout");

// From classFlags at 116 the texts follow without padding: 120 + 128 gives vendor at 248, then 64
// bytes each for vendor, version and sdkVersion up to 440.
struct PClassInfo2 {
  enum { kVendorSize = 64, kVersionSize = 64, kSubCategoriesSize = 128 };
  TUID cid;
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char8 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[kSubCategoriesSize];
  char8 vendor[kVendorSize];
  char8 version[kVersionSize];
  char8 sdkVersion[kVersionSize];
};
static_assert(sizeof(PClassInfo2) == 440, "PClassInfo2 layout");
static_assert(offsetof(PClassInfo2, classFlags) == 116, "PClassInfo2 layout");
static_assert(offsetof(PClassInfo2, subCategories) == 120, "PClassInfo2 layout");
static_assert(offsetof(PClassInfo2, vendor) == 248, "PClassInfo2 layout");
static_assert(offsetof(PClassInfo2, version) == 312, "PClassInfo2 layout");
static_assert(offsetof(PClassInfo2, sdkVersion) == 376, "PClassInfo2 layout");

// The two category fields stay 8-bit while the other texts are 16-bit. The size constants count
// characters, so name takes 128 bytes and classFlags moves from 116 to 180.
struct PClassInfoW {
  TUID cid;
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char16 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[PClassInfo2::kSubCategoriesSize];
  char16 vendor[PClassInfo2::kVendorSize];
  char16 version[PClassInfo2::kVersionSize];
  char16 sdkVersion[PClassInfo2::kVersionSize];
};
static_assert(sizeof(PClassInfoW) == 696, "PClassInfoW layout");
static_assert(offsetof(PClassInfoW, name) == 52, "PClassInfoW layout");
static_assert(offsetof(PClassInfoW, classFlags) == 180, "PClassInfoW layout");
static_assert(offsetof(PClassInfoW, subCategories) == 184, "PClassInfoW layout");
static_assert(offsetof(PClassInfoW, vendor) == 312, "PClassInfoW layout");
static_assert(offsetof(PClassInfoW, version) == 440, "PClassInfoW layout");
static_assert(offsetof(PClassInfoW, sdkVersion) == 568, "PClassInfoW layout");

// The host calls by slot number, so the order of the virtual methods is part of the binary
// interface. Reordering them, or adding a virtual destructor, would shift the slots.
class IPluginFactory : public FUnknown {
 public:
  QVL_VST3_IID(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F)
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
  // Bounds the index of the class info calls, which runs from 0 to this count minus 1.
  virtual int32 countClasses() = 0;
  virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
  // Both identifiers are 16 raw bytes in spite of the string type. They can contain zero bytes, as
  // FUnknown's does from its first byte, so compare them with QVLSameIID and not as text. On
  // success the caller owns one reference to the object.
  virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
};

// Each newer factory derives from the one before, so the older slots keep their numbers:
// createInstance is slot 6, getClassInfo2 slot 7 and getClassInfoUnicode slot 8.
class IPluginFactory2 : public IPluginFactory {
 public:
  QVL_VST3_IID(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB)
  virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

class IPluginFactory3 : public IPluginFactory2 {
 public:
  QVL_VST3_IID(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931)
  virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  virtual tresult setHostContext(FUnknown* context) = 0;
};

// Class flags and categories of the class entries.
enum ComponentFlags { kDistributable = 1, kSimpleModeSupported = 2 };
// Hosts match these texts exactly. The longer one below takes 27 bytes with its terminator and
// fits the 32-byte category field.
constexpr char8 kVstAudioEffectClass[] = "Audio Module Class";
constexpr char8 kVstComponentControllerClass[] = "Component Controller Class";

}  // namespace Steinberg
