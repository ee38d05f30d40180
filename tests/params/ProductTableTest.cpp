// The product's parameter table and parameter info, per build flavour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/CQVLFretForgeParamInfo.h"
#include "params/QVLBuildFlavour.h"

namespace {

constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;

std::vector<std::string> KnobNames(CQVLFretForgeParamInfo& info) {
  std::vector<std::string> names;
  for (long k = kFirst + 2; k < kFirst + 8; ++k) names.push_back(info.GetAudioParameter(k)->name);
  return names;
}

TEST(ProductTable, FreshTableHasEightEntriesFromTheFlavoursFirstIndex) {
  CQVLFretForgeParamInfo info(0);
  EXPECT_EQ(info.GetNumParameters(), 8);
  EXPECT_EQ(info.GetNumDSPParameters(), 8);
  EXPECT_EQ(info.GetFirstParameterIndex(), Quorvale::kQVLIsProToolsBuild ? 1 : 0);
  EXPECT_EQ(KnobNames(info),
            (std::vector<std::string>{"n/a 1", "n/a 2", "n/a 3", "n/a 4", "n/a 5", "n/a 6"}));
  const CQVLAudioParameter* state = info.GetAudioParameter(kFirst);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->name, "Effect State");
  EXPECT_EQ(state->physUnits, (std::vector<std::string>{"Off", "On"}));
  const CQVLAudioParameter* model = info.GetAudioParameter(kFirst + 1);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name, "Model");
  EXPECT_EQ(model->maxValue, 7.0);
  EXPECT_EQ(model->physUnits.at(7), "Metal Tone");
}

}  // namespace
