// The drive-pedal algorithm as an object: identity, parameter copies, factory presets, the
// per-model knob names, and destruction before any processing.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/pedals/CQVLDrivePedalsSimulationDSP.h"
#include "params/QVLBuildFlavour.h"

namespace {

const long kFirst = Quorvale::kQVLFirstParameterIndex;

std::unique_ptr<CQVLDrivePedalsSimulationDSP> MakeAlgorithm() {
  return std::make_unique<CQVLDrivePedalsSimulationDSP>(48000.0, 256);
}

TEST(DrivePedalAlgorithm, IdentityAndNames) {
  auto alg = MakeAlgorithm();
  // 'v' 'g' 'r' 's' packed with the first character in the most significant byte.
  EXPECT_EQ(alg->algorithmId, 0x76677273u);
  EXPECT_EQ(alg->GetAlgorithmName(false), "Velvet Grind");
  EXPECT_EQ(alg->GetAlgorithmName(true), "Velvet Grind");
}

TEST(DrivePedalAlgorithm, ParameterCopiesBelongToTheAlgorithmAndHoldPresetZero) {
  auto alg = MakeAlgorithm();
  ASSERT_EQ(alg->parameters.size(), 8u);
  const double expected[8] = {1, 0, 42.5f, 100, 81.6f, 18, 61.8f, 32.5f};
  long position = 0;
  for (const auto& entry : alg->parameters) {
    EXPECT_EQ(entry.first, kFirst + position);
    EXPECT_EQ(entry.second->owner, alg.get());
    EXPECT_DOUBLE_EQ(entry.second->GetPhysicalValue(), expected[position]) << position;
    ++position;
  }
  EXPECT_EQ(alg->GetAudioParameter(kFirst)->name, "Effect State");
  EXPECT_EQ(alg->GetAudioParameter(kFirst + 1)->name, "Model");
  EXPECT_EQ(alg->currentPreset, alg->GetAudioPreset(0));
  // Loading preset 0 raised the flag, so the first block sets the algorithm up.
  EXPECT_TRUE(alg->paramsChanged.load());

  // A value write through a copy raises the algorithm's flag.
  alg->paramsChanged.store(false);
  alg->GetAudioParameter(kFirst + 4)->SetControlValue(0.25);
  EXPECT_TRUE(alg->paramsChanged.load());
}

// What the factory presets promise: preset k shows off model k, every value lies in its
// parameter's range, and the names are the product's, each once.
TEST(DrivePedalAlgorithm, FactoryPresetKSelectsModelKWithValuesInRange) {
  const std::vector<std::string> names = {"Kestel's Booster", "Vorrin's Riff", "Rock Distorion",
                                          "Crunch",           "Rock Drive",    "Full Drive",
                                          "Kick the Amp",     "Metal"};
  auto alg = MakeAlgorithm();
  ASSERT_EQ(alg->presets.size(), names.size());
  EXPECT_EQ(alg->GetNumBuiltInPresets(), 8);
  std::set<std::string> seen;
  for (long key = 0; key < 8; ++key) {
    const CQVLAudioPreset* preset = alg->GetAudioPreset(key);
    ASSERT_NE(preset, nullptr) << key;
    EXPECT_EQ(preset->name, names[static_cast<size_t>(key)]);
    EXPECT_TRUE(seen.insert(preset->name).second) << preset->name;
    EXPECT_TRUE(preset->builtIn);
    ASSERT_EQ(preset->values.size(), alg->parameters.size());
    EXPECT_EQ(preset->values[1], static_cast<float>(key)) << "preset " << key << " model";
    EXPECT_EQ(preset->values[0], 1.0f) << "preset " << key << " is on";
    size_t i = 0;
    for (const auto& entry : alg->parameters) {
      const float v = preset->values[i++];
      EXPECT_GE(v, entry.second->minValue) << preset->name << " / " << entry.second->name;
      EXPECT_LE(v, entry.second->maxValue) << preset->name << " / " << entry.second->name;
    }
  }
}

TEST(DrivePedalAlgorithm, ParRelationsIsAlwaysEmpty) {
  auto alg = MakeAlgorithm();
  for (long key : {-1L, 0L, 3L, 8L, 1000L})
    for (float value : {0.0f, 0.5f, 1.0f, -7.0f}) EXPECT_EQ(alg->ParRelations(key, value), "");
}

TEST(DrivePedalAlgorithm, KnobNamesPerModel) {
  struct Row {
    int model;
    std::vector<std::string> used;
  };
  const std::vector<Row> table = {
      {0, {}},
      {1, {"Gain", "Level"}},
      {2, {"Distortion", "Volume", "Filter"}},
      {3, {"Gain", "Level", "Tone"}},
      {4, {"Gain", "Level", "Tone"}},
      {5, {"Overdrive", "Level", "Tone"}},
      {6, {"Overdrive", "Level", "Tone"}},
      {7, {"Gain", "Level", "Bass", "Treble", "Mid Level", "Mid Frequency"}},
      {9, {"Gain", "Level", "Tone"}},
      {-3, {"Gain", "Level", "Tone"}},
  };
  auto alg = MakeAlgorithm();
  for (const Row& row : table) {
    alg->paramsChanged.store(false);
    std::vector<double> before;
    for (const auto& entry : alg->parameters) before.push_back(entry.second->GetPhysicalValue());

    alg->changeParameterProperties(row.model);

    for (int k = 0; k < 6; ++k) {
      const CQVLAudioParameter* knob = alg->GetAudioParameter(kFirst + 2 + k);
      const bool used = k < static_cast<int>(row.used.size());
      EXPECT_EQ(knob->name, used ? row.used[k] : std::string("n/a")) << row.model << "/" << k;
      EXPECT_EQ(knob->physUnits, std::vector<std::string>{used ? "%" : "-"}) << row.model;
    }
    EXPECT_FALSE(alg->paramsChanged.load()) << row.model;
    size_t i = 0;
    for (const auto& entry : alg->parameters) EXPECT_EQ(entry.second->GetPhysicalValue(), before[i++]);
  }
}

TEST(DrivePedalAlgorithm, DestroyedBeforeAnyBlockCheckedBySanitizers) {
  // Only what exists is released: no resamplers and no work buffers yet.
  auto alg = MakeAlgorithm();
  EXPECT_FALSE(alg->HasResamplers());
  EXPECT_EQ(alg->GetOversamplingFactor(), 1);
  alg.reset();
}

TEST(DrivePedalAlgorithm, DestroyedThroughTheBaseCheckedBySanitizers) {
  CQVLDSPAlgInterface* alg = new CQVLDrivePedalsSimulationDSP(44100.0, 64);
  alg->setupChanged.store(true);
  float in0[64] = {}, in1[64] = {}, out0[64], out1[64], mi[2], mo[2];
  float* ins[2] = {in0, in1};
  float* outs[2] = {out0, out1};
  alg->ProcessReplacing(ins, outs, mi, mo, 64);
  delete alg;  // resamplers and work buffers exist now; the sanitizers check the release
}

}  // namespace
