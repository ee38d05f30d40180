// A small algorithm of the tests' own: the product's eight parameters (copies of the product
// table, keys from the flavour's first index), factory presets given by the test, and a
// processing that applies the gain of the first knob so that tests can see what a block took.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/CQVLDSPAlgInterface.h"
#include "params/QVLBuildFlavour.h"
#include "params/QVLFretForgeAudioParameters.h"

namespace vgtest {

constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;

struct PresetEntry {
  std::string name;
  std::vector<float> values;
};

// Eight physical values of the product table in key order.
inline std::vector<float> ProductValues(float state, float model, float knob) {
  return {state, model, knob, knob, knob, knob, knob, knob};
}

class CQVLTestAlgorithm : public CQVLDSPAlgInterface {
 public:
  explicit CQVLTestAlgorithm(const std::vector<PresetEntry>& factory = {},
                             const std::string& shortForm = "TST", int* destroyed = nullptr)
      : CQVLDSPAlgInterface(48000.0, 256), destroyedCounter(destroyed) {
    algorithmId = QVLFourCharCode("test");
    shortName = shortForm;
    longName = "Test Algorithm " + shortForm;
    Quorvale::QVLFretForgeAudioParameters table(0);
    for (auto& entry : table.parameters)
      parameters[entry.first] = new CQVLAudioParameter(this, &entry.second);
    for (const PresetEntry& p : factory) AddAudioPreset(new CQVLAudioPreset(p.name, p.values, true));
    LoadAudioPreset(0);
    paramsChanged.store(false);
  }
  ~CQVLTestAlgorithm() override {
    if (destroyedCounter) ++*destroyedCounter;
  }

  using CQVLDSPAlgInterface::ProcessReplacing;
  // Output = input * gain, gain = first knob / 100 taken at the start of the block.
  void ProcessReplacing(float** inputs, float** outputs, float* inputMeters, float* outputMeters,
                        long frames) override {
    const bool setup = TakeSetupChanged();
    if (TakeParamsChanged() || setup) Init(setup);
    const float g = IsBypassed() ? 1.0f : gain;
    for (int c = 0; c < 2; ++c) {
      for (long i = 0; i < frames; ++i) outputs[c][i] = inputs[c][i] * g;
      if (inputMeters) inputMeters[c] = frames > 0 ? inputs[c][0] : 0.0f;
      if (outputMeters) outputMeters[c] = frames > 0 ? outputs[c][0] : 0.0f;
    }
    ++blocks;
  }
  void Init(bool setup) override {
    gain = static_cast<float>(parameters.at(kFirst + 2)->GetPhysicalValue() / 100.0);
    ++inits;
    if (setup) {
      ++setups;
      takenRate = sampleRate.load(std::memory_order_relaxed);
      takenBlock = blockSize.load(std::memory_order_relaxed);
      takenTempo = tempo.load(std::memory_order_relaxed);
    }
  }
  void Suspend() override { ++suspends; }
  std::string ParRelations(long, float) override { return std::string(); }
  long setIOSetup(long inputs, long outputs) override {
    lastIOInputs = inputs;
    lastIOOutputs = outputs;
    ++ioSetups;
    return 0;
  }
  void SetAuxPtr(float** buffers, long a, long b, long c) override {
    auxBuffers = buffers;
    auxArgs = {a, b, c};
  }

  int* destroyedCounter;
  float gain = 0.0f;
  long blocks = 0;
  int inits = 0;
  int setups = 0;
  int suspends = 0;
  int ioSetups = 0;
  long lastIOInputs = -1;
  long lastIOOutputs = -1;
  double takenRate = 0.0;
  unsigned long takenBlock = 0;
  double takenTempo = 0.0;
  float** auxBuffers = nullptr;
  std::vector<long> auxArgs;
};

}  // namespace vgtest
