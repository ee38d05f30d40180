// The product engine in this build's flavour: construction, the read range, the capacities,
// "Effect State" as bypass through every route, program changes and user presets in a
// temporary data folder, and blocks through the drive-pedal algorithm.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PresetStoreTestSupport.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "engine/CQVLXMLPresetStore.h"
#include "params/QVLBuildFlavour.h"

namespace {

// The tests write parameter indices as offsets from this value, so the same cases hold in a build
// that counts its parameters from 0 and in one that counts them from 1.
constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;
using Names = std::vector<std::string>;

// The order matters: a program number is a position in this list, so program 3 is "Crunch", and
// the first user preset follows the eight names as program 8.
const Names kFactoryNames{"Kestel's Booster", "Vorrin's Riff", "Rock Distorion", "Crunch",
                          "Rock Drive",       "Full Drive",    "Kick the Amp",   "Metal"};

// Each test gets its own empty data folder.
class ProductEngine : public ::testing::Test {
 protected:
  // The members are built in declaration order, so the folder exists before its path goes into the
  // environment variable. They go in reverse order, so the variable is restored before the folder
  // object is destroyed. An engine must be created inside the test body, after this has run.
  ProductEngine() : env(CQVLXMLPresetStore::kFolderVariable, folder.path) {}
  // Reads the algorithm's own flag rather than the "Effect State" parameter, so a test sees
  // whether a change really reached the processing side.
  bool Bypass(CQVLFretForgePlugInDSP& e) { return e.currentAlgorithm->IsBypassed(); }
  presettest::TempFolder folder;
  presettest::ScopedEnv env;
};

TEST_F(ProductEngine, FreshEngine) {
  CQVLFretForgePlugInDSP e(false, false);
  EXPECT_EQ(e.GetPlugInProgram(), 0);
  EXPECT_FALSE(Bypass(e));
  EXPECT_EQ(e.GetEffectName(false), "Velvet Grind");
  EXPECT_EQ(e.GetEffectName(true), "effect");
  EXPECT_EQ(e.effectId, 0x65656530u);
  EXPECT_EQ(e.GetNumParameters(), 8);
  EXPECT_EQ(e.GetFirstParameterIndex(), kFirst);
  EXPECT_EQ(e.algorithms.size(), 1u);
  // The current algorithm is the very object held in the map under key 0, not a second instance.
  EXPECT_EQ(e.currentAlgorithm, e.algorithms.at(0));
  EXPECT_EQ(e.currentAlgorithm->algorithmId, 0x76677273u);  // 'v' 'g' 'r' 's'
  EXPECT_EQ(e.currentAlgorithm->sampleRate.load(), 48000.0);
  EXPECT_EQ(e.currentAlgorithm->blockSize.load(), 256u);
  EXPECT_TRUE(e.savingEnabled);
  EXPECT_EQ(e.presetStore, QVLDefaultPresetStore());
  EXPECT_EQ(e.numGlobalParameters, 0);
  EXPECT_EQ(e.numCommonParameters, 0);
  EXPECT_EQ(e.getNumInputs(), 2);
  EXPECT_EQ(e.factoryPresetNames, kFactoryNames);
  EXPECT_EQ(e.factoryPresetDisplayNames, kFactoryNames);
  EXPECT_EQ(e.factoryPresetAlgorithms, Names(8, "Velvet Grind"));
  EXPECT_TRUE(e.userPresetNames.empty());
  EXPECT_EQ(e.currentAlgorithm->currentPreset, e.GetAudioPreset(0));

  // Until this call the display names equal the plain names. The rebuild puts the algorithm's name
  // in front, which is why the same list is compared both before and after.
  e.UpdatePresets();
  EXPECT_EQ(e.factoryPresetDisplayNames.front(), "Velvet Grind : Kestel's Booster");
  EXPECT_EQ(e.factoryPresetDisplayNames.back(), "Velvet Grind : Metal");
}

TEST_F(ProductEngine, CapacitiesAndIndicesFollowTheFlavour) {
  CQVLFretForgePlugInDSP e(false, false);
  // The larger capacity, 11, is also the size of the change lists that the tests below pass in, so
  // those arrays fit either flavour.
  const long capacity = Quorvale::kQVLIsProToolsBuild ? 11 : 10;
  EXPECT_EQ(e.GetMaxNumSetParameterChangedParams(), capacity);
  EXPECT_EQ(e.GetMaxNumProcessingChangedParams(), capacity);
  EXPECT_EQ(e.GetFirstPresetParameter(), Quorvale::kQVLIsProToolsBuild ? 1 : 0);
  EXPECT_EQ(getPrivateDocs(), 0);
  // A value other than zero, so that a call which cleared or set the count would show up.
  long count = 7;
  EXPECT_EQ(e.GetCustomFloatDataFromDSP(7, count), nullptr);
  EXPECT_EQ(count, 7) << "the count keeps the caller's value";
  EXPECT_EQ(e.ProcessMessage("CQVLGetUserPresetsMessage"), "");
}

TEST_F(ProductEngine, OnlyTheEightProductParametersAnswer) {
  CQVLFretForgePlugInDSP e(false, false);
  // Preset 0: effect on, model 0, knobs 42.5 100 81.6 18 61.8 32.5 (percent of 0..100).
  struct Case {
    // The index is the engine's own, and the expected value is normalised to 0..1. Knob one at
    // 42.5 percent reads 0.425 at the third parameter, and the last knob at 32.5 reads 0.325 at
    // the eighth. Indices outside the eight must give 0 rather than a neighbour's value.
    long index;
    float expected;
  } cases[] = {{kFirst - 1, 0.0f},   {kFirst, 1.0f},       {kFirst + 1, 0.0f},
               {kFirst + 2, 0.425f}, {kFirst + 7, 0.325f}, {kFirst + 8, 0.0f},
               {kFirst + 9, 0.0f},   {-1, 0.0f},           {1000, 0.0f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(e.GetRTASParameter(c.index), c.expected, 1e-6) << c.index;
    EXPECT_NEAR(e.GetVSTParameter(c.index), c.expected, 1e-6) << c.index;
  }
  // The flavours' own edges: Pro Tools 0 and 9, VST3 8.
  EXPECT_EQ(e.GetRTASParameter(kFirst == 1 ? 0 : 8), 0.0f);
  EXPECT_EQ(e.GetRTASParameter(kFirst + 9), 0.0f);
  // This getter answers in physical units, so the knob that reads 0.425 through the other two
  // reads 42.5 here.
  EXPECT_NEAR(e.GetAUParameter(kFirst + 2), 42.5f, 1e-4);
}

// "Effect State" sets the bypass whatever route the value takes.
TEST_F(ProductEngine, EffectStateDrivesBypassThroughEveryRoute) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One entry for each way a host value can enter the engine; the switch in the loop turns it into
  // the matching call.
  enum Route { kRTAS, kVST, kTwoArgs, kAU, kSetProgram };
  struct Case {
    const char* what;
    Route route;
    long index;
    float value;
    // The cases around 0.5 fix the switching point: 0.49 counts as Off and bypasses, 0.5 already
    // counts as On. Those aimed at other indices, and the NaN, must leave the effect on.
    bool expected;  // bypass afterwards, starting from bypass off
  } cases[] = {
      {"RTAS 0.49", kRTAS, kFirst, 0.49f, true},
      {"RTAS 0.5", kRTAS, kFirst, 0.5f, false},
      {"RTAS 0", kRTAS, kFirst, 0.0f, true},
      {"RTAS on the model", kRTAS, kFirst + 1, 0.0f, false},
      {"RTAS past the eight", kRTAS, kFirst + 8, 0.0f, false},
      {"RTAS below the first", kRTAS, kFirst - 1, 0.0f, false},
      {"VST 0", kVST, kFirst, 0.0f, true},
      {"VST 1", kVST, kFirst, 1.0f, false},
      {"VST NaN is ignored", kVST, kFirst, nan, false},
      {"two-argument setter", kTwoArgs, kFirst, 0.2f, true},
      {"AU physical 0 (Off)", kAU, kFirst, 0.0f, true},
      {"AU physical 1 (On)", kAU, kFirst, 1.0f, false},
      {"full set of host values", kSetProgram, kFirst, 0.0f, true},
  };
  CQVLFretForgePlugInDSP e(false, false);
  for (const Case& c : cases) {
    long list[11];
    // Starts at a value other than zero, so the check after the switch proves that the setter
    // wrote 0 itself.
    long count = 3;
    long unused = 0;
    // One engine serves all the cases, so each begins by switching the effect on. Without this, a
    // case that expects no bypass could fail because of the one before it.
    e.SetRTASParameter(kFirst, 1.0f, nullptr, unused);
    ASSERT_FALSE(Bypass(e));
    // Stays true for the two routes that return nothing, so the common check below fits them too.
    // They set the count to 0 by hand for the same reason.
    bool result = true;
    switch (c.route) {
      case kRTAS: result = e.SetRTASParameter(c.index, c.value, list, count); break;
      case kVST: result = e.SetVSTParameter(c.index, c.value, list, count); break;
      case kTwoArgs: e.SetPlugInParameter(c.index, c.value); count = 0; break;
      case kAU: result = e.SetAUParameter(c.index, c.value, list, count); break;
      case kSetProgram: {
        // Builds a complete set from the engine's present values and replaces just the one under
        // test, so the other seven are written back unchanged.
        std::map<long, float> values;
        for (long k = kFirst; k < kFirst + 8; ++k) values[k] = e.GetPlugInParameter(k);
        values[c.index] = c.value;
        e.SetProgram(values);
        count = 0;
        break;
      }
    }
    EXPECT_EQ(Bypass(e), c.expected) << c.what;
    EXPECT_TRUE(result) << c.what;
    EXPECT_EQ(count, 0) << c.what;
  }
  // Turning the effect off elsewhere leaves other parameters' values alone.
  EXPECT_NEAR(e.GetPlugInParameter(kFirst + 2), 0.425f, 1e-6);
}

TEST_F(ProductEngine, ProgramChangesLoadFactoryPresets) {
  CQVLFretForgePlugInDSP e(false, false);
  e.SetPlugInProgram(3);
  EXPECT_EQ(e.GetPlugInProgram(), 3);
  EXPECT_EQ(e.currentAlgorithm->currentPreset->name, "Crunch");
  // The model's physical value is its position in a list: 3 here, which the parameter string shows
  // as "Over Drive".
  EXPECT_EQ(e.currentAlgorithm->GetAudioParameter(kFirst + 1)->GetPhysicalValue(), 3.0);
  EXPECT_NEAR(e.GetPlugInParameter(kFirst + 2), 0.381f, 1e-6);
  EXPECT_EQ(e.GetParameterString(kFirst + 1, true, true), "Model:  Over Drive");
  // Neither -1 nor 100 names one of the eight programs, so both calls must leave program 3 and its
  // parameter values in place.
  e.SetPlugInProgram(-1);
  e.SetPlugInProgram(100);
  EXPECT_EQ(e.GetPlugInProgram(), 3);
  EXPECT_EQ(e.currentAlgorithm->GetAudioParameter(kFirst + 1)->GetPhysicalValue(), 3.0);
}

TEST_F(ProductEngine, UserPresetsWithTheEffectOffBypassWhenSelected) {
  {
    // The inner scope ends this engine before the next one is built, so whatever the second engine
    // knows about "Quiet" has come from the folder.
    CQVLFretForgePlugInDSP e(false, false);
    long count = 0;
    e.SetRTASParameter(kFirst, 0.0f, nullptr, count);  // the foot switch: off
    e.SetRTASParameter(kFirst + 3, 0.5f, nullptr, count);
    ASSERT_TRUE(Bypass(e));
    // Save-as as the adapters run it: save, load by name, rebuild the lists.
    e.SavePresetToXML("Quiet", false);
    e.currentAlgorithm->LoadAudioPreset("Quiet");
    e.UpdatePresets();
    // The eight factory presets take 0 to 7, so the first user preset is program 8.
    EXPECT_EQ(e.GetPlugInProgram(), 8);
    EXPECT_EQ(e.userPresetNames, Names{"Quiet"});
    EXPECT_EQ(e.userPresetAlgorithms, Names{"Velvet Grind"});

    // Factory preset 0 has the effect on, so selecting it clears the bypass that the foot switch
    // left behind.
    e.SetPlugInProgram(0);
    EXPECT_FALSE(Bypass(e));
    // A preset load alone does not touch the bypass.
    e.currentAlgorithm->LoadAudioPreset("Quiet");
    EXPECT_FALSE(Bypass(e));
    // Selecting the program, unlike loading the preset, carries the stored "Effect State" of 0
    // over to the bypass.
    e.SetPlugInProgram(8);
    EXPECT_TRUE(Bypass(e));
    e.SetPlugInProgram(0);
    EXPECT_FALSE(Bypass(e));
  }
  // A fresh engine on the same folder lists it after the factory presets and bypasses with it.
  CQVLFretForgePlugInDSP again(false, false);
  EXPECT_EQ(again.userPresetNames, Names{"Quiet"});
  EXPECT_EQ(again.GetPlugInProgram(), 0);
  EXPECT_FALSE(Bypass(again));
  again.SetPlugInProgram(8);
  EXPECT_TRUE(Bypass(again));
  EXPECT_NEAR(again.GetPlugInParameter(kFirst + 3), 0.5f, 1e-6);

  // Delete it again: eight presets, program 0.
  again.DeletePresetFromXML("Quiet");
  // The lists are rebuilt after the deletion. Program 8 was selected and no longer exists, so the
  // selection falls back to 0.
  again.UpdatePresets();
  EXPECT_EQ(again.GetNumPresets(), 8);
  EXPECT_EQ(again.GetPlugInProgram(), 0);
  EXPECT_TRUE(again.userPresetNames.empty());
  // Another new engine reads the folder again, which shows that the deletion reached the disk and
  // not just the lists in memory.
  CQVLFretForgePlugInDSP third(false, false);
  EXPECT_TRUE(third.userPresetNames.empty());
}

TEST_F(ProductEngine, SeveralEnginesShareTheUserPresets) {
  // Both engines start on an empty folder, before either saves. A deletion in the first that wrote
  // back only the presets it knew of would lose "From B".
  CQVLFretForgePlugInDSP a(false, false), b(false, false);
  a.SavePresetToXML("From A", false);
  b.SavePresetToXML("From B", false);
  a.DeletePresetFromXML("From A");
  CQVLFretForgePlugInDSP c(false, false);
  EXPECT_EQ(c.userPresetNames, Names{"From B"}) << "each change applies to the file on disk";
}

// Blocks through the drive-pedal algorithm: bypass copies the input; the mono engine's meter
// arrays take the algorithm's two values.
TEST_F(ProductEngine, BlocksRunThroughThePedalAndBypassCopiesTheInput) {
  CQVLFretForgePlugInDSP e(false, false);
  e.SetSampleRate(48000.0);
  constexpr long kFrames = 256;
  std::vector<float> in0(kFrames), in1(kFrames), out0(kFrames), out1(kFrames);
  for (long i = 0; i < kFrames; ++i) {
    in0[i] = 0.5f * std::sin(2.0 * M_PI * 440.0 * i / 48000.0);
    // The second channel is the first inverted, so swapped or duplicated channels would fail the
    // comparisons while both peaks stay equal.
    in1[i] = -in0[i];
  }
  float* ins[2] = {in0.data(), in1.data()};
  float* outs[2] = {out0.data(), out1.data()};
  long list[11];
  long count = 5;
  e.ProcessReplacing(ins, outs, kFrames, list, count);
  EXPECT_EQ(count, 0);
  double energy = 0.0;
  for (long i = 0; i < kFrames; ++i) {
    ASSERT_TRUE(std::isfinite(out0[i]) && std::isfinite(out1[i])) << i;
    energy += out0[i] * out0[i];
  }
  // Finite samples alone would also be true of silence; this shows that the pedal produced a
  // signal.
  EXPECT_GT(energy, 0.0);

  e.SetRTASParameter(kFirst, 0.0f, nullptr, count);
  e.ProcessReplacing(ins, outs, kFrames, list, count);
  // Bypass is compared sample for sample without a tolerance: it must copy, not filter at unity
  // gain.
  EXPECT_EQ(out0, in0);
  EXPECT_EQ(out1, in1);
  // Passing through, each meter holds its channel's largest absolute input.
  float peak = 0.0f;
  for (float v : in0) peak = std::max(peak, std::fabs(v));
  // One period is about 109 samples, so 256 frames hold more than two full swings and some sample
  // lies close to 0.5. This guards against comparing the meters with a trivial peak.
  EXPECT_GT(peak, 0.49f);
  EXPECT_EQ(e.inputMeters[0], peak);
  EXPECT_EQ(e.inputMeters[1], peak);
  EXPECT_EQ(e.outputMeters[0], peak);

  e.setInOutsNumber(1, 1);
  e.ProcessReplacing(ins, outs, kFrames, list, count);  // the sanitizer build checks the meters
  EXPECT_EQ(out0, in0);
  // Stops the test before the next line could index past a meter array sized for one channel.
  ASSERT_GE(e.inputMeters.size(), 2u);
  EXPECT_EQ(e.inputMeters[1], peak);
}

}  // namespace

namespace {

// Keeps the temporary data folder of the base fixture but gives the threaded test its own suite
// name, so it can be selected separately.
class ProductEngineConcurrency : public ProductEngine {};

// The user-interface thread switches programs, the foot switch and knobs while the audio
// thread runs blocks through the pedal and applies host automation, as the VST3 processor does.
TEST_F(ProductEngineConcurrency, ProgramsFootSwitchAndKnobsWhileBlocksRun) {
  CQVLFretForgePlugInDSP e(false, false);
  e.SetSampleRate(48000.0);
  constexpr long kFrames = 128;
  std::atomic<bool> done{false};
  std::atomic<long> badBlocks{0};
  std::vector<float> in0(kFrames), in1(kFrames);
  for (long i = 0; i < kFrames; ++i) {
    in0[i] = 0.3f * std::sin(0.05 * i);
    in1[i] = 0.3f * std::cos(0.05 * i);
  }
  std::vector<float> out0(kFrames), out1(kFrames);

  std::thread audio([&] {
    float* ins[2] = {in0.data(), in1.data()};
    float* outs[2] = {out0.data(), out1.data()};
    long list[11];
    long count = 0;
    for (long n = 0;; ++n) {
      // The flag is read before the block's work, not after it. Once it is seen set, the acquire
      // makes the other thread's earlier writes visible, so this last block runs with the effect
      // off. The count of 50 keeps the loop going for at least 51 blocks even if the other thread
      // finishes first.
      const bool finished = done.load(std::memory_order_acquire) && n >= 50;
      e.SetVSTParameter(kFirst + 4, static_cast<float>(n % 7) / 7.0f, list, count);
      e.ProcessReplacing(ins, outs, kFrames, list, count);
      bool ok = count == 0;
      for (long i = 0; i < kFrames; ++i)
        ok = ok && std::isfinite(out0[i]) && std::isfinite(out1[i]) && std::fabs(out0[i]) < 10.0f;
      // Failures are counted here and checked once by the main thread after the join.
      if (!ok) badBlocks.fetch_add(1);
      if (finished) break;
    }
  });

  long count = 0;
  for (int r = 0; r < 400; ++r) {
    e.SetPlugInProgram(r % 8);
    e.SetRTASParameter(kFirst, (r % 3 == 0) ? 0.0f : 1.0f, nullptr, count);
    e.SetRTASParameter(kFirst + 2, static_cast<float>(r % 11) / 10.0f, nullptr, count);
    (void)e.GetParameterString(kFirst + 2, true, true);
    (void)e.GetRTASParameter(kFirst + 4);
    // The rate alternates while blocks run: 44100 at rounds 0 and 200, 48000 at rounds 100 and
    // 300.
    if (r % 100 == 0) e.SetSampleRate(r % 200 == 0 ? 44100.0 : 48000.0);
    // Short pauses, twenty in all, give the audio thread time to run blocks between the changes.
    if (r % 20 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  e.SetRTASParameter(kFirst, 0.0f, nullptr, count);  // last word: effect off
  done.store(true, std::memory_order_release);
  // The output buffers belong to the audio thread until it has ended, so they are compared only
  // after this.
  audio.join();

  EXPECT_EQ(badBlocks.load(), 0);
  EXPECT_TRUE(e.currentAlgorithm->IsBypassed());
  EXPECT_EQ(out0, in0) << "the block after the last write passed the input through";
  EXPECT_EQ(out1, in1);
}

}  // namespace
