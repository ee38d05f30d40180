// The engine framework over test algorithms: host-unit parameter access, the changed-list
// counts, processing, channel set-up, sample rate, block size and tempo hand-off, texts and
// index resolution, in the flavour's numbering.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "QVLTestEngine.h"

namespace {

using vgtest::CQVLTestEngine;
using vgtest::FactoryPresets;
using vgtest::kFirst;

// The defaults checked here are the starting point other tests lean on: one algorithm under key 0,
// two channels each way, and eight parameters numbered from kFirst.
TEST(EngineFramework, FreshEngineHoldsTheFrameworkDefaults) {
  CQVLTestEngine e;
  EXPECT_EQ(e.GetEffectName(false), "Quorvale Effect");
  EXPECT_EQ(e.GetEffectName(true), "effect");
  EXPECT_EQ(e.effectId, 0x65656530u);  // 'e' 'e' 'e' '0'
  EXPECT_TRUE(e.parameterChanged.load());
  EXPECT_EQ(e.getNumInputs(), 2);
  EXPECT_EQ(e.getNumOutputs(), 2);
  EXPECT_EQ(e.inputMeters, (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(e.outputMeters, (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(e.GetNumParameters(), 8);
  EXPECT_EQ(e.GetFirstParameterIndex(), kFirst);
  EXPECT_EQ(e.GetNumPresets(), 8);
  EXPECT_EQ(e.GetFirstPresetParameter(), 0);
  EXPECT_EQ(e.currentAlgorithmKey, 0);
  EXPECT_EQ(e.currentAlgorithm, e.algorithms.at(0));
  EXPECT_EQ(e.GetAudioPreset(3)->name, "F3");
  // Presets are numbered 0 to 7, so 8 is the first number past the end; it yields null, not the
  // last preset.
  EXPECT_EQ(e.GetAudioPreset(8), nullptr);
}

// Reads by engine index: only the algorithm's keys answer; everything else reads 0.
TEST(EngineFramework, ParameterReadsAnswerOnlyTheAlgorithmsKeys) {
  CQVLTestEngine e;
  // Values go straight into the parameter objects, past the engine's setters, so a failure below
  // points at the getters alone. With 0.1 * (k + 1), kFirst + 2 must read 0.3, and a read shifted
  // by one index shows.
  for (long k = 0; k < 8; ++k)  // distinct control values 0.1 .. 0.8
    e.currentAlgorithm->GetAudioParameter(kFirst + k)->SetControlValue(0.1 * (k + 1));
  struct Case {
    long index;
    float expected;
  } cases[] = {{kFirst - 1, 0.0f},  {kFirst, 0.1f},      {kFirst + 2, 0.3f},
               {kFirst + 7, 0.8f},  {kFirst + 8, 0.0f},  {kFirst + 9, 0.0f},
               {20, 0.0f},          {-5, 0.0f}};
  for (const Case& c : cases) {
    // Model is a list parameter: its control value is what was set, unrounded.
    EXPECT_FLOAT_EQ(e.GetVSTParameter(c.index), c.expected) << c.index;
    EXPECT_FLOAT_EQ(e.GetRTASParameter(c.index), c.expected) << c.index;
    EXPECT_FLOAT_EQ(e.GetPlugInParameter(c.index), c.expected) << c.index;
  }
  // The flavour's own edge: index 0 is "Effect State" in VST3 and nothing in Pro Tools.
  EXPECT_FLOAT_EQ(e.GetRTASParameter(0), Quorvale::kQVLIsProToolsBuild ? 0.0f : 0.1f);
}

// The list and count are how a setter would report further changed parameters. Each index goes
// through both setters, route 0 being VST and route 1 RTAS, and the outcome must be the same:
// count 0, list untouched, result true, even when the index names no parameter.
TEST(EngineFramework, SettersResetTheCountWriteNothingIntoTheListAndReturnTrue) {
  CQVLTestEngine e;
  struct Case {
    const char* what;
    long index;
    bool isParameter;
  } cases[] = {{"a knob", kFirst + 2, true},      {"the last knob", kFirst + 7, true},
               {"index 20", 20, false},            {"one past the last", kFirst + 8, false},
               {"below the first", kFirst - 1, false}};
  for (const Case& c : cases) {
    for (int route = 0; route < 2; ++route) {
      long list[11];
      // The list is filled with -3 and the count starts at 5, so that any write into the list, or
      // a count left as it was, becomes visible.
      for (long& v : list) v = -3;
      long count = 5;
      // Snapshot of all the algorithm's values; for an index that names no parameter it must still
      // match after the call.
      const std::vector<float> before = e.GetAlgParameterValues();
      e.parameterChanged.store(false);
      const bool result = route == 0 ? e.SetVSTParameter(c.index, 0.5f, list, count)
                                     : e.SetRTASParameter(c.index, 0.5f, list, count);
      EXPECT_TRUE(result) << c.what;
      EXPECT_EQ(count, 0) << c.what;
      for (long v : list) EXPECT_EQ(v, -3) << c.what;
      if (c.isParameter) {
        EXPECT_FLOAT_EQ(e.GetPlugInParameter(c.index), 0.5f) << c.what;
      } else {
        EXPECT_EQ(e.GetAlgParameterValues(), before) << c.what;
      }
      // Puts both tested knobs back to 0, so that the second route has to write 0.5 itself and
      // cannot pass on what the first one left.
      e.currentAlgorithm->GetAudioParameter(kFirst + 2)->SetControlValue(0.0);
      e.currentAlgorithm->GetAudioParameter(kFirst + 7)->SetControlValue(0.0);
    }
  }
  // Without a list the count is not touched.
  long count = 9;
  e.SetPlugInParameter(kFirst + 3, 0.25f, nullptr, count);
  EXPECT_EQ(count, 9);
  EXPECT_FLOAT_EQ(e.GetPlugInParameter(kFirst + 3), 0.25f);
}

// Follows a value from setter to sound: the setter stores it and raises paramsChanged, and the
// next block takes the flag and applies the value as gain.
TEST(EngineFramework, SetterRaisesTheAlgorithmsFlagAndTheBlockTakesTheValue) {
  CQVLTestEngine e;
  auto* a = e.Algorithm(0);
  // Drops any flag still pending from construction; otherwise the check after the setter could
  // pass without the setter raising anything.
  a->TakeParamsChanged();
  long count = 0;
  e.SetRTASParameter(kFirst + 2, 0.75f, nullptr, count);
  EXPECT_TRUE(a->paramsChanged.load());
  // The channels get different inputs so that a swap would show: with gain 0.75, channel 0 gives 1
  // * 0.75 = 0.75 and channel 1 gives 2 * 0.75 = 1.5.
  float in0[4] = {1, 1, 1, 1}, in1[4] = {2, 2, 2, 2}, out0[4], out1[4];
  float* ins[2] = {in0, in1};
  float* outs[2] = {out0, out1};
  e.ProcessReplacing(ins, outs, 4, nullptr, count);
  EXPECT_FLOAT_EQ(out0[3], 0.75f);
  EXPECT_FLOAT_EQ(out1[0], 1.5f);
  EXPECT_FALSE(a->paramsChanged.load()) << "the block took the flag";
}

TEST(EngineFramework, ProcessingResetsTheCountAndHandsTheEnginesMeters) {
  CQVLTestEngine e;
  float in0[3] = {0.5f, 0, 0}, in1[3] = {-0.25f, 0, 0}, out0[3] = {9, 9, 9}, out1[3] = {9, 9, 9};
  float* ins[2] = {in0, in1};
  float* outs[2] = {out0, out1};
  long list[10];
  long count = 5;
  e.ProcessReplacing(ins, outs, 3, list, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(e.Algorithm(0)->blocks, 1);
  // The algorithm writes into the engine's own meter vectors, one entry per channel, and the sign
  // of the sample survives: -0.25 stays -0.25.
  EXPECT_EQ(e.inputMeters[0], 0.5f);
  EXPECT_EQ(e.inputMeters[1], -0.25f);
  float callerIn[2] = {7, 7}, callerOut[2] = {8, 8};
  e.GetMeters(callerIn, callerOut);
  EXPECT_EQ(callerIn[0], 7.0f) << "GetMeters copies nothing";
  EXPECT_EQ(callerOut[1], 8.0f);

  // Without a current algorithm nothing is written, not even the count.
  CQVLDSPAlgInterface* keep = e.currentAlgorithm;
  // The algorithms map still holds the object, so clearing this pointer loses nothing and the
  // saved copy can be put back below.
  e.currentAlgorithm = nullptr;
  count = 5;
  // Refilled because the first block wrote to this buffer; a 9 afterwards proves the second call
  // left the output alone.
  out0[0] = 9;
  e.ProcessReplacing(ins, outs, 3, list, count);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(out0[0], 9.0f);
  EXPECT_EQ(e.GetPlugInParameter(kFirst), 0.0f);
  // These two calls only have to return without touching the null pointer. The 0.0 must also be
  // dropped: once the algorithm is back, the parameter still reads its initial 1.0.
  e.SetPlugInParameter(kFirst, 0.0f);
  e.SetAuxPointers(nullptr, 1, 2, 3);
  e.currentAlgorithm = keep;
  EXPECT_EQ(e.GetPlugInParameter(kFirst), 1.0f);
}

TEST(EngineFramework, ChannelSetUpReplacesTheMetersOnlyWhenTheCountsChange) {
  CQVLTestEngine e({FactoryPresets("A"), FactoryPresets("B")});
  // A fresh engine already has two inputs and two outputs, so this call changes nothing and must
  // not reach the algorithms.
  EXPECT_EQ(e.setInOutsNumber(2, 2), 0);
  EXPECT_EQ(e.Algorithm(0)->ioSetups, 0);

  // A non-zero mark, so that the zero check after the change proves the meters were really
  // cleared.
  e.inputMeters[0] = 3.0f;
  EXPECT_EQ(e.setInOutsNumber(1, 1), 0);
  EXPECT_EQ(e.getNumInputs(), 1);
  EXPECT_EQ(e.getNumOutputs(), 1);
  // Both algorithms are told of the new counts, not just the current one, so either is ready if it
  // becomes current later.
  for (long k = 0; k < 2; ++k) {
    EXPECT_EQ(e.Algorithm(k)->ioSetups, 1);
    EXPECT_EQ(e.Algorithm(k)->lastIOInputs, 1);
    EXPECT_EQ(e.Algorithm(k)->lastIOOutputs, 1);
  }
  // Zeroed, and room for the two values per array that a stereo algorithm writes even for a
  // mono engine (the sanitizer build catches a write past the end).
  ASSERT_GE(e.inputMeters.size(), 2u);
  ASSERT_GE(e.outputMeters.size(), 2u);
  for (float v : e.inputMeters) EXPECT_EQ(v, 0.0f);
  float in0[2] = {0.5f, 0.5f}, in1[2] = {0.5f, 0.5f}, out0[2], out1[2];
  float* ins[2] = {in0, in1};
  float* outs[2] = {out0, out1};
  long count = 0;
  e.ProcessReplacing(ins, outs, 2, nullptr, count);
  EXPECT_EQ(e.inputMeters[1], 0.5f);

  // Only the output count differs from the 1 and 1 set before; a change on one side is enough for
  // a second set-up.
  e.setInOutsNumber(1, 2);
  EXPECT_EQ(e.Algorithm(0)->lastIOOutputs, 2);
  EXPECT_EQ(e.Algorithm(0)->ioSetups, 2);
}

TEST(EngineFramework, SampleRateAndBlockSizeRaiseSetupEveryTime) {
  CQVLTestEngine e({FactoryPresets("A"), FactoryPresets("B")});
  // Round two sets the same 44100 again. TakeSetupChanged cleared the flag in round one, so seeing
  // it raised once more proves that an unchanged rate still triggers a set-up, unlike an unchanged
  // tempo.
  for (int round = 0; round < 2; ++round) {
    e.SetSampleRate(44100.0);
    for (long k = 0; k < 2; ++k) {
      EXPECT_EQ(e.Algorithm(k)->sampleRate.load(), 44100.0);
      EXPECT_TRUE(e.Algorithm(k)->TakeSetupChanged()) << "round " << round;
    }
  }
  e.SetBlockSize(512);
  for (long k = 0; k < 2; ++k) {
    EXPECT_EQ(e.Algorithm(k)->blockSize.load(), 512u);
    EXPECT_TRUE(e.Algorithm(k)->TakeSetupChanged());
  }
}

// The steps build on each other: each starts from the tempo the one before left, so their order
// matters. The first expects no flag because 120 is already the tempo of a fresh engine.
TEST(EngineFramework, TempoRaisesSetupOnlyForANewFinitePositiveTempo) {
  CQVLTestEngine e({FactoryPresets("A"), FactoryPresets("B")});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Step {
    double tempo;
    bool raises;
    double after;  // every algorithm's tempo afterwards
  } steps[] = {{120.0, false, 120.0}, {121.0, true, 121.0}, {121.0, false, 121.0},
               {nan, false, 121.0},   {nan, false, 121.0},  {0.0, false, 121.0},
               {-5.0, false, 121.0},  {inf, false, 121.0},  {-inf, false, 121.0},
               {1e-3, true, 1e-3},    {140.0, true, 140.0}};
  for (const Step& s : steps) {
    // NaN appears twice in the steps because it compares unequal even to itself: a bare "differs
    // from the last tempo" test would raise the flag on each call. Rejected values must also leave
    // the stored tempo at 121. The 1e-3 step shows that any small positive tempo in the table's
    // sense counts as valid, with no higher floor.
    e.CheckTempo(s.tempo);
    for (long k = 0; k < 2; ++k) {
      EXPECT_EQ(e.Algorithm(k)->TakeSetupChanged(), s.raises) << s.tempo << " alg " << k;
      EXPECT_EQ(e.Algorithm(k)->tempo.load(), s.after) << s.tempo << " alg " << k;
    }
  }
}

// Three setters run before the block, yet the algorithm sets up once: they share one flag, and the
// block reads all three values when it takes it.
TEST(EngineFramework, TheNextBlockTakesTheNewSetUp) {
  CQVLTestEngine e;
  e.SetSampleRate(96000.0);
  e.SetBlockSize(64);
  e.CheckTempo(90.0);
  float in[1] = {0}, out[1];
  float* ins[2] = {in, in};
  float* outs[2] = {out, out};
  long count = 0;
  e.ProcessReplacing(ins, outs, 1, nullptr, count);
  auto* a = e.Algorithm(0);
  EXPECT_EQ(a->setups, 1);
  EXPECT_EQ(a->takenRate, 96000.0);
  EXPECT_EQ(a->takenBlock, 64u);
  EXPECT_EQ(a->takenTempo, 90.0);
  e.ProcessReplacing(ins, outs, 1, nullptr, count);
  EXPECT_EQ(a->setups, 1) << "a flag is taken once";
}

TEST(EngineFramework, PhysicalUnitAccessConvertsThroughTheParameterInfo) {
  CQVLTestEngine e;
  const long knob = kFirst + 2;  // 0 to 100
  long unused = 0;
  // Control values run from 0 to 1 and this knob from 0 to 100, so 0.425 reads back as 42.5 in
  // physical units.
  e.SetRTASParameter(knob, 0.425f, nullptr, unused);
  EXPECT_FLOAT_EQ(e.GetAUParameter(knob), 42.5f);
  long list[10];
  long count = 4;
  EXPECT_TRUE(e.SetAUParameter(knob, 61.8f, list, count));
  EXPECT_EQ(count, 0);
  EXPECT_FLOAT_EQ(e.GetVSTParameter(knob), 0.618f);
  // The physical value passes through a float control on its way in, so it equals 100 times the
  // float nearest 0.618. Comparing with 61.8 at double precision would fail.
  EXPECT_DOUBLE_EQ(e.currentAlgorithm->GetAudioParameter(knob)->GetPhysicalValue(),
                   100.0 * static_cast<double>(0.618f));
  // One entry after two writes: the physical-unit setter went through the parameter info, the
  // earlier SetRTASParameter did not. The entry holds the control value 0.618, not 61.8.
  ASSERT_EQ(e.info->modifiedWith.size(), 1u);
  EXPECT_EQ(e.info->modifiedWith[0].first, knob);
  EXPECT_FLOAT_EQ(e.info->modifiedWith[0].second, 0.618f);
  // The bare conversions touch no value.
  EXPECT_FLOAT_EQ(e.ConvertPhysParValue2Control(knob, 25.0f), 0.25f);
  EXPECT_FLOAT_EQ(e.CovertControlValue2Phys(knob, 0.25f), 25.0f);
  EXPECT_FLOAT_EQ(e.GetVSTParameter(knob), 0.618f);
  // Unknown indices pass the value through.
  EXPECT_FLOAT_EQ(e.CovertControlValue2Phys(kFirst + 30, 0.25f), 0.25f);
}

TEST(EngineFramework, NoCustomDataNoChangesNoMessages) {
  CQVLTestEngine e;
  for (long id : {0L, 7L, -1L}) {
    long count = 12;
    // Whatever the id, the answer is a null pointer with the count set to 0, so a caller that
    // loops over the count reads nothing.
    EXPECT_EQ(e.GetCustomFloatDataFromDSP(id, count), nullptr);
    EXPECT_EQ(count, 0);
  }
  float data[3] = {1, 2, 3};
  EXPECT_EQ(e.SetCustomFloatDataToDSP(4, data, 3), 0);
  // A mark to show that getChanges leaves its argument alone when it has no changes to return.
  int kind = 42;
  EXPECT_TRUE(e.getChanges(kind).empty());
  EXPECT_EQ(kind, 42);
  for (const char* m : {"", "CQVLGetFactoryPresetsMessage", "CQVLSetSelectedPresetNumber 3"})
    EXPECT_EQ(e.ProcessMessage(m), "");
  EXPECT_EQ(e.GetPresetsPath(true), "");
  EXPECT_EQ(e.GetPresetsPath(false), "");
}

TEST(EngineFramework, ParameterTextsFollowTheIndex) {
  CQVLTestEngine e;
  // The second argument puts the name and a colon in front. The third adds a space and the unit:
  // "70.0 %" for a knob, but for a list entry, which has no unit, just a leading space. With both
  // set, "Model:  Treble Booster" therefore has two spaces.
  EXPECT_EQ(e.GetParameterString(kFirst + 1, true, true), "Model:  Treble Booster");
  EXPECT_EQ(e.GetParameterString(kFirst + 1, false, false), "Treble Booster");
  e.SetPlugInProgram(7);  // model 7
  EXPECT_EQ(e.GetParameterString(kFirst + 1, false, true), " Metal Tone");
  EXPECT_EQ(e.GetParameterString(kFirst + 2, false, true), "70.0 %");
  EXPECT_EQ(e.GetParameterString(kFirst + 8, true, true), "");
  EXPECT_EQ(e.GetParameterString(kFirst - 1, true, true), "");
}

TEST(EngineFramework, OneAlgorithmMapsEveryIndexToItself) {
  CQVLTestEngine e;
  for (long index : {-3L, kFirst - 1, kFirst, kFirst + 4, kFirst + 7, kFirst + 8, 99L}) {
    // The mark -100 is not among the tested indices, so a call that fails to write the local index
    // cannot pass.
    long local = -100;
    EXPECT_EQ(e.ResolveParamterIndex(index, local), e.algorithms.at(0)) << index;
    EXPECT_EQ(local, index);
  }
  EXPECT_EQ(e.ResolveDSPParametersOffset(e.algorithms.at(0)), 0);
}

// Each algorithm numbers its own parameters from kFirst, and the engine strings them together:
// algorithm 1 begins at kFirst + 8, so engine index kFirst + 15 becomes its local kFirst + 7. An
// index outside the whole range falls back to algorithm 0 and stays unchanged. parameterIndexEnd
// is one past the last valid index.
TEST(EngineFramework, SeveralAlgorithmsLayTheirParametersEndToEnd) {
  CQVLTestEngine e({FactoryPresets("A"), FactoryPresets("B")});
  EXPECT_EQ(e.parameterOffsets, (std::vector<long>{kFirst, kFirst + 8}));
  EXPECT_EQ(e.parameterIndexEnd, kFirst + 16);
  struct Case {
    long index;
    long algorithm;
    long local;
  } cases[] = {{kFirst - 1, 0, kFirst - 1}, {kFirst, 0, kFirst},      {kFirst + 7, 0, kFirst + 7},
               {kFirst + 8, 1, kFirst},     {kFirst + 15, 1, kFirst + 7},
               {kFirst + 16, 0, kFirst + 16}};
  for (const Case& c : cases) {
    long local = -100;
    EXPECT_EQ(e.ResolveParamterIndex(c.index, local), e.algorithms.at(c.algorithm)) << c.index;
    EXPECT_EQ(local, c.local) << c.index;
  }
  // The offset is the distance from kFirst, not the first index itself: (kFirst + 8) - kFirst = 8.
  EXPECT_EQ(e.ResolveDSPParametersOffset(e.algorithms.at(1)), 8);
  EXPECT_EQ(e.ResolveDSPParametersOffset(e.algorithms.at(0)), 0);
  vgtest::CQVLTestAlgorithm stranger;
  // An algorithm the engine does not hold also gets 0, the same answer as the first algorithm, so
  // 0 alone does not prove membership.
  EXPECT_EQ(e.ResolveDSPParametersOffset(&stranger), 0);
  // The text of index first + 9 is algorithm 1's "Model".
  e.algorithms.at(1)->GetAudioParameter(kFirst + 1)->SetPhysicalValue(2.0);
  EXPECT_EQ(e.GetParameterString(kFirst + 9, false, false), "BAT Distortion");
}

TEST(EngineFramework, AlgorithmValuesRoundListsAndIgnoreSurplusValues) {
  CQVLTestEngine e;
  // The model list runs from 0 to 7, so control 0.5 means 7 * 0.5 = 3.5, which
  // GetAlgParameterValues rounds to entry 4.
  e.currentAlgorithm->GetAudioParameter(kFirst + 1)->SetControlValue(0.5);  // model 3.5
  const std::vector<float> values = e.GetAlgParameterValues();
  ASSERT_EQ(values.size(), 8u);
  EXPECT_EQ(values[1], 4.0f);
  // These values are physical and go by position: 0 for the first parameter, entry 2 for the
  // model, 55 percent for the knob.
  e.SetAlgParameterValues({0.0f, 2.0f, 55.0f});
  EXPECT_EQ(e.GetAlgParameterValues(), (std::vector<float>{0, 2, 55, 0, 0, 0, 0, 0}));
  // Ten values for eight parameters: the two 99s have no parameter to land on and must not be
  // written anywhere.
  e.SetAlgParameterValues({1, 1, 1, 1, 1, 1, 1, 1, 99, 99});
  EXPECT_EQ(e.GetAlgParameterValues(), std::vector<float>(8, 1.0f));
}

TEST(EngineFramework, AuxPointersAndSuspendReachTheAlgorithms) {
  CQVLTestEngine e({FactoryPresets("A"), FactoryPresets("B")});
  float buffer[1];
  float* buffers[1] = {buffer};
  e.SetAuxPointers(buffers, 4, 5, 6);
  // Compares addresses: the algorithm receives the caller's own pointer array, not a copy of it.
  EXPECT_EQ(e.Algorithm(0)->auxBuffers, buffers);
  EXPECT_EQ(e.Algorithm(0)->auxArgs, (std::vector<long>{4, 5, 6}));
  EXPECT_EQ(e.Algorithm(1)->auxBuffers, nullptr) << "only the current algorithm";
  // Unlike the aux pointers, suspending reaches both algorithms, whichever is current.
  e.Suspend();
  EXPECT_EQ(e.Algorithm(0)->suspends, 1);
  EXPECT_EQ(e.Algorithm(1)->suspends, 1);
}

}  // namespace
