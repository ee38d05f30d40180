/*
 * Counts resource file switches instead of making them, and builds a plug-in's effect types
 * through a chain of virtual calls. Initialize reaches CreateProcessTypeObjects, which
 * CEffectGroup routes to the pure virtual CreateEffectTypes. The chain starts from Initialize and
 * not from a constructor, where virtual calls would not reach the derived class.
 */
#include "platform/digidesign/CProcessGroup.h"

#include "platform/digidesign/CEffectType.h"

CProcessGroup* gProcessGroup = nullptr;

namespace {
std::atomic<long> gUseResourceFileCalls{0};
std::atomic<long> gRestoreResourceFileCalls{0};
}  // namespace

CProcessGroup::CProcessGroup() = default;
CProcessGroup::~CProcessGroup() = default;
void CProcessGroup::Initialize() {}

short CProcessGroup::UseResourceFile() {
  gUseResourceFileCalls.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

void CProcessGroup::RestoreResourceFile(short) {
  gRestoreResourceFileCalls.fetch_add(1, std::memory_order_relaxed);
}

long CProcessGroup::GetUseResourceFileCalls() { return gUseResourceFileCalls.load(); }
long CProcessGroup::GetRestoreResourceFileCalls() { return gRestoreResourceFileCalls.load(); }

void CProcessGroup::YieldCriticalSection() { criticalSection_.Yield(); }

void CDSPProcessGroup::Initialize() {
  CProcessGroup::Initialize();
  CreateProcessTypeObjects();
}

void CDSPProcessGroup::CreateProcessTypeObjects() {}

CEffectGroup::CEffectGroup() = default;

CEffectGroup::~CEffectGroup() {
  for (CEffectType* type : types_) delete type;
}

void CEffectGroup::CreateProcessTypeObjects() { CreateEffectTypes(); }

void CEffectGroup::DefineManufacturerNamesAndID(const char* name, OSType id) {
  // A null name becomes an empty string, since std::string must not be assigned from null.
  manufacturerName_ = name ? name : "";
  manufacturerID_ = id;
}

void CEffectGroup::DefinePlugInNamesAndVersion(const char* name, long version) {
  plugInName_ = name ? name : "";
  plugInVersion_ = version;
}

void CEffectGroup::AddGestalt(long gestalt) { gestalts_.push_back(gestalt); }

void CEffectGroup::AddEffectType(CEffectType* type) {
  if (!type) return;
  // Room is made first, so the push_back cannot throw once the type is linked to this group.
  types_.reserve(types_.size() + 1);
  type->SetProcessGroup(this);
  types_.push_back(type);
}
