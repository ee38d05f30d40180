// A user-preset file written by an earlier build that stored whatever the knobs held, NaN and
// infinities included: the product engine loads every value finite and in range (a non-finite
// one as the parameter's default, the rest clamped), leaves the file as it is, and a save writes
// finite values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PresetStoreTestSupport.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "engine/CQVLPresetFile.h"
#include "engine/CQVLXMLPresetStore.h"
#include "params/QVLBuildFlavour.h"

namespace {

constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : bytes) {
    text.push_back(digits[c >> 4]);
    text.push_back(digits[c & 15]);
  }
  return text;
}

std::string Entry(const std::string& name, const std::string& values) {
  return "  <preset algorithmId=\"76677273\" algorithmName=\"" + Hex("Velvet Grind") +
         "\" name=\"" + Hex(name) + "\" values=\"" + values + "\" count=\"8\" />\n";
}

struct StoredRow {
  const char* name;
  const char* values;  // Effect State, Model, knob 1 .. knob 6
  // What each value must load as: 'd' the parameter's default, '<' its minimum, '>' its
  // maximum, '=' the stored number itself.
  const char* loads;
};

const StoredRow kRows[] = {
    {"Nan", "1 0 nan 100 81.6 18 61.8 32.5", "==d====="},
    {"Inf", "1 0 inf -inf 81.6 NaN 61.8 32.5", "==dd=d=="},
    {"Huge", "1 1e30 -1e30 1e30 81.6 18 -1e30 32.5", "=><>==<="},
};

TEST(PresetStoreEarlierFile, NonFiniteAndHugeValuesLoadSafeAndAreNotRewrittenUntilSaved) {
  presettest::TempFolder folder;
  presettest::ScopedEnv env(CQVLXMLPresetStore::kFolderVariable, folder.path);
  std::string file = "<?xml version=\"1.0\"?>\n<QVLUserPresets version=\"1\">\n";
  for (const StoredRow& row : kRows) file += Entry(row.name, row.values);
  file += "</QVLUserPresets>\n";
  const std::string path = folder.path + "/UserPresets.xml";
  presettest::WriteFile(path, file);

  CQVLFretForgePlugInDSP engine(false, false);
  ASSERT_EQ(engine.userPresetNames, (std::vector<std::string>{"Nan", "Inf", "Huge"}));
  for (long row = 0; row < 3; ++row) {
    SCOPED_TRACE(kRows[row].name);
    engine.SetPlugInProgram(8 + row);
    ASSERT_EQ(engine.GetPlugInProgram(), 8 + row);
    std::vector<float> stored;
    for (const char* p = kRows[row].values; *p;) {
      char* end = nullptr;
      stored.push_back(std::strtof(p, &end));
      p = end;
    }
    long i = 0;
    for (const auto& entry : engine.currentAlgorithm->parameters) {
      const CQVLAudioParameter& p = *entry.second;
      const double value = p.physValue.load();
      SCOPED_TRACE(p.name);
      ASSERT_TRUE(std::isfinite(value));
      EXPECT_GE(value, p.minValue);
      EXPECT_LE(value, p.maxValue);
      // The program change re-applies each value through its control value: near, not equal.
      double expected = stored[static_cast<size_t>(i)];
      switch (kRows[row].loads[i]) {
        case 'd': expected = p.defaultPhysValue; break;
        case '<': expected = p.minValue; break;
        case '>': expected = p.maxValue; break;
        default: break;
      }
      EXPECT_NEAR(value, expected, 1e-4 * std::max(1.0, std::fabs(expected)));
      const float control = engine.GetVSTParameter(kFirst + i);
      EXPECT_TRUE(control >= 0.0f && control <= 1.0f) << control;
      const std::string text = engine.GetParameterString(kFirst + i, true, true);
      EXPECT_EQ(text.find("nan"), std::string::npos) << text;
      EXPECT_EQ(text.find("inf"), std::string::npos) << text;
      ++i;
    }
  }
  EXPECT_EQ(presettest::ReadFile(path), file) << "loading rewrites nothing";

  // Saving the preset over writes what it now holds: finite values.
  engine.SetPlugInProgram(8);
  engine.SaveUserPresetByName("Nan");
  std::vector<QVLStoredPreset> after;
  ASSERT_TRUE(CQVLPresetFile(folder.path).ReadPresets(0x76677273u, "Velvet Grind", after));
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0].name, "Nan");
  for (float value : after[0].values) EXPECT_TRUE(std::isfinite(value)) << value;
  EXPECT_EQ(presettest::ReadFile(path).find(Hex("Nan") + "\" values=\"1 0 nan"), std::string::npos);
}

}  // namespace
