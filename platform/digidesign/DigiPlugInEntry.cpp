// The bundle entry and the host-facing objects of the library stand-in. Compiled into the
// plug-in itself, since it calls the plug-in's CProcessGroup::CreateProcessGroup.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/digidesign/CEffectProcessAS.h"
#include "platform/digidesign/CEffectProcessRTAS.h"
#include "platform/digidesign/CEffectType.h"
#include "platform/digidesign/CPlugInView.h"
#include "platform/digidesign/CPluginControl.h"
#include "platform/digidesign/CProcessGroup.h"
#include "platform/digidesign/DigiHostInterface.h"

namespace {

// Size of the local meter arrays in GetMeters and the upper limit on the channels it reports.
constexpr int kMaxMeters = 48;

// Truncates to fit and always terminates. With a capacity of 64, a 70-character text yields its
// first 63 characters and the terminator. The capacity must be at least 1, because capacity - 1 is
// unsigned and would wrap at 0.
void CopyText(char* out, size_t capacity, const std::string& text) {
  const size_t n = std::min(capacity - 1, text.size());
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Runs an entry point's body; any exception becomes an error result.
template <typename Body>
int32_t Guarded(Body body) {
  // Exceptions must not cross into a host that may share no code with the plug-in. The bad_alloc
  // handler comes first, since the catch-all would otherwise take that case too.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return kFicOutOfMemoryErr;
  } catch (...) {
    return kFicExceptionErr;
  }
}

// The host's handle on one process object and its views, both of which it owns. It is made empty
// and gets its process through SetProcess, because CreateInstance puts the instance's address in
// the context that exists while the creator runs. Until then process_ is null, and most methods
// use it unchecked, so the host receives the instance only after a complete creation.
class CQVLDigiInstance final : public IQVLDigiInstance {
 public:
  CQVLDigiInstance(CProcessGroup* group, int32_t typeIndex, CEffectType* type)
      : group_(group), typeIndex_(typeIndex), type_(type) {}

  // Views first, then the process through its virtual destructor.
  ~CQVLDigiInstance() {
    for (CPlugInView* view : views_) delete view;
    views_.clear();
    delete process_;
  }

  // Takes ownership. The two casts are done once here, so that RenderAudio and ProcessAudioSuite
  // just test a pointer to learn whether the process is of their kind. A null process leaves all
  // three pointers null.
  void SetProcess(CEffectProcess* process) {
    process_ = process;
    rtas_ = dynamic_cast<CEffectProcessRTAS*>(process);
    audioSuite_ = dynamic_cast<CEffectProcessAS*>(process);
  }
  CEffectProcess* Process() const { return process_; }

  void* GetProcessObject() override { return process_; }
  int32_t GetTypeIndex() override { return typeIndex_; }
  int32_t GetNumInputs() override { return static_cast<int32_t>(type_->GetNumInputs()); }
  int32_t GetNumOutputs() override { return static_cast<int32_t>(type_->GetNumOutputs()); }

  int32_t RenderAudio(float** inputs, float** outputs, int32_t sampleCount) override {
    // A process that is not real time, or a null channel table, is refused before any output is
    // written.
    if (!rtas_ || !inputs || !outputs) return kFicNotSupportedErr;
    try {
      rtas_->RenderAudio(inputs, outputs, sampleCount);
      return kFicNoErr;
    } catch (...) {
      // An exception never leaves the real-time callback: the block becomes silence.
      for (int32_t c = 0; c < GetNumOutputs(); ++c)
        if (outputs[c])
          for (int32_t i = 0; i < sampleCount; ++i) outputs[c][i] = 0.0f;
      return kFicExceptionErr;
    }
  }

  int32_t ProcessAudioSuite(QVLDigiPort* const* inputs, QVLDigiPort* const* outputs,
                            int32_t* processed) override {
    // Ports are translated to the library's connection type in local arrays, the process runs on
    // them, and the sample counts are copied back to the host's ports.
    CQVLDigiLock lock(group_->GetCriticalSection());
    if (!audioSuite_) return kFicNotSupportedErr;
    SASConnection in[kMaxASConnections], out[kMaxASConnections];
    // Entries stay null for unconnected ports, and the copy back below relies on this: a non-null
    // inPtr[i] proves that inputs and inputs[i] were both non-null.
    SASConnection* inPtr[kMaxASConnections] = {nullptr, nullptr};
    SASConnection* outPtr[kMaxASConnections] = {nullptr, nullptr};
    for (int i = 0; i < kMaxASConnections; ++i) {
      if (inputs && inputs[i]) {
        in[i] = SASConnection{inputs[i]->buffer, inputs[i]->sampleCount};
        inPtr[i] = &in[i];
      }
      if (outputs && outputs[i]) {
        out[i] = SASConnection{outputs[i]->buffer, outputs[i]->sampleCount};
        outPtr[i] = &out[i];
      }
    }
    audioSuite_->SetConnections(inPtr, outPtr);
    // Guarded turns an exception into a result, so the steps after it run on failure too. The
    // running count and *processed are updated only when ProcessAudio returns normally.
    const int32_t result = Guarded([&] {
      const long count = audioSuite_->ProcessAudio(false);
      audioSuite_->AddToRunningCount(count);
      if (processed) *processed = static_cast<int32_t>(count);
      return kFicNoErr;
    });
    // The connections point into this call's stack arrays, so they are withdrawn before it
    // returns.
    audioSuite_->SetConnections(nullptr, nullptr);
    for (int i = 0; i < kMaxASConnections; ++i) {
      // The process can change fNumSamples, so the host reads the resulting count of each port
      // from the structure it passed in. This also happens after a failed call.
      if (inPtr[i]) inputs[i]->sampleCount = static_cast<int32_t>(in[i].fNumSamples);
      if (outPtr[i]) outputs[i]->sampleCount = static_cast<int32_t>(out[i].fNumSamples);
    }
    return result;
  }

  int64_t GetAudioSuiteRunningCount() override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    // An instance that is not AudioSuite reports 0.
    return audioSuite_ ? audioSuite_->GetRunningCount() : 0;
  }

  void SetPreviewState(int32_t state) override { process_->SetPreviewState(state); }

  int32_t GetNumControls() override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    return static_cast<int32_t>(process_->GetNumControls());
  }

  int32_t GetControlInfo(int32_t index, QVLDigiControlInfo* info) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    const CPluginControl* control = process_->GetControl(index);
    if (!control || !info) return kFicBadIndexErr;
    *info = QVLDigiControlInfo{};
    info->id = static_cast<uint32_t>(control->GetID());
    CopyText(info->name, sizeof info->name, control->GetName());
    info->defaultValue = static_cast<int32_t>(control->GetDefaultValue());
    info->automatable = control->IsAutomatable() ? 1 : 0;
    // Only linear controls have a numeric range. For others the four numbers keep the 0 from the
    // reset above.
    if (auto* linear = dynamic_cast<const CPluginControl_Linear*>(control)) {
      info->minimum = linear->GetMinimum();
      info->maximum = linear->GetMaximum();
      info->step = linear->GetStep();
      info->defaultNumber = linear->GetDefaultNumber();
    }
    return kFicNoErr;
  }

  int32_t GetControlValue(int32_t index, int32_t* value) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    const CPluginControl* control = process_->GetControl(index);
    if (!control || !value) return kFicBadIndexErr;
    *value = static_cast<int32_t>(control->GetValue());
    return kFicNoErr;
  }

  int32_t SetControlValueFromHost(int32_t index, int32_t value) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    return Guarded([&] { return static_cast<int32_t>(process_->SetControlValueFromHost(index, value)); });
  }

  int32_t NormalisedToControlValue(int32_t index, double normalised, int32_t* value) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    auto* linear = dynamic_cast<const CPluginControl_Linear*>(process_->GetControl(index));
    if (!linear || !value) return kFicBadIndexErr;
    // Maps 0..1 linearly onto the range, then lets the control turn the number into a control
    // value. With a range of -20 to 20, 0.25 gives -20 + 0.25 * 40 = -10. Input outside 0..1 is
    // not clamped here.
    const double number =
        linear->GetMinimum() + normalised * (linear->GetMaximum() - linear->GetMinimum());
    *value = static_cast<int32_t>(linear->GetControlValueFromNumber(number));
    return kFicNoErr;
  }

  int32_t ControlValueToNormalised(int32_t index, int32_t value, double* normalised) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    auto* linear = dynamic_cast<const CPluginControl_Linear*>(process_->GetControl(index));
    if (!linear || !normalised) return kFicBadIndexErr;
    // The inverse of the mapping above: -10 in a range of -20 to 20 gives (-10 + 20) / 40 = 0.25.
    // A control whose minimum equals its maximum yields 0.0 instead of a division by zero.
    const double range = linear->GetMaximum() - linear->GetMinimum();
    *normalised = range != 0.0 ? (linear->GetNumericValue(value) - linear->GetMinimum()) / range : 0.0;
    return kFicNoErr;
  }

  int32_t GetTouchCount(int32_t index) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    return static_cast<int32_t>(process_->GetTouchCount(index));
  }

  int32_t GetMeters(int32_t* values, bool* clipped, int32_t capacity, int32_t* count) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    if (!values || !clipped || capacity < 0) return kFicGenericErr;
    return Guarded([&] {
      // The process is given no array size, so it fills zeroed local arrays of fixed length and
      // the host's buffers receive only what fits them.
      long meterValues[kMaxMeters] = {};
      bool meterClipped[kMaxMeters] = {};
      process_->GetMetersFromDSPorRTAS(meterValues, meterClipped);
      // The smallest of the three limits wins: with a capacity of 8 and a process of 2 outputs, 2
      // values are written. A capacity of 0 is valid and writes none.
      const int32_t n = std::min<int32_t>(
          {capacity, kMaxMeters, static_cast<int32_t>(process_->GetNumOutputs())});
      for (int32_t i = 0; i < n; ++i) {
        values[i] = static_cast<int32_t>(meterValues[i]);
        clipped[i] = meterClipped[i];
      }
      if (count) *count = n;
      return kFicNoErr;
    });
  }

  int32_t GetClipped() override { return process_->IsClipped() ? 1 : 0; }
  void ClearClipped() override { process_->ClearClipped(); }

  int32_t GetChunkSize(uint32_t chunkID, int32_t* size) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    if (chunkID != kFicControlsChunkID || !size) return kFicBadChunkErr;
    // The chunk is built in full just to measure it. The section is released between this call and
    // GetChunk, which therefore builds it again and checks the capacity itself.
    return Guarded([&] {
      *size = static_cast<int32_t>(process_->BuildControlsChunk().size());
      return kFicNoErr;
    });
  }

  int32_t GetChunk(uint32_t chunkID, void* bytes, int32_t capacity) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    if (chunkID != kFicControlsChunkID || !bytes) return kFicBadChunkErr;
    return Guarded([&] {
      const std::vector<unsigned char> chunk = process_->BuildControlsChunk();
      // The sign is tested before the cast, because -1 would become a huge size_t and pass as
      // enough room. A buffer that is too small gets nothing, never a partial chunk.
      if (capacity < 0 || static_cast<size_t>(capacity) < chunk.size()) return kFicBadChunkErr;
      std::memcpy(bytes, chunk.data(), chunk.size());
      return kFicNoErr;
    });
  }

  int32_t SetChunk(uint32_t chunkID, const void* bytes, int32_t length) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    // An empty chunk may come with a null pointer; a null pointer with a positive length is
    // refused.
    if (length < 0 || (length > 0 && !bytes)) return kFicBadChunkErr;
    return Guarded([&] {
      // An aligned copy at least as large as the header, so the plug-in may read the header
      // fields of any chunk; the true length goes with it for validation.
      std::vector<SFicPlugInChunk> storage(
          (static_cast<size_t>(length) + sizeof(SFicPlugInChunk) - 1) / sizeof(SFicPlugInChunk) + 1);
      // Zeroing the whole storage gives defined contents to the bytes past the true length. The
      // element count is the length rounded up to whole headers plus one, so a length of 0 still
      // provides one zeroed header and a length of 1 provides two.
      std::memset(storage.data(), 0, storage.size() * sizeof(SFicPlugInChunk));
      if (length > 0) std::memcpy(storage.data(), bytes, static_cast<size_t>(length));
      // The process learns the true length separately, since SetChunk itself receives only a
      // pointer and the padded storage would hide a short chunk.
      process_->SetHandedChunk(storage.data(), static_cast<size_t>(length));
      const long result = process_->SetChunk(chunkID, storage.data());
      process_->SetHandedChunk(nullptr, 0);
      return static_cast<int32_t>(result);
    });
  }

  int32_t ReleaseMIDI() override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    return Guarded([&] { return static_cast<int32_t>(process_->ReleaseMIDI()); });
  }

  int32_t GetViewRect(Rect* rect) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    if (!rect) return kFicGenericErr;
    return Guarded([&] {
      process_->GetViewRect(rect);
      return kFicNoErr;
    });
  }

  int32_t CreatePlugInView(void** view) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    if (view) *view = nullptr;
    return Guarded([&] {
      // Reserving before the view exists means push_back cannot throw and lose a view that nobody
      // owns yet.
      views_.reserve(views_.size() + 1);
      CPlugInView* made = process_->CreateCPlugInView();
      if (made) views_.push_back(made);
      if (view) *view = made;
      // A process that makes no view is reported as an error, and *view keeps the null set above.
      return made ? kFicNoErr : kFicGenericErr;
    });
  }

  int32_t SetViewPort(OpaqueGrafPtr* port) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    return Guarded([&] {
      // The views made so far get the port before the process does. A view created later is not
      // given this port here.
      for (CPlugInView* view : views_) view->SetViewPort(port);
      process_->SetViewPort(port);
      return kFicNoErr;
    });
  }

  int32_t DoTokenIdle() override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    return Guarded([&] {
      process_->DoTokenIdle();
      return kFicNoErr;
    });
  }

  int32_t ChooseControl(Point point, int32_t* index) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    return Guarded([&] {
      // Starts at 0, so *index is defined even if the process leaves it unset. It is written
      // whatever the result is, so the host has to look at the result first.
      long chosen = 0;
      const long result = process_->ChooseControl(point, &chosen);
      if (index) *index = static_cast<int32_t>(chosen);
      return static_cast<int32_t>(result);
    });
  }

  int32_t DoSetCursor(EventRecord* event) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    return Guarded([&] { return static_cast<int32_t>(process_->DoSetCursor(event)); });
  }

  int32_t DrawContents(const Rect* rect) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    if (!rect) return kFicGenericErr;
    return Guarded([&] {
      // The views take a non-const Rect pointer, so they get a copy and the host's rectangle stays
      // unchanged.
      Rect r = *rect;
      ForEachCustomView([&](CCustomView* view) { view->DrawContents(&r); });
      return kFicNoErr;
    });
  }

  int32_t MouseCommand(EventRecord* event) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    if (!event) return kFicGenericErr;
    return Guarded([&] {
      // Every enabled custom view gets the event; no test of the click position is made here.
      ForEachCustomView([&](CCustomView* view) { view->MouseCommand(event); });
      return kFicNoErr;
    });
  }

 private:
  CProcessGroup* group_;
  int32_t typeIndex_;
  // Belongs to the group, whose destructor deletes it, so an instance must be gone before its
  // group is deleted.
  CEffectType* type_;
  CEffectProcess* process_ = nullptr;
  // This and audioSuite_ are views of the object in process_, not further objects. They are null
  // when the process is not of that kind and are never deleted themselves.
  CEffectProcessRTAS* rtas_ = nullptr;
  CEffectProcessAS* audioSuite_ = nullptr;
  // Owned, in order of creation. The destructor deletes them while the process still exists.
  std::vector<CPlugInView*> views_;

  // The custom views of the plug-in's views that are shown (enabled), in the order made.
  template <typename F>
  void ForEachCustomView(F&& f) {
    for (CPlugInView* view : views_) {
      // Only containers of this class are searched, and only their direct sub-views: a custom view
      // nested deeper, or one standing directly in views_, is not reached.
      auto* container = dynamic_cast<CNoResourceView*>(view);
      if (!container) continue;
      for (CPlugInView* sub : container->GetSubViews())
        if (auto* custom = dynamic_cast<CCustomView*>(sub))
          if (custom->IsEnabled()) f(custom);
    }
  }
};

// The host's handle on the loaded group. It owns the group and the live instances, finds types by
// their position in the group's list, and keeps the order in which these objects are destroyed.
class CQVLDigiPlugIn final : public IQVLDigiPlugIn {
 public:
  explicit CQVLDigiPlugIn(CEffectGroup* group) : group_(group) {}

  int32_t GetGroupInfo(QVLDigiGroupInfo* info) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    if (!info) return kFicGenericErr;
    *info = QVLDigiGroupInfo{};
    CopyText(info->manufacturerName, sizeof info->manufacturerName, group_->GetManufacturerName());
    info->manufacturerID = group_->GetManufacturerID();
    CopyText(info->plugInName, sizeof info->plugInName, group_->GetPlugInName());
    info->version = static_cast<int32_t>(group_->GetPlugInVersion());
    CopyGestalts(group_->GetGestalts(), info->gestalts, &info->numGestalts);
    info->numTypes = static_cast<int32_t>(group_->GetEffectTypes().size());
    return kFicNoErr;
  }

  int32_t GetTypeInfo(int32_t index, QVLDigiTypeInfo* info) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    const auto& types = group_->GetEffectTypes();
    // A negative index is caught before the cast to size_t. Valid values run from 0 to numTypes -
    // 1 as reported by GetGroupInfo.
    if (!info || index < 0 || static_cast<size_t>(index) >= types.size()) return kFicBadIndexErr;
    const CEffectType* type = types[static_cast<size_t>(index)];
    *info = QVLDigiTypeInfo{};
    info->typeID = type->GetTypeID();
    info->productID = type->GetProductID();
    info->category = static_cast<int32_t>(type->GetCategory());
    info->sampleRateSupport = static_cast<int32_t>(type->GetSampleRateSupport());
    CopyGestalts(type->GetGestalts(), info->gestalts, &info->numGestalts);
    info->plugInType = static_cast<int32_t>(type->GetPlugInType());
    // -1 marks the stem fields as not applicable, since 0 is a real format. Only a real-time type
    // replaces them.
    info->inputStem = info->outputStem = info->stemReserved = -1;
    if (auto* rtas = dynamic_cast<const CEffectTypeRTAS*>(type)) {
      info->inputStem = static_cast<int32_t>(rtas->GetInputStem());
      info->outputStem = static_cast<int32_t>(rtas->GetOutputStem());
      info->stemReserved = static_cast<int32_t>(rtas->GetStemReserved());
    }
    info->numInputs = static_cast<int32_t>(type->GetNumInputs());
    info->numOutputs = static_cast<int32_t>(type->GetNumOutputs());
    // CreateInstance refuses a type that reports 0 here.
    info->hasCreator = type->GetCreator() ? 1 : 0;
    CopyText(info->name, sizeof info->name, type->GetTypeName());
    return kFicNoErr;
  }

  int32_t IsViewRegistered(const char* name) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    return CCustomView::IsViewProcRegistered(name) ? 1 : 0;
  }

  int32_t CreateInstance(int32_t typeIndex, int32_t sampleRate,
                         IQVLDigiInstance** instance) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    // Cleared before any check, so the host sees null after every failure.
    if (instance) *instance = nullptr;
    const auto& types = group_->GetEffectTypes();
    if (!instance || typeIndex < 0 || static_cast<size_t>(typeIndex) >= types.size())
      return kFicBadIndexErr;
    CEffectType* type = types[static_cast<size_t>(typeIndex)];
    if (!type->GetCreator() || sampleRate <= 0) return kFicGenericErr;
    // Declared outside the guarded body so that the failure path can delete a half-built instance.
    CQVLDigiInstance* made = nullptr;
    const int32_t result = Guarded([&] {
      // With the room reserved here, the push_back after success cannot throw and leave an
      // initialised instance outside the list.
      instances_.reserve(instances_.size() + 1);
      made = new CQVLDigiInstance(group_, typeIndex, type);
      // The context lives on this stack frame and CProcess holds its address, so it is withdrawn
      // on both ways out of the creator. The inner catch does that and rethrows, leaving Guarded
      // to choose the error code.
      const SQVLDigiInstantiation context{sampleRate, type, group_, made};
      CProcess::SetInstantiationContext(&context);
      try {
        made->SetProcess(type->GetCreator()());
      } catch (...) {
        CProcess::SetInstantiationContext(nullptr);
        throw;
      }
      CProcess::SetInstantiationContext(nullptr);
      // A creator may return null without throwing; that counts as a failure as well.
      if (!made->Process()) return kFicGenericErr;
      // Runs only after SetProcess, so the instance already knows its process during
      // initialisation.
      made->Process()->EffectInit();
      return kFicNoErr;
    });
    if (result != kFicNoErr) {
      // Deletes whatever was built, including a process whose EffectInit threw. If the instance
      // was never allocated, made is null and the delete does nothing.
      delete made;
      return result;
    }
    instances_.push_back(made);
    *instance = made;
    return kFicNoErr;
  }

  int32_t DestroyInstance(IQVLDigiInstance* instance) override {
    CQVLDigiLock lock(group_->GetCriticalSection());
    // The pointer is only compared with the list, not dereferenced, so an unknown or already
    // destroyed instance yields an error.
    auto it = std::find(instances_.begin(), instances_.end(), instance);
    if (it == instances_.end()) return kFicBadIndexErr;
    CQVLDigiInstance* doomed = *it;
    // Taken off the list before the deletion, so Unload can no longer find it.
    instances_.erase(it);
    return Guarded([&] {
      delete doomed;
      return kFicNoErr;
    });
  }

  void SetMIDIAcceptedLevel(int32_t level) override {
    group_->GetHostSettings().midiAcceptedLevel.store(level);
  }
  void SetMIDIFreeClientFails(int32_t fails) override {
    group_->GetHostSettings().midiFreeClientFails.store(fails != 0);
  }
  void SetHostTempo(double tempo) override {
    // Relaxed order is enough: the tempo is a single value and no other data is published with it.
    group_->GetHostSettings().hostTempo.store(tempo, std::memory_order_relaxed);
  }
  void SetFault(int32_t fault, int32_t on) override {
    // Other fault codes are ignored.
    if (fault == kQVLDigiFaultAddView2Throws)
      group_->GetHostSettings().addView2Throws.store(on != 0);
  }
  void GetResourceFileCalls(int32_t* use, int32_t* restore) override {
    // The counters are static and not reset by Unload, so a host that wants the calls of one load
    // has to compare two readings.
    if (use) *use = static_cast<int32_t>(CProcessGroup::GetUseResourceFileCalls());
    if (restore) *restore = static_cast<int32_t>(CProcessGroup::GetRestoreResourceFileCalls());
  }

  void Unload() override {
    // Entered and left by hand instead of with CQVLDigiLock: the section is a member of the group,
    // and a lock object living to the end of this function would touch it after the group's
    // deletion.
    group_->GetCriticalSection().Enter();
    // Instances go before the group because each one uses the group's section and an effect type
    // that the group deletes.
    for (CQVLDigiInstance* instance : instances_) {
      try {
        delete instance;
      } catch (...) {
      }
    }
    instances_.clear();
    group_->GetCriticalSection().Leave();
    try {
      delete group_;
    } catch (...) {
    }
    // Allows a later NewMachOPlugIn to pass its already-loaded test.
    gProcessGroup = nullptr;
    CCustomView::ClearViewProcs();
    // Must stay last, since no member may be used afterwards. The host's pointer is invalid once
    // this call returns.
    delete this;
  }

 private:
  static void CopyGestalts(const std::vector<long>& from, int32_t* to, int32_t* count) {
    // The limit equals the length of the gestalts arrays in both info structures. The count tells
    // how many were copied: a list of 20 gives 16.
    const size_t n = std::min<size_t>(from.size(), 16);
    for (size_t i = 0; i < n; ++i) to[i] = static_cast<int32_t>(from[i]);
    *count = static_cast<int32_t>(n);
  }

  CEffectGroup* group_;
  // Owned, and complete: CreateInstance adds only instances that were fully initialised.
  std::vector<CQVLDigiInstance*> instances_;
};

}  // namespace

// Creates the group, publishes it, initialises it and wraps it for the host. Only one group can be
// loaded at a time. Any failure after the first two checks deletes what was made and leaves
// *plugIn null, so the host may try again.
extern "C" __attribute__((visibility("default"))) int32_t NewMachOPlugIn(
    IQVLDigiHostCallbacks* host, IQVLDigiPlugIn** plugIn) {
  if (!plugIn) return kQVLDigiEntryFailed;
  *plugIn = nullptr;
  if (gProcessGroup) return kQVLDigiAlreadyLoaded;
  // Declared outside the try block so that the handler can delete it; it is still null if creation
  // itself throws.
  CProcessGroup* group = nullptr;
  try {
    group = CProcessGroup::CreateProcessGroup();
    auto* effectGroup = dynamic_cast<CEffectGroup*>(group);
    // Covers a null group too, for which the delete does nothing. gProcessGroup has not been set
    // yet and needs no reset.
    if (!effectGroup) {
      delete group;
      return kQVLDigiEntryFailed;
    }
    // The global and the host's callbacks are set before Initialize, so code that runs while the
    // effect types are built can already use them.
    gProcessGroup = group;
    group->GetHostSettings().callbacks = host;
    {
      // The inner scope releases the section before the plug-in object is handed out. If
      // Initialize throws, unwinding releases it before the handler deletes the group that
      // contains it.
      CQVLDigiLock lock(group->GetCriticalSection());
      group->Initialize();
    }
    *plugIn = new CQVLDigiPlugIn(effectGroup);
    return kFicNoErr;
  } catch (...) {
    // Nothing is kept of a failed entry.
    delete group;
    gProcessGroup = nullptr;
    CCustomView::ClearViewProcs();
    return kQVLDigiEntryFailed;
  }
}
