// Engines over the product's user-preset store in a temporary folder: what one engine saves a
// fresh engine sees, and engines that share the folder never drop each other's presets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QVLTestEngine.h"
#include "engine/CQVLXMLPresetStore.h"
#include "tests/engine/PresetStoreTestSupport.h"

namespace {

using presettest::ScopedEnv;
using presettest::TempFolder;
using vgtest::CQVLTestEngine;
using vgtest::FactoryPresets;
using vgtest::kFirst;
using Names = std::vector<std::string>;

float Knob(CQVLPlugInDSP& e) {
  return static_cast<float>(e.currentAlgorithm->GetAudioParameter(kFirst + 2)->GetPhysicalValue());
}

void SetKnob(CQVLPlugInDSP& e, float control) {
  long count = 0;
  e.SetRTASParameter(kFirst + 2, control, nullptr, count);
}

// The editor's messages as the adapters run them.
void SaveAs(CQVLPlugInDSP& e, const std::string& name) {
  e.SavePresetToXML(name, false);
  e.currentAlgorithm->LoadAudioPreset(name);
  e.UpdatePresets();
}
void Save(CQVLPlugInDSP& e, const std::string& name) {
  e.SavePresetToXML(name, true);
  e.UpdatePresets();
}
void Delete(CQVLPlugInDSP& e, const std::string& name) {
  e.DeletePresetFromXML(name);
  e.UpdatePresets();
}

// The knob value of each user preset (to a thousandth), in program order, as a fresh engine
// sees them.
std::vector<std::pair<std::string, float>> FreshUserPresets(IQVLPresetStore* store) {
  CQVLTestEngine fresh({FactoryPresets()}, store);
  std::vector<std::pair<std::string, float>> list;
  for (size_t i = 0; i < fresh.userPresetNames.size(); ++i) {
    fresh.SetPlugInProgram(8 + static_cast<long>(i));
    list.emplace_back(fresh.userPresetNames[i], std::round(Knob(fresh) * 1000.0f) / 1000.0f);
  }
  return list;
}

using Stored = std::vector<std::pair<std::string, float>>;

TEST(PresetStoreEngine, WhatOneEngineSavesAFreshEngineSees) {
  TempFolder tmp;
  CQVLXMLPresetStore store(tmp.path);
  const std::string hostile("<CQVLPRESET>\0\n\xff", 15);
  CQVLTestEngine e({FactoryPresets()}, &store);
  SetKnob(e, 0.33f);
  SaveAs(e, "Mine");
  SetKnob(e, 0.66f);
  Save(e, "ignored");  // overwrites the current preset, "Mine"
  SetKnob(e, 0.25f);
  SaveAs(e, hostile);
  EXPECT_EQ(FreshUserPresets(&store), (Stored{{"Mine", 66.0f}, {hostile, 25.0f}}));

  Delete(e, "Mine");
  EXPECT_EQ(FreshUserPresets(&store), (Stored{{hostile, 25.0f}}));

  // "Save" while a factory preset is current keeps it as a user preset of that name; the
  // factory preset itself comes back unchanged in a fresh engine.
  e.SetPlugInProgram(2);
  SetKnob(e, 0.9f);
  Save(e, "whatever");
  EXPECT_EQ(FreshUserPresets(&store), (Stored{{hostile, 25.0f}, {"F2", 90.0f}}));
  CQVLTestEngine fresh({FactoryPresets()}, &store);
  fresh.SetPlugInProgram(2);
  EXPECT_FLOAT_EQ(Knob(fresh), 20.0f);

  // Deleting the factory name removes the factory preset from that running engine only; the
  // user's own "F2" stays stored until it is deleted itself.
  Delete(fresh, "F2");
  EXPECT_EQ(FreshUserPresets(&store), (Stored{{hostile, 25.0f}, {"F2", 90.0f}}));
  Delete(fresh, "F2");
  EXPECT_EQ(FreshUserPresets(&store), (Stored{{hostile, 25.0f}}));
}

// The editor's "Save" and "Delete" as the adapters run them (by name, on user presets only),
// over a store written before the editor refused factory names: a user "F3" beside the
// built-in F3 (knob 30).
TEST(PresetStoreEngine, SaveAndDeleteByNameTouchOnlyAUserPresetOfTheName) {
  struct Case {
    const char* what;
    Stored stored;   // the store's user presets before, as a fresh engine sees them
    long program;    // selected before the knob goes to 77
    bool save;       // else delete
    const char* name;
    Stored after;    // the engine's user presets afterwards, and what a fresh engine loads
    long programAfter;
  };
  const Stored both = {{"F3", 40.0f}, {"Mine", 50.0f}};
  const Case cases[] = {
      {"factory-named user preset, delete", both, 8, false, "F3", {{"Mine", 50.0f}}, 0},
      {"factory-named user preset, delete with the built-in current", both, 3, false, "F3",
       {{"Mine", 50.0f}}, 3},
      {"factory-named user preset, save", both, 8, true, "F3", {{"F3", 77.0f}, {"Mine", 50.0f}}, 8},
      {"factory-named user preset, save with the built-in current", both, 3, true, "F3",
       {{"F3", 77.0f}, {"Mine", 50.0f}}, 3},
      {"plain user preset, delete", both, 9, false, "Mine", {{"F3", 40.0f}}, 0},
      {"plain user preset, save", both, 9, true, "Mine", {{"F3", 40.0f}, {"Mine", 77.0f}}, 9},
      {"factory name without a user preset, delete", {{"Mine", 50.0f}}, 3, false, "F3",
       {{"Mine", 50.0f}}, 3},
      {"factory name without a user preset, save adds one", {{"Mine", 50.0f}}, 3, true, "F3",
       {{"Mine", 50.0f}, {"F3", 77.0f}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder tmp;
    CQVLXMLPresetStore store(tmp.path);
    {
      CQVLTestEngine seed({FactoryPresets()}, &store);
      for (const auto& preset : c.stored) {
        SetKnob(seed, preset.second / 100.0f);
        seed.SavePresetToXML(preset.first, false);
      }
    }
    ASSERT_EQ(FreshUserPresets(&store), c.stored);
    CQVLTestEngine e({FactoryPresets()}, &store);
    e.SetPlugInProgram(c.program);
    SetKnob(e, 0.77f);
    if (c.save)
      e.SaveUserPresetByName(c.name);
    else
      e.DeleteUserPresetByName(c.name);
    e.UpdatePresets();

    std::vector<std::pair<std::string, std::vector<float>>> factory, builtIn;
    for (const vgtest::PresetEntry& preset : FactoryPresets())
      factory.emplace_back(preset.name, preset.values);
    Stored held;
    for (long k = 0; k < e.GetNumPresets(); ++k) {
      const CQVLAudioPreset* p = e.GetAudioPreset(k);
      if (p->builtIn)
        builtIn.emplace_back(p->name, p->values);
      else
        held.emplace_back(p->name, std::round(p->values[2] * 1000.0f) / 1000.0f);
    }
    EXPECT_EQ(builtIn, factory) << "the built-in presets keep their places and values";
    EXPECT_EQ(e.currentAlgorithm->GetNumBuiltInPresets(), 8);
    EXPECT_EQ(held, c.after) << "in the engine";
    EXPECT_EQ(FreshUserPresets(&store), c.after) << "in the store";
    EXPECT_EQ(e.GetPlugInProgram(), c.programAfter);
  }
}

// Two plug-in instances in one process, both on the default store: each change is applied to
// the file as it is, so neither instance's writes drop what the other saved.
TEST(PresetStoreEngine, TwoEnginesOfOneProcessKeepEachOthersPresets) {
  TempFolder tmp;
  ScopedEnv env(CQVLXMLPresetStore::kFolderVariable, tmp.path);
  IQVLPresetStore* store = QVLDefaultPresetStore();
  CQVLTestEngine a({FactoryPresets()}, store);
  CQVLTestEngine b({FactoryPresets()}, store);
  SetKnob(a, 0.1f);
  SaveAs(a, "from A");
  SetKnob(b, 0.2f);
  SaveAs(b, "from B");
  SetKnob(a, 0.3f);
  Save(a, "ignored");
  SetKnob(b, 0.4f);
  SaveAs(b, "B again");
  Delete(b, "from B");
  EXPECT_EQ(a.userPresetNames, Names{"from A"}) << "an engine lists what it loaded and saved";
  EXPECT_EQ(b.userPresetNames, Names{"B again"});
  EXPECT_EQ(FreshUserPresets(store), (Stored{{"from A", 30.0f}, {"B again", 40.0f}}));
}

}  // namespace
