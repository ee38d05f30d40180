// The product's parameter table and parameter info, per build flavour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/CQVLFretForgeParamInfo.h"
#include "params/QVLBuildFlavour.h"

namespace {

using Names = std::vector<std::string>;
// Checks the parameter table that CQVLFretForgeParamInfo builds for argument 0, and the empty one
// it builds for 1. Indices are written relative to kFirst, so the same expectations hold whether a
// build counts from 0 or from 1: first the on/off state, then the model list, then six percent
// knobs. The tests read entries through GetAudioParameter, rename the knobs by model, and convert
// values between the physical range and the 0 to 1 control range. Each test constructs its own
// table, so no rename carries over to the next one.
constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;

// Reads the current names in index order, so a call after ModifyParametersAccordigTo sees the
// renamed knobs. The pointers are used unchecked: the table must hold all eight entries, which the
// empty table for other ids does not.
Names KnobNames(CQVLFretForgeParamInfo& info) {
  Names names;
  for (long k = kFirst + 2; k < kFirst + 8; ++k) names.push_back(info.GetAudioParameter(k)->name);
  return names;
}

TEST(ProductTable, FreshTableHasEightEntriesFromTheFlavoursFirstIndex) {
  CQVLFretForgeParamInfo info(0);
  EXPECT_EQ(info.GetNumParameters(), 8);
  EXPECT_EQ(info.GetNumDSPParameters(), 8);
  EXPECT_EQ(info.GetFirstParameterIndex(), Quorvale::kQVLIsProToolsBuild ? 1 : 0);
  EXPECT_EQ(KnobNames(info), (Names{"n/a 1", "n/a 2", "n/a 3", "n/a 4", "n/a 5", "n/a 6"}));

  const CQVLAudioParameter* state = info.GetAudioParameter(kFirst);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->name, "Effect State");
  EXPECT_EQ(state->type, kQVLParamType_List);
  EXPECT_EQ(state->physUnits, (Names{"Off", "On"}));
  EXPECT_EQ(state->physValue, 1.0);
  // Steps are the gaps between list entries, so two entries give 1 step and the eight models below
  // give 7.
  EXPECT_EQ(state->GetStepCount(), 1);

  const CQVLAudioParameter* model = info.GetAudioParameter(kFirst + 1);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name, "Model");
  EXPECT_EQ(model->minValue, 0.0);
  EXPECT_EQ(model->maxValue, 7.0);
  EXPECT_EQ(model->GetStepCount(), 7);
  EXPECT_EQ(model->physUnits,
            (Names{"Treble Booster", "XXL Distortion+", "BAT Distortion", "Over Drive",
                   "Super Drive", "9 Screamer", "808 Screamer", "Metal Tone"}));

  for (long k = kFirst; k < kFirst + 8; ++k) {
    const CQVLAudioParameter* p = info.GetAudioParameter(k);
    EXPECT_EQ(p->owner, nullptr);
    EXPECT_FALSE(p->readOnly);
    EXPECT_EQ(p->reservedInt, 0);
    EXPECT_TRUE(p->reservedFlag);
    EXPECT_EQ(p->physValue.load(), p->defaultPhysValue);
    // The first two entries are lists with their own units and ranges; only the six after them are
    // percent knobs.
    if (k >= kFirst + 2) {
      EXPECT_EQ(p->type, kQVLParamType_Linear);
      EXPECT_EQ(p->physUnits, Names{"%"});
      EXPECT_EQ(p->maxValue, 100.0);
      EXPECT_EQ(p->GetStepCount(), 100);
    }
  }
}

TEST(ProductTable, KnobDefaultsCarryTheirSinglePrecisionValues) {
  CQVLFretForgeParamInfo info(0);
  // Kept as float on purpose: 81.6f widens to about 81.5999985, so an exact comparison with the
  // double 81.6 would fail.
  const float defaults[] = {42.5f, 100.0f, 81.6f, 18.0f, 61.8f, 32.5f};
  for (int i = 0; i < 6; ++i) {
    const CQVLAudioParameter* p = info.GetAudioParameter(kFirst + 2 + i);
    EXPECT_EQ(p->defaultPhysValue, static_cast<double>(defaults[i]));
    // The division is done in double after widening, as in 42.5 / 100 = 0.425.
    EXPECT_EQ(p->defaultControlValue, static_cast<double>(defaults[i]) / 100.0);
  }
  EXPECT_DOUBLE_EQ(info.GetAudioParameter(kFirst + 4)->physValue, 81.5999984741211);
  EXPECT_DOUBLE_EQ(info.GetAudioParameter(kFirst + 6)->physValue, 61.79999923706055);
  // 42.5, 100 and 18 have exact float values, so these quotients equal the double literals and can
  // be compared exactly.
  EXPECT_EQ(info.GetAudioParameter(kFirst + 2)->controlValue, 0.425);
  EXPECT_EQ(info.GetAudioParameter(kFirst + 3)->controlValue, 1.0);
  EXPECT_EQ(info.GetAudioParameter(kFirst + 5)->controlValue, 0.18);
}

TEST(ProductTable, KnobNamesFollowTheModel) {
  const struct {
    int model;
    Names names;
  } cases[] = {
      {0, {"n/a 1", "n/a 2", "n/a 3", "n/a 4", "n/a 5", "n/a 6"}},
      {1, {"Gain", "Level", "n/a 1", "n/a 2", "n/a 3", "n/a 4"}},
      {2, {"Distortion", "Volume", "Filter", "n/a 1", "n/a 2", "n/a 3"}},
      {3, {"Gain", "Level", "Tone", "n/a 1", "n/a 2", "n/a 3"}},
      {4, {"Gain", "Level", "Tone", "n/a 1", "n/a 2", "n/a 3"}},
      {5, {"Overdrive", "Level", "Tone", "n/a 1", "n/a 2", "n/a 3"}},
      {6, {"Overdrive", "Level", "Tone", "n/a 1", "n/a 2", "n/a 3"}},
      {7, {"Gain", "Level", "Bass", "Treble", "Mid Level", "Mid Frequency"}},
      {8, {"n/a 1", "n/a 2", "n/a 3", "n/a 4", "n/a 5", "n/a 6"}},
      {9, {"Parameter 1", "Parameter 2", "Parameter 3", "Parameter 4", "Parameter 5", "Parameter 6"}},
      {-1, {"n/a 1", "n/a 2", "n/a 3", "n/a 4", "n/a 5", "n/a 6"}},
      {1000, {"n/a 1", "n/a 2", "n/a 3", "n/a 4", "n/a 5", "n/a 6"}},
  };
  CQVLFretForgeParamInfo info(0);
  // All cases run on one table, so each call must also replace what the previous model left: model
  // 8 has to bring back six placeholders after model 7 named every knob. Placeholders count from 1
  // after the last named knob, so with model 1 the third knob is "n/a 1".
  for (const auto& c : cases) {
    info.ModifyParametersAccordigTo(c.model, 0.0f);
    EXPECT_EQ(KnobNames(info), c.names) << "model " << c.model;
  }
  // Renaming never touches units, ranges or values.
  info.ModifyParametersAccordigTo(7, 0.0f);
  // Model 7 calls this third knob "Bass", yet it keeps its percent unit and its default of 81.6f.
  const CQVLAudioParameter* knob = info.GetAudioParameter(kFirst + 4);
  EXPECT_EQ(knob->physUnits, Names{"%"});
  EXPECT_EQ(knob->physValue, static_cast<double>(81.6f));
  // Each table keeps its own names.
  CQVLFretForgeParamInfo other(0);
  // At this point the first table calls the same knob "Gain".
  EXPECT_EQ(other.GetAudioParameter(kFirst + 2)->name, "n/a 1");
}

TEST(ProductTable, LookupRangeStartsAtTheFirstIndex) {
  CQVLFretForgeParamInfo info(0);
  EXPECT_EQ(info.GetAudioParameter(kFirst + 8), nullptr);
  EXPECT_EQ(info.GetAudioParameter(kFirst + 9), nullptr);
  EXPECT_EQ(info.GetAudioParameter(-1), nullptr);
  EXPECT_NE(info.GetAudioParameter(kFirst + 7), nullptr);
  // Eight entries cover indices 1 to 8 when the first index is 1, and 0 to 7 otherwise, so 0 and 8
  // swap roles between the flavours.
  if (Quorvale::kQVLIsProToolsBuild) {
    EXPECT_EQ(info.GetAudioParameter(0), nullptr);
    EXPECT_EQ(info.GetAudioParameter(8)->name, "n/a 6");
  } else {
    EXPECT_EQ(info.GetAudioParameter(0)->name, "Effect State");
    EXPECT_EQ(info.GetAudioParameter(8), nullptr);
  }
}

TEST(ProductTable, ConversionsGoThroughTheParameterAndPassUnknownKeys) {
  CQVLFretForgeParamInfo info(0);
  const long model = kFirst + 1;
  // The model range is 0 to 7, so 7 maps to 1.0, and 0.5 maps back to 3.5, between two list
  // entries.
  EXPECT_EQ(info.ConvertPhysParValue2Control(model, 7.0f), 1.0f);
  EXPECT_EQ(info.ConvertControlParValue2Phys(model, 0.5f), 3.5f);  // lists are not rounded
  // The expected value is multiplied in double and narrowed once at the end; a float product could
  // round differently.
  EXPECT_EQ(info.ConvertControlParValue2Phys(kFirst + 2, 0.425f), static_cast<float>(0.425f * 100.0));
  // 150 lies above the knob's maximum of 100, so the control value is held at 1.
  EXPECT_EQ(info.ConvertPhysParValue2Control(kFirst + 2, 150.0f), 1.0f);
  // The editor also converts first + 8 and first + 9; no parameters there, values pass.
  for (long key : {kFirst + 8, kFirst + 9, -3L}) {
    EXPECT_EQ(info.ConvertPhysParValue2Control(key, 0.3f), 0.3f);
    EXPECT_EQ(info.ConvertControlParValue2Phys(key, 0.3f), 0.3f);
  }
}

TEST(ProductTable, OtherIdsGiveAnEmptyTable) {
  CQVLFretForgeParamInfo info(1);
  EXPECT_EQ(info.GetNumParameters(), 0);
  EXPECT_EQ(info.GetFirstParameterIndex(), 0);
  EXPECT_TRUE(info.parameters->defaults.empty());
  for (long k = -1; k < 10; ++k) EXPECT_EQ(info.GetAudioParameter(k), nullptr);
  // Index 1 exists in the full table of either flavour; here it has no parameter, so values come
  // back unchanged and 7 is not limited to 1.
  EXPECT_EQ(info.ConvertControlParValue2Phys(1, 0.5f), 0.5f);
  EXPECT_EQ(info.ConvertPhysParValue2Control(1, 7.0f), 7.0f);
  info.ModifyParametersAccordigTo(9, 0.0f);  // renames nothing, does not crash
  EXPECT_EQ(info.GetNumParameters(), 0);
}

}  // namespace
