#include "protools/CQVLAudioPlugInPT.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/CQVLFretForgePlugInDSP.h"
#include "platform/digidesign/CEffectType.h"
#include "platform/digidesign/CPlugInView.h"
#include "platform/digidesign/CProcessGroup.h"
#include "protools/CQVLEffectGroup.h"
#include "protools/CQVLEffectView.h"
#include "protools/IEffectCustomUI.h"
#include "protools/QVLDigiConversions.h"
#include "protools/QVLProToolsConstants.h"

namespace {
constexpr unsigned long kQVLMaxAnnouncedBlockSize = 8192;
constexpr double kQVLDefaultTempo = 120.0;
}  // namespace

CQVLAudioPlugInPT::CQVLAudioPlugInPT(long) : sampleRate(static_cast<double>(GetSampleRate())) {
  for (int i = 0; i < kQVLMaxMeters; ++i) {
    blockMeters[i].store(0.0f, std::memory_order_relaxed);
    peakHolds[i].store(0.0f, std::memory_order_relaxed);
  }
}

CQVLAudioPlugInPT::~CQVLAudioPlugInPT() {
  delete customUI;
  customUI = nullptr;
  plugInView = nullptr;  // the library deletes its views
  if (midiLoggedIn) MIDILogOut();
  if (midiNodeIdReserved) {
    // A reservation left by a failed log-out is still ours to release, once.
    if (CQVLEffectGroup* group = FindEffectGroup()) group->DeleteUniqueNodeInfo(midiNodeId);
    midiNodeIdReserved = false;
  }
  delete[] processingChanged;
  processingChanged = nullptr;
  delete[] setParameterChanged;
  setParameterChanged = nullptr;
  delete transport;
  transport = nullptr;
  echoList.clear();
}

long CQVLAudioPlugInPT::GetControlValue(long index, long* value) {
  return CProcess::GetControlValue(index, value);
}

long CQVLAudioPlugInPT::GetControlDefaultValue(long index, long* value) {
  return CProcess::GetControlDefaultValue(index, value);
}

void CQVLAudioPlugInPT::setEditor(void* ui) { customUI = static_cast<IEffectCustomUI*>(ui); }

long CQVLAudioPlugInPT::ProcessTouchControl(long index) { return TouchControl(index); }
long CQVLAudioPlugInPT::ProcessReleaseControl(long index) { return ReleaseControl(index); }

long CQVLAudioPlugInPT::ProcessDoIdle() {
  const long result = DoIdle(nullptr);
  if (gProcessGroup) gProcessGroup->YieldCriticalSection();
  return result;
}

void* CQVLAudioPlugInPT::ProcessGetModuleHandle() { return moduleHandle; }

long CQVLAudioPlugInPT::ProcessUseResourceFile() {
  return static_cast<long>(CProcessGroup::UseResourceFile());
}

void CQVLAudioPlugInPT::ProcessRestoreResourceFile(short resourceFile) {
  CProcessGroup::RestoreResourceFile(resourceFile);
}

void CQVLAudioPlugInPT::UpdateMeters() {}

CQVLEffectGroup* CQVLAudioPlugInPT::FindEffectGroup() const {
  CEffectType* type = GetProcessType();
  return type ? dynamic_cast<CQVLEffectGroup*>(type->GetProcessGroup()) : nullptr;
}

long CQVLAudioPlugInPT::MIDILogIn() {
  CQVLEffectGroup* group = FindEffectGroup();
  // A process that still holds its identifier keeps it instead of reserving a second one.
  if (group && !midiNodeIdReserved) {
    group->GetUniqueNodeInfo(&midiNodeId);
    midiNodeIdReserved = true;
  }
  const long result = midiWorld.RegisterMIDI(midiMaxClientLevel, midiNodeId, this);
  if (result == 0) {
    midiLoggedIn = true;
  } else if (midiNodeIdReserved && group) {
    // A failed registration gives its identifier back at once instead of keeping it forever.
    group->DeleteUniqueNodeInfo(midiNodeId);
    midiNodeIdReserved = false;
  }
  return result;
}

long CQVLAudioPlugInPT::MIDILogOut() {
  const long result = DirectMidi_FreeClient(midiWorld.GetClient());
  if (result == 0) {
    midiLoggedIn = false;
    midiWorld.ClearWorld();
  }
  // Released whatever the result, but only by its holder and only once: another process may
  // have been given the identifier by the time a second log-out runs.
  if (midiNodeIdReserved) {
    if (CQVLEffectGroup* group = FindEffectGroup()) group->DeleteUniqueNodeInfo(midiNodeId);
    midiNodeIdReserved = false;
  }
  return result;
}

long CQVLAudioPlugInPT::ReleaseMIDI() { return midiLoggedIn ? MIDILogOut() : 0; }

long CQVLAudioPlugInPT::SetChunk(unsigned long chunkID, SFicPlugInChunk* chunk) {
  if (customUI) customUI->DisableDisplay();
  // A null chunk is nothing to restore.
  if (!chunk || chunkID != kQVLControlsChunkID) return 0;
  // The library validates the chunk as a whole; a malformed one loads nothing, so the loop
  // below changes no control. The chunk holds no program number: the editor keeps showing the
  // program selected before, and values come back at host-control resolution (a knob may
  // differ from the program's float by one step, which cannot be heard).
  LoadChunk(chunk);
  const long n = GetNumControls();
  for (long i = 1; i <= n; ++i)
    if (i != GetMasterBypassControlIndex()) SetOrUpdateControlFromChunk(i, false);
  return 0;
}

IEffectCustomUI* CQVLAudioPlugInPT::CreateQVLGUI(void*) { return nullptr; }

void CQVLAudioPlugInPT::checkChangesInDSP() {
  if (!dsp) return;
  int kind = 0;
  const std::vector<long> changed = dsp->getChanges(kind);
  std::vector<long> indices;
  const long first = dsp->GetFirstParameterIndex();
  if (kind == 2) {
    for (long i = first; i < first + 8; ++i) indices.push_back(i);
  } else if (kind == 1 || kind == 3) {
    indices = changed;
  } else {
    return;
  }
  for (long i : indices) {
    // Only the library's controls are written to the host.
    if (!IsHostControl(i)) continue;
    const float v = dsp->GetRTASParameter(i);
    addBlockedParameter(i);
    CProcess::SetControlValue(i, ConvertToDigiValue(v));
  }
}

void CQVLAudioPlugInPT::SetViewPort(OpaqueGrafPtr* port) {
  windowPort = port;
  CProcess::SetViewPort(port);
  if (port) {
    if (!customUI) return;
    customUI->Open(GetWindowFromPort(port));
    if (plugInView) plugInView->SetEnable(true);
    customUI->Draw(viewRect.left, viewRect.top, viewRect.right, viewRect.bottom);
  } else {
    if (customUI) customUI->Close();
    if (plugInView) plugInView->SetEnable(false);
  }
}

void CQVLAudioPlugInPT::GetViewRect(Rect* rect) {
  if (!customUI) customUI = CreateQVLGUI(ProcessPointer());
  if (customUI) customUI->GetRect(&viewRect.left, &viewRect.top, &viewRect.right, &viewRect.bottom);
  if (rect) *rect = viewRect;
}

void CQVLAudioPlugInPT::DoTokenIdle() {
  CProcess::DoTokenIdle();
  // Graphic updates the audio thread asked for reach the custom UI here, on this thread.
  const uint64_t pending = pendingGraphicUpdates.exchange(0, std::memory_order_acq_rel);
  if (customUI)
    for (long i = 0; i < 64; ++i)
      if (pending & (uint64_t{1} << i)) customUI->UpdateGraphicControl(i, 0);
  if (customUI) customUI->Idle();
  CEffectType* type = GetProcessType();
  if (!(type && type->GetPlugInType() == 1 && GetPreviewState() != 0)) UpdateMeters();
}

long CQVLAudioPlugInPT::DoSetCursor(EventRecord*) { return 0; }

float CQVLAudioPlugInPT::GetPlugInParameter(long index) {
  return dsp ? dsp->GetRTASParameter(index) : 0.0f;
}

long CQVLAudioPlugInPT::UpdateControlGraphic(long index, long value) {
  return CProcess::UpdateControlGraphic(index, value);
}

CPlugInView* CQVLAudioPlugInPT::CreateCPlugInView() {
  IEffectCustomUI* createdUI = nullptr;
  CQVLEffectView* previousView = plugInView;
  std::unique_ptr<CNoResourceView> view;
  try {
    if (!customUI) {
      customUI = CreateQVLGUI(ProcessPointer());
      createdUI = customUI;
      if (customUI)
        customUI->GetRect(&viewRect.left, &viewRect.top, &viewRect.right, &viewRect.bottom);
    }
    view = std::make_unique<CNoResourceView>();
    view->SetSize(viewRect.right, viewRect.bottom);
    plugInView = dynamic_cast<CQVLEffectView*>(
        view->AddView2(kQVLViewDescription, 0, 0, viewRect.right, viewRect.bottom, false));
    if (plugInView) plugInView->SetCustomUI(customUI);
    return view.release();
  } catch (...) {
    // Only what this call made is undone: a custom UI that existed before stays.
    if (createdUI) {
      delete createdUI;
      customUI = nullptr;
    }
    plugInView = previousView;
    return nullptr;
  }
}

long CQVLAudioPlugInPT::ChooseControl(Point point, long* index) {
  if (!index) return 0;
  *index = 0;
  if (customUI) customUI->GetControlIndexFromPoint(point.h, point.v, index);
  return 0;
}

void CQVLAudioPlugInPT::GetMetersFromDSPorRTAS(long* meterValues, bool* clipped) {
  if (!meterValues || !clipped) return;
  const long n = std::min<long>(GetNumOutputs(), kQVLMaxMeters);
  for (long i = 0; i < n; ++i) {
    // exchange: a peak written between the read and the reset is not lost.
    const float block = blockMeters[i].exchange(0.0f, std::memory_order_relaxed);
    const float hold = peakHolds[i].load(std::memory_order_relaxed);
    if (!std::isfinite(block) || !std::isfinite(hold)) {
      // A non-finite peak cannot become an integer and would never decay: it reads as a clip.
      clipped[i] = true;
      SetClipped(true);
      meterValues[i] = -1;
      peakHolds[i].store(0.0f, std::memory_order_relaxed);
      continue;
    }
    const float peak = std::max(hold, block);
    peakHolds[i].store(static_cast<float>(static_cast<double>(peak) * 0.7),
                       std::memory_order_relaxed);
    if (std::fabs(peak) > 1.0f) {
      clipped[i] = true;
      SetClipped(true);
      meterValues[i] = -1;
    } else {
      clipped[i] = false;
      const float scaled = 2147483648.0f * peak;
      // A full-scale peak gives 2^31, one more than a signed 32-bit value holds.
      meterValues[i] = scaled >= 2147483647.0f ? 2147483647L : static_cast<long>(scaled);
    }
  }
}

void CQVLAudioPlugInPT::CheckTempo() {
  if (!transport || !dsp) return;
  double tempo = 0.0;
  if (transport->GetCurrentTempo(&tempo) != 0) return;
  // Only a real tempo reaches the engine: NaN, 0, negative and infinite ones would each redo
  // the set-up or be stored as they are.
  if (!std::isfinite(tempo) || tempo <= 0.0) return;
  lastHostTempo.store(tempo, std::memory_order_relaxed);
  dsp->CheckTempo(tempo);
}

void CQVLAudioPlugInPT::ProcessReplacing(float** inputs, float** outputs, float* meterInValues,
                                         float* meterOutValues, long sampleCount) {
  if (!dsp || sampleCount <= 0) return;
  CheckTempo();
  // The announced block size only grows (up to 8192; the engine cuts longer blocks into
  // pieces): a set-up for every change of length would clear the filters and restart the knob
  // glides, a click at each change.
  if (CQVLDSPAlgInterface* algorithm = dsp->currentAlgorithm) {
    const unsigned long announced = algorithm->blockSize.load(std::memory_order_relaxed);
    const unsigned long frames = static_cast<unsigned long>(sampleCount);
    if (frames > announced && announced < kQVLMaxAnnouncedBlockSize) {
      algorithm->blockSize.store(std::min(frames, kQVLMaxAnnouncedBlockSize),
                                 std::memory_order_relaxed);
      algorithm->RaiseSetupChanged();
    }
  }
  processingChangedCount = 0;
  dsp->ProcessReplacing(inputs, outputs, sampleCount, processingChanged, processingChangedCount);
  dsp->GetMeters(meterInValues, meterOutValues);
  // The custom UI belongs to the user-interface thread: only the pending bits are set here.
  const long n = std::min(processingChangedCount, processingChangedCapacity);
  for (long k = 0; k < n; ++k) {
    const long index = processingChanged[k];
    if (index >= 0 && index < 64)
      pendingGraphicUpdates.fetch_or(uint64_t{1} << index, std::memory_order_acq_rel);
  }
}

float CQVLAudioPlugInPT::GetGUIMeterValue(bool input, long channel) {
  if (channel != 0 && channel != 1) return 0.0f;
  return input ? meterIn[channel] : meterOut[channel];
}

double CQVLAudioPlugInPT::GetHostTempo() {
  double tempo = 0.0;
  if (transport && transport->GetCurrentTempo(&tempo) == 0) return tempo;
  const double last = lastHostTempo.load(std::memory_order_relaxed);
  return last > 0.0 ? last : kQVLDefaultTempo;
}

float CQVLAudioPlugInPT::GetTempoSynchronization() {
  return dsp && dsp->currentAlgorithm ? dsp->currentAlgorithm->GetTiming() : 0.0f;
}

std::vector<float> CQVLAudioPlugInPT::GetAlgParameterValues() {
  std::vector<float> values;
  if (!dsp || !dsp->currentAlgorithm) return values;
  CQVLDSPAlgInterface* algorithm = dsp->currentAlgorithm;
  algorithm->ResetCursors();
  long key = 0;
  while (CQVLAudioParameter* p = algorithm->GetNextParameter(key))
    values.push_back(static_cast<float>(p->GetPhysicalValue()));
  return values;
}

bool CQVLAudioPlugInPT::IsHostControl(long index) const {
  return index >= 1 && index <= GetNumControls();
}

void CQVLAudioPlugInPT::AllocateChangeArrays(long setCapacity, long processingCapacity) {
  setCapacity = std::max(setCapacity, 0L);
  processingCapacity = std::max(processingCapacity, 0L);
  long* setArray = new long[static_cast<size_t>(setCapacity) + 1]();
  long* processingArray = nullptr;
  try {
    processingArray = new long[static_cast<size_t>(processingCapacity) + 1]();
  } catch (...) {
    delete[] setArray;
    throw;
  }
  delete[] setParameterChanged;
  setParameterChanged = setArray;
  setParameterChangedCapacity = setCapacity;
  delete[] processingChanged;
  processingChanged = processingArray;
  processingChangedCapacity = processingCapacity;
}

void FretForgeProcessReplacing(CQVLAudioPlugInPT* process, float** inputs, float** outputs,
                               float* meterIn, float* meterOut, long sampleCount) {
  if (process) process->ProcessReplacing(inputs, outputs, meterIn, meterOut, sampleCount);
}
