/*
 * Builds a one-algorithm engine on the framework and adds the product's own rules around it. The
 * constructor creates the algorithm, loads its first preset, derives the bypass from the result
 * and then sets up parameter info and presets. Reads are limited to the product's index range;
 * writes go through the framework first and then, for one index, on to the algorithm's bypass.
 * Block processing is passed on unchanged.
 */
#include "engine/CQVLFretForgePlugInDSP.h"

#include <cmath>

#include "engine/CQVLXMLPresetStore.h"
#include "engine/pedals/CQVLDrivePedalsSimulationDSP.h"
#include "params/CQVLFretForgeParamInfo.h"
#include "params/QVLBuildFlavour.h"

namespace {

constexpr char kEffectName[] = "Velvet Grind";
constexpr double kInitialSampleRate = 48000.0;
constexpr unsigned long kInitialBlockSize = 256;
constexpr long kNumProductParameters = 8;
constexpr long kChangedListCapacity = Quorvale::kQVLFirstParameterIndex + 10;
constexpr long kEffectStateIndex = Quorvale::kQVLFirstParameterIndex;
constexpr float kEffectOnThreshold = 0.5f;  // "Effect State" below this is off: bypass

bool IsOff(float control) { return control < kEffectOnThreshold; }

}  // namespace

CQVLFretForgePlugInDSP::CQVLFretForgePlugInDSP(bool, bool) : CQVLPlugInDSP(true, false) {
  effectName = kEffectName;
  currentAlgorithmKey = 0;
  CQVLDSPAlgInterface* algorithm =
      new CQVLDrivePedalsSimulationDSP(kInitialSampleRate, kInitialBlockSize);
  algorithms[0] = algorithm;
  currentAlgorithm = algorithm;
  algorithm->LoadAudioPreset(0L);
  // Read after the preset is loaded, because the preset may have set this parameter; if the
  // parameter does not exist, the algorithm starts unbypassed.
  const CQVLAudioParameter* state = algorithm->GetAudioParameter(kEffectStateIndex);
  algorithm->SetBypass(state && IsOff(static_cast<float>(state->controlValue.load())));
  setGlobalAndCommonParamsNumber(0, 0);
  paramInfo = new CQVLFretForgeParamInfo(0);
  try {
    presetStore = QVLDefaultPresetStore();
    InitializeDSPAlgoriths();
  } catch (...) {
    // When a constructor throws, this class's own destructor does not run, only those of the base
    // and the members, so paramInfo has to be freed here.
    delete static_cast<CQVLFretForgeParamInfo*>(paramInfo);
    paramInfo = nullptr;
    throw;
  }
}

CQVLFretForgePlugInDSP::~CQVLFretForgePlugInDSP() {
  delete static_cast<CQVLFretForgeParamInfo*>(paramInfo);
  paramInfo = nullptr;
}

float CQVLFretForgePlugInDSP::GetPlugInParameter(long index) {
  const long first = GetFirstParameterIndex();
  // With a first index of 1 the accepted indices are 1 to 8. The limit comes before the
  // framework's lookup, which would answer for any key the algorithm holds.
  if (index < first || index >= first + kNumProductParameters) return 0.0f;
  return CQVLPlugInDSP::GetPlugInParameter(index);
}

void CQVLFretForgePlugInDSP::SetPlugInParameter(long index, float value, long* changedList,
                                                long& changedCount) {
  // The framework clamps its own copy, while the bypass below uses the raw value. Both agree: -1
  // and its clamped 0 are off, and 0.5 itself is on.
  CQVLPlugInDSP::SetPlugInParameter(index, value, changedList, changedCount);
  // A NaN or infinity is ignored like the framework ignores it: the bypass stays as it is.
  if (index == kEffectStateIndex && currentAlgorithm && std::isfinite(value))
    currentAlgorithm->SetBypass(IsOff(value));
}

void CQVLFretForgePlugInDSP::ProcessReplacing(float** inputs, float** outputs, long frames,
                                              long* changedList, long& changedCount) {
  CQVLPlugInDSP::ProcessReplacing(inputs, outputs, frames, changedList, changedCount);
}

float* CQVLFretForgePlugInDSP::GetCustomFloatDataFromDSP(long, long&) { return nullptr; }

long CQVLFretForgePlugInDSP::GetMaxNumSetParameterChangedParams() { return kChangedListCapacity; }

long CQVLFretForgePlugInDSP::GetMaxNumProcessingChangedParams() { return kChangedListCapacity; }

long CQVLFretForgePlugInDSP::GetFirstPresetParameter() {
  return Quorvale::kQVLFirstParameterIndex;
}

std::string CQVLFretForgePlugInDSP::ProcessMessage(const std::string&) { return std::string(); }

// The Pro Tools bundle exports it; the VST3 build keeps it inside.
extern "C" QVL_PROTOOLS_ONLY_EXPORT int getPrivateDocs() { return 0; }
