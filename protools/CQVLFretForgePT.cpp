#include "protools/CQVLFretForgePT.h"

#include <algorithm>
#include <memory>

#include "editor/QVLEditorMessages.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "engine/QVLPresetActions.h"
#include "platform/digidesign/CPluginControl.h"
#include "protools/CQVLEffectCustomUI.h"
#include "protools/IEffectCustomUI.h"
#include "protools/QVLDigiConversions.h"

namespace {
constexpr long kQVLNumControls = 8;
// The model value that gives every knob its generic name.
constexpr long kQVLGenericNames = 9;
}  // namespace

CQVLFretForgePT::CQVLFretForgePT(long reserved, long channels) : CQVLAudioPlugInPT(reserved) {
  changeFromHost = false;
  echoList.clear();
  echoCursor = 0;
  dsp = new CQVLFretForgePlugInDSP(false, false);
  try {
    dsp->SetSampleRate(sampleRate);
    dsp->setInOutsNumber(channels, channels);
    AllocateChangeArrays(dsp->GetMaxNumSetParameterChangedParams(),
                         dsp->GetMaxNumProcessingChangedParams());
    Quorvale::CQVLPresetActions(*dsp, Quorvale::QVLIsValidPresetName).DropRefusedUserPresets();
  } catch (...) {
    delete dsp;
    dsp = nullptr;
    throw;
  }
}

CQVLFretForgePT::~CQVLFretForgePT() {
  delete dsp;
  dsp = nullptr;
  ReleaseMIDI();
  delete transport;
  transport = nullptr;
}

long CQVLFretForgePT::SetControlValue(long index, long value) {
  // Without an engine (torn down before the editor) nothing is set and nothing is told.
  if (!dsp) {
    changeFromHost = false;
    return 0;
  }
  const float control = ConvertToVSTValue(value);
  setParameterChangedCount = 0;
  const bool taken =
      dsp->SetRTASParameter(index, control, setParameterChanged, setParameterChangedCount);
  if (!taken) {
    changeFromHost = false;
    lastRefusedIndex = index;
    return 0;
  }
  const long first = dsp->GetFirstParameterIndex();
  const long listed = std::min(setParameterChangedCount, setParameterChangedCapacity);
  for (long k = 0; k < listed; ++k) {
    const long m = setParameterChanged[k];
    const float v = dsp->GetRTASParameter(m);
    // Only the library's controls reach the host; other indices stay with the engine.
    if (m >= first && m < first + kQVLNumControls && IsHostControl(m)) {
      const long d = ConvertToDigiValue(v);
      EchoAdd(m, d);
      CProcess::SetControlValue(m, d);
    } else if (customUI) {
      customUI->UpdateGraphicControl(m, 0);
    }
  }
  if (changeFromHost) {
    changeFromHost = false;
    return 0;
  }
  // An index that is no control reached the engine only: no echo entry, no host write.
  if (!IsHostControl(index)) return 0;
  EchoAdd(index, value);
  return CProcess::SetControlValue(index, value);
}

void CQVLFretForgePT::EffectInit() {
  if (!dsp) return;
  if (CQVLDSPAlgInterface* algorithm = dsp->currentAlgorithm) {
    algorithm->LoadAudioPreset(0);
    algorithm->ResetCursors();
  }
  // Pro Tools shows the generic knob names whatever the model.
  dsp->paramInfo->ModifyParametersAccordigTo(kQVLGenericNames, 0.0f);
  const SPrefixRange prefixes{&cStandardPrefixDictionary[kStandardPrefixNone],
                              &cStandardPrefixDictionary[kStandardPrefixExa]};
  const long first = dsp->GetFirstParameterIndex();
  // The default goes through the engine's float control value, so that the host's default
  // equals ConvertToDigiValue of the engine's default.
  // Library index = engine index only while every parameter exists; the product table has all
  // eight, so none is skipped.
  for (long i = first; i < first + kQVLNumControls; ++i) {
    CQVLAudioParameter* p = dsp->paramInfo->GetAudioParameter(i);
    if (!p) continue;
    auto control = std::make_unique<CPluginControl_Linear>(
        QVLControlIdentifier(p->name, i), p->name.c_str(), 0.0, 1.0, 0.0,
        static_cast<double>(static_cast<float>(p->defaultControlValue)), true, prefixes);
    AddControl(control.get());
    control.release();
  }
  MIDILogIn();
  transport = new CEffectMIDITransport(&midiWorld);
}

void CQVLFretForgePT::SetPlugInParameter(long index, float value) {
  SetControlValue(index, ConvertToDigiValue(value));
}

long CQVLFretForgePT::UpdateControlGraphic(long index, long) {
  if (lastRefusedIndex == index) {
    lastRefusedIndex = -1;
    return 0;
  }
  if (customUI) customUI->UpdateGraphicControl(index, 0);
  return 0;
}

long CQVLFretForgePT::SetControlHighliteInfo(long, short, short) { return 0; }

long CQVLFretForgePT::UpdateControlValueInAlgorithm(long index) {
  long value = 0;
  CProcess::GetControlValue(index, &value);
  // Only the value the plug-in wrote is its echo; a different value is a genuine host change,
  // which would otherwise be lost when the host never echoes an unchanged value.
  if (TakeEcho(index, value)) return 0;
  changeFromHost = true;
  return SetControlValue(index, value);
}

void CQVLFretForgePT::SetPlugInProgram(long program) {
  if (!dsp) return;
  Quorvale::CQVLPresetActions(*dsp, Quorvale::QVLIsValidPresetName).Select(program);
  const long first = dsp->GetFirstParameterIndex();
  for (long i = first; i < first + kQVLNumControls; ++i) {
    if (!IsHostControl(i)) continue;
    const long d = ConvertToDigiValue(dsp->GetRTASParameter(i));
    EchoAdd(i, d);
    CProcess::SetControlValue(i, d);
  }
}

void CQVLFretForgePT::PresetLoaded() {}

IEffectCustomUI* CQVLFretForgePT::CreateQVLGUI(void* process) {
  return CreateCTemplateCustomUI(process);
}
