/*
 * A process takes its type, group, instance and sample rate from a thread-local context, so that
 * context must be set before construction. Its controls are then added and numbered from 1, and
 * control operations hold the group's section while they change values and call the host. Plug-in
 * writes are reported to the host, whereas host writes go to the algorithm and the graphics
 * instead. A controls chunk is loaded as a whole first, and its numbers are then applied through
 * SetControlValue like any plug-in write.
 */
#include "platform/digidesign/CProcess.h"

#include "platform/digidesign/CEffectProcessAS.h"
#include "platform/digidesign/CEffectType.h"
#include "platform/digidesign/CPlugInView.h"
#include "platform/digidesign/CPluginControl.h"
#include "platform/digidesign/CProcessGroup.h"
#include "platform/digidesign/DigiHostInterface.h"

namespace {
// Only the pointer is kept, so the context must outlive the constructor that reads it. Being per
// thread, it does not affect processes created on other threads.
thread_local const SQVLDigiInstantiation* tInstantiation = nullptr;

// Holds the group's section for a control operation called from outside an entry point.
class CQVLGroupLock {
 public:
  // A process without a group runs unlocked. Entering again on the same thread is fine because the
  // section is recursive.
  explicit CQVLGroupLock(CProcessGroup* group) : group_(group) {
    if (group_) group_->GetCriticalSection().Enter();
  }
  ~CQVLGroupLock() {
    if (group_) group_->GetCriticalSection().Leave();
  }
  CQVLGroupLock(const CQVLGroupLock&) = delete;
  CQVLGroupLock& operator=(const CQVLGroupLock&) = delete;

 private:
  CProcessGroup* group_;
};
}  // namespace

void CProcess::SetInstantiationContext(const SQVLDigiInstantiation* context) {
  tInstantiation = context;
}

// CProcess is a virtual base, so the most derived class constructs it, and the context spares
// plug-in classes from passing these values along. Without a context all four are zero or null,
// which the methods below check for.
CProcess::CProcess()
    : sampleRate_(tInstantiation ? tInstantiation->sampleRate : 0),
      type_(tInstantiation ? tInstantiation->type : nullptr),
      group_(tInstantiation ? tInstantiation->group : nullptr),
      instance_(tInstantiation ? tInstantiation->instance : nullptr) {}

CProcess::~CProcess() {
  for (CPluginControl* control : controls_) delete control;
}

// Null when the process has no group; callers test for it before they use the host's callbacks.
SQVLDigiHostSettings* CProcess::GetHostSettings() const {
  return group_ ? &group_->GetHostSettings() : nullptr;
}

OSType CProcess::GetPlugInTypeID() const { return type_ ? type_->GetTypeID() : 0; }

long CProcess::SetControlValue(long index, long value) {
  CQVLGroupLock lock(group_);
  CPluginControl* control = GetControl(index);
  if (!control) return kFicBadIndexErr;
  // The old value is read before the store because the host is told both.
  const long previous = control->GetValue();
  control->SetValue(value);
  SQVLDigiHostSettings* host = GetHostSettings();
  // The new value is read back from the control, so the host receives what was stored after
  // clamping rather than the argument. The callback runs with the section still held.
  if (host && host->callbacks && instance_)
    host->callbacks->ControlWritten(instance_, static_cast<int32_t>(index),
                                    static_cast<int32_t>(previous),
                                    static_cast<int32_t>(control->GetValue()));
  return kFicNoErr;
}

long CProcess::GetControlValue(long index, long* value) {
  CQVLGroupLock lock(group_);
  CPluginControl* control = GetControl(index);
  if (!control || !value) return kFicBadIndexErr;
  *value = control->GetValue();
  return kFicNoErr;
}

long CProcess::GetControlDefaultValue(long index, long* value) {
  CQVLGroupLock lock(group_);
  CPluginControl* control = GetControl(index);
  if (!control || !value) return kFicBadIndexErr;
  *value = control->GetDefaultValue();
  return kFicNoErr;
}

// This bypasses SetControlValue, so the host gets no ControlWritten for its own change. Both
// virtual updates run inside the section and after the store, so an override that reads the
// control sees the new value.
long CProcess::SetControlValueFromHost(long index, long value) {
  CQVLGroupLock lock(group_);
  CPluginControl* control = GetControl(index);
  if (!control) return kFicBadIndexErr;
  control->SetValue(value);
  UpdateControlValueInAlgorithm(index);  // its result is not the host's business
  UpdateControlGraphic(index, control->GetValue());
  return kFicNoErr;
}

long CProcess::ReleaseMIDI() { return kFicNoErr; }
long CProcess::SetChunk(unsigned long, SFicPlugInChunk*) { return kFicNotSupportedErr; }
long CProcess::UpdateControlGraphic(long, long) { return kFicNoErr; }
CPlugInView* CProcess::CreateCPlugInView() { return nullptr; }
long CProcess::SetControlHighliteInfo(long, short, short) { return kFicNoErr; }
long CProcess::ChooseControl(Point, long* index) {
  if (index) *index = 0;
  return kFicNoErr;
}
long CProcess::UpdateControlValueInAlgorithm(long) { return kFicNoErr; }
void CProcess::GetMetersFromDSPorRTAS(long*, bool*) {}
void CProcess::SetViewPort(OpaqueGrafPtr* port) { port_ = port; }
void CProcess::GetViewRect(Rect* rect) {
  if (rect) *rect = Rect{0, 0, 0, 0};
}
void CProcess::DoTokenIdle() { ++idleCalls_; }

long CProcess::AddControl(CPluginControl* control) {
  if (!control) return 0;
  CQVLGroupLock lock(group_);
  // Both vectors get their room before either grows. If memory runs out here, neither has changed;
  // afterwards the two pushes cannot fail, so every control keeps a touch count at the same
  // position.
  controls_.reserve(controls_.size() + 1);
  touchCounts_.reserve(touchCounts_.size() + 1);
  controls_.push_back(control);
  touchCounts_.push_back(0);
  return static_cast<long>(controls_.size());
}

long CProcess::GetNumControls() const { return static_cast<long>(controls_.size()); }

CPluginControl* CProcess::GetControl(long index) const {
  // Index 1 is controls_[0]; 0, negative and too large indexes give null. The touch methods rely
  // on this check before they index touchCounts_.
  if (index < 1 || index > GetNumControls()) return nullptr;
  return controls_[static_cast<size_t>(index - 1)];
}

long CProcess::TouchControl(long index) {
  CQVLGroupLock lock(group_);
  if (!GetControl(index)) return kFicBadIndexErr;
  ++touchCounts_[static_cast<size_t>(index - 1)];
  SQVLDigiHostSettings* host = GetHostSettings();
  // Each touch is reported, not just the first of several nested ones.
  if (host && host->callbacks && instance_)
    host->callbacks->ControlTouched(instance_, static_cast<int32_t>(index), 1);
  return kFicNoErr;
}

long CProcess::ReleaseControl(long index) {
  CQVLGroupLock lock(group_);
  if (!GetControl(index)) return kFicBadIndexErr;
  long& count = touchCounts_[static_cast<size_t>(index - 1)];
  // This keeps the count from going negative, and the host hears of no release that had no touch.
  if (count == 0) return kFicNoErr;  // a release without a touch is ignored
  --count;
  SQVLDigiHostSettings* host = GetHostSettings();
  if (host && host->callbacks && instance_)
    host->callbacks->ControlTouched(instance_, static_cast<int32_t>(index), 0);
  return kFicNoErr;
}

long CProcess::GetTouchCount(long index) const {
  if (!GetControl(index)) return 0;
  return touchCounts_[static_cast<size_t>(index - 1)];
}

void CProcess::SetClipped(bool clipped) {
  // Passing false changes nothing: once set, the flag stays until ClearClipped, so a clip is not
  // lost before it is read.
  if (clipped) clipped_.store(true, std::memory_order_release);
}

long CProcess::DoIdle(void*) {
  ++idleCalls_;
  return kFicNoErr;
}

CEffectProcess::CEffectProcess() = default;
CEffectProcess::~CEffectProcess() = default;

void CEffectProcess::EffectInit() {}

long CEffectProcess::SetChunk(unsigned long chunkID, SFicPlugInChunk* chunk) {
  // Other chunk IDs and a null chunk are accepted without any effect.
  if (chunkID != kFicControlsChunkID || !chunk) return kFicNoErr;
  // The result is not needed here: after a failed load chunkLoaded_ is false, and each call in the
  // loop then returns without touching its control.
  LoadChunk(chunk);
  for (long i = 1; i <= GetNumControls(); ++i)
    if (i != GetMasterBypassControlIndex()) SetOrUpdateControlFromChunk(i, false);
  return kFicNoErr;
}

long CEffectProcess::DoSetCursor(EventRecord*) { return kFicNoErr; }
CPlugInView* CEffectProcess::CreateCPlugInView() { return nullptr; }

long CEffectProcess::GetNumInputs() const {
  return GetProcessType() ? GetProcessType()->GetNumInputs() : 0;
}
long CEffectProcess::GetNumOutputs() const {
  return GetProcessType() ? GetProcessType()->GetNumOutputs() : 0;
}

long CEffectProcess::LoadChunk(SFicPlugInChunk* chunk) {
  // Old values go first, so a failed load cannot leave those of an earlier chunk in use.
  loadedChunkValues_.clear();
  chunkLoaded_ = false;
  if (!chunk) return kFicBadChunkErr;
  // A chunk the library handed in is checked against the host's bytes; one the plug-in built
  // itself is taken at its word.
  const size_t length = chunk == handedChunk_ ? handedChunkLength_
                                              : static_cast<size_t>(chunk->fSize < 0 ? 0 : chunk->fSize);
  // A missing group, or one that is not a CEffectGroup, gives manufacturer ID 0.
  // BuildControlsChunk fills its identity the same way, so a chunk built by a process carries the
  // IDs that the same process expects.
  auto* group = dynamic_cast<CEffectGroup*>(GetProcessGroup());
  SQVLChunkIdentity expected{group ? group->GetManufacturerID() : 0,
                             GetProcessType() ? GetProcessType()->GetProductID() : 0,
                             GetPlugInTypeID()};
  if (!QVLParseControlsChunk(reinterpret_cast<const unsigned char*>(chunk), length, expected,
                             loadedChunkValues_))
    return kFicBadChunkErr;
  // Set only after the whole chunk has parsed; SetOrUpdateControlFromChunk tests this flag, not
  // whether the map is empty.
  chunkLoaded_ = true;
  return kFicNoErr;
}

long CEffectProcess::SetOrUpdateControlFromChunk(long index, bool) {
  CPluginControl* control = GetControl(index);
  if (!control || !chunkLoaded_) return kFicNoErr;
  // Values are found by control ID, not by index, so a changed order of controls does not mix them
  // up.
  auto it = loadedChunkValues_.find(static_cast<uint32_t>(control->GetID()));
  if (it == loadedChunkValues_.end()) return kFicNoErr;
  // The chunk holds numbers of the control's range. For a linear control from 0 to 1, a stored 0.5
  // becomes control value 0. The call is virtual, so a plug-in's override sees restored values
  // too.
  return SetControlValue(index, control->GetControlValueFromNumber(it->second));
}

std::vector<unsigned char> CEffectProcess::BuildControlsChunk() const {
  std::vector<std::pair<uint32_t, double>> entries;
  entries.reserve(static_cast<size_t>(GetNumControls()));
  for (long i = 1; i <= GetNumControls(); ++i) {
    const CPluginControl* control = GetControl(i);
    // Saves the number rather than the raw 32-bit value, matching the conversion made on loading.
    entries.emplace_back(static_cast<uint32_t>(control->GetID()),
                         control->GetNumericValue(control->GetValue()));
  }
  auto* group = dynamic_cast<CEffectGroup*>(GetProcessGroup());
  SQVLChunkIdentity identity{group ? group->GetManufacturerID() : 0,
                             GetProcessType() ? GetProcessType()->GetProductID() : 0,
                             GetPlugInTypeID()};
  return QVLBuildControlsChunk(identity, group ? group->GetPlugInName() : "", entries);
}

SASConnection* CEffectProcessAS::GetInputConnection(long index) {
  // Ports count from 0, unlike controls, which count from 1.
  return index >= 0 && index < kMaxASConnections ? inputs_[index] : nullptr;
}

SASConnection* CEffectProcessAS::GetOutputConnection(long index) {
  return index >= 0 && index < kMaxASConnections ? outputs_[index] : nullptr;
}

// Only the pointers are kept, so the connections must stay alive while ProcessAudio uses them. A
// null array disconnects every port on that side.
void CEffectProcessAS::SetConnections(SASConnection* const inputs[kMaxASConnections],
                                      SASConnection* const outputs[kMaxASConnections]) {
  for (int i = 0; i < kMaxASConnections; ++i) {
    inputs_[i] = inputs ? inputs[i] : nullptr;
    outputs_[i] = outputs ? outputs[i] : nullptr;
  }
}
