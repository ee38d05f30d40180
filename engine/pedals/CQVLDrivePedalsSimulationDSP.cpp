// Construction, identity, parameters and factory presets of the drive-pedal algorithm.
#include "engine/pedals/CQVLDrivePedalsSimulationDSP.h"

#include <cmath>
#include <vector>

#include "engine/CQVLAudioPreset.h"
#include "engine/pedals/CQVLFQDiodeLimiterSimulation.h"
#include "engine/pedals/QVLPedalFilterDesigns.h"
#include "params/QVLBuildFlavour.h"
#include "params/QVLFretForgeAudioParameters.h"
#include "params/QVLFretForgeModels.h"

namespace {

// Construction fills the preset and parameter tables, loads preset 0, then creates the limiter and
// puts the knobs and chain into a start state that marks the filters as not yet designed.
// Resamplers and work buffers are left to the later set-up. Renaming works on the same parameter
// objects afterwards and touches only their names and units.
struct FactoryPreset {
  const char* name;
  float values[8];  // Effect State, Model, knob 1 to knob 6 (physical values)
};

const FactoryPreset kFactoryPresets[8] = {
    {"Kestel's Booster", {1, 0, 42.5f, 100, 81.6f, 18, 61.8f, 32.5f}},
    {"Vorrin's Riff", {1, 1, 61.8f, 100, 100, 16, 67, 35}},
    {"Rock Distorion", {1, 2, 35.8f, 100, 21.4f, 16, 67, 35}},
    {"Crunch", {1, 3, 38.1f, 100, 64.5f, 16, 67, 35}},
    {"Rock Drive", {1, 4, 69.9f, 100, 35.25f, 16, 67, 35}},
    {"Full Drive", {1, 5, 100, 33.7f, 100, 16, 67, 35}},
    {"Kick the Amp", {1, 6, 0, 100, 35, 16, 67, 35}},
    {"Metal", {1, 7, 42.5f, 100, 81.6f, 18, 61.8f, 32.5f}},
};

}  // namespace

// A NaN, infinite, zero or negative rate becomes 48000 in baseRate, while the base class still
// receives the raw argument.
CQVLDrivePedalsSimulationDSP::CQVLDrivePedalsSimulationDSP(double sampleRate_,
                                                           unsigned long blockSize_)
    : CQVLDSPAlgInterface(sampleRate_, blockSize_),
      baseRate(std::isfinite(sampleRate_) && sampleRate_ > 0.0 ? sampleRate_ : 48000.0) {
  longName = "Velvet Grind";
  shortName = "Velvet Grind";
  algorithmId = QVLFourCharCode("vgrs");

  long key = 0;
  for (const FactoryPreset& preset : kFactoryPresets) {
    presets[key++] = new CQVLAudioPreset(
        preset.name, std::vector<float>(std::begin(preset.values), std::end(preset.values)), true);
  }

  {
    Quorvale::QVLFretForgeAudioParameters table(0);
    for (auto& entry : table.parameters)
      parameters[entry.first] = new CQVLAudioParameter(this, &entry.second);
  }

  // Runs after both tables are filled, because it needs preset 0 and the parameters its values
  // belong to.
  LoadAudioPreset(0);

  limiter.reset(new CQVLFQDiodeLimiterSimulation(baseRate, kNumChannels));

  // -1 equals no model index, so the first comparison with a real model sees a change.
  previousModel = -1;
  // Smoothed starts below the lowest preset knob value, 0, so even a knob set to 0 differs from
  // its target.
  for (KnobRecord& knob : knobs) knob = KnobRecord{-0.1f, 0.0f, 0.0f};
  forceRedesign = true;
  oversampling = 1;
  SelectChain(0);
}

CQVLDrivePedalsSimulationDSP::~CQVLDrivePedalsSimulationDSP() {
  // Comes first, while the limiter and buffers still exist.
  Suspend();
  limiter.reset();
  for (auto& resampler : resamplers) resampler.reset();
  cleanOSbuffers();
}

std::string CQVLDrivePedalsSimulationDSP::ParRelations(long, float) { return std::string(); }

void CQVLDrivePedalsSimulationDSP::changeParameterProperties(int forModel) {
  // The parameter table's names for the model the number runs as.
  const std::vector<std::string> used =
      Quorvale::QVLKnobNamesOf(QVLPedalModels::QVLPedalModelIndex(forModel));
  // The offset 2 skips "Effect State" and "Model".
  const long firstKnob = Quorvale::kQVLFirstParameterIndex + 2;
  for (int k = 0; k < kNumKnobs; ++k) {
    CQVLAudioParameter* knob = GetAudioParameter(firstKnob + k);
    if (!knob) continue;
    // With three names, k = 3 to 5 become "n/a" with unit "-".
    const bool isUsed = k < static_cast<int>(used.size());
    knob->name = isUsed ? used[k] : "n/a";
    knob->SetParameterPhysUnits(std::string(isUsed ? "%" : "-"));
  }
}

