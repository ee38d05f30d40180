// Program numbers, preset lists and user presets through a store (in memory here), over test
// algorithms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PresetStoreTestSupport.h"
#include "QVLTestEngine.h"
#include "engine/CQVLXMLPresetStore.h"

namespace {

using vgtest::CQVLTestEngine;
using vgtest::FactoryPresets;
using vgtest::kFirst;
using vgtest::MemoryPresetStore;
using Names = std::vector<std::string>;

// Builds engines over small test algorithms and checks how program numbers map to presets, what
// loading, saving and deleting do to the engine's preset lists, and which calls reach the store.
// The plain tests work on one engine at a time. The EngineStoreFlow tests run the same steps over
// a memory store and a file store, and build fresh engines on the shared store to see what was
// kept. Many checks read one knob, the parameter at kFirst + 2, which a factory preset sets to ten
// times its number. In those store tests UpdatePresets follows each save or delete before the name
// lists are read.
const Names kFactory{"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7"};

// Reads the current algorithm alone, so a preset loaded into another algorithm does not show here.
// The result is the physical value, on the knob's scale up to 100, not the control value from 0 to
// 1.
float Knob(CQVLPlugInDSP& e, long k = 2) {
  return static_cast<float>(e.currentAlgorithm->GetAudioParameter(kFirst + k)->GetPhysicalValue());
}

// Takes a control value: 0.33 here is read back by Knob as 33. The change goes through the engine
// by parameter index and leaves the current preset's stored values alone until a save.
void SetKnob(CQVLPlugInDSP& e, float control) {
  long count = 0;
  e.SetRTASParameter(kFirst + 2, control, nullptr, count);
}

TEST(EnginePrograms, FirstBuildListsTheFactoryPresetsWithBareNames) {
  CQVLTestEngine e;
  // The display names equal the bare names after the first build with a single algorithm; the
  // algorithm prefix appears once UpdatePresets has run, as checked at the end of the test.
  EXPECT_EQ(e.factoryPresetNames, kFactory);
  EXPECT_EQ(e.factoryPresetDisplayNames, kFactory);
  EXPECT_EQ(e.factoryPresetAlgorithms, Names(8, "TST"));
  EXPECT_TRUE(e.userPresetNames.empty());
  EXPECT_TRUE(e.userPresetDisplayNames.empty());
  EXPECT_TRUE(e.userPresetAlgorithms.empty());
  EXPECT_EQ(e.algorithmNames, Names{"TST"});
  EXPECT_EQ(e.presetOffsets, (std::vector<long>{0}));
  EXPECT_EQ(e.parameterOffsets, (std::vector<long>{kFirst}));
  // The end index is one past the last parameter: eight parameters starting at kFirst.
  EXPECT_EQ(e.parameterIndexEnd, kFirst + 8);
  EXPECT_EQ(e.presetCount, 8);
  EXPECT_EQ(e.GetPlugInProgram(), 0);
  // Compares pointers: the current preset is the very object the engine lists at number 0, not a
  // copy.
  EXPECT_EQ(e.currentAlgorithm->currentPreset, e.GetAudioPreset(0));

  e.UpdatePresets();
  Names display;
  for (const std::string& n : kFactory) display.push_back("TST : " + n);
  EXPECT_EQ(e.factoryPresetDisplayNames, display);
  EXPECT_EQ(e.factoryPresetNames, kFactory);
  EXPECT_EQ(e.presetCount, 8);
}

TEST(EnginePrograms, SelectingProgramsLoadsAndReappliesValues) {
  CQVLTestEngine e;
  e.SetPlugInProgram(3);
  EXPECT_EQ(e.GetPlugInProgram(), 3);
  EXPECT_EQ(e.currentAlgorithm->GetAudioParameter(kFirst + 1)->GetPhysicalValue(), 3.0);
  EXPECT_FLOAT_EQ(Knob(e), 30.0f);
  // Every parameter went through the virtual setter, in key order.
  std::vector<long> keys;
  for (long k = kFirst; k < kFirst + 8; ++k) keys.push_back(k);
  EXPECT_EQ(e.setCalls, keys);

  // Only -1 is ignored outright. A number past the end, 8 being the first one after the eight
  // presets, loads nothing but still sends the current values through the setter again.
  struct Case {
    long program;
    bool reapplies;
  } cases[] = {{-1, false}, {100, true}, {8, true}};
  for (const Case& c : cases) {
    e.setCalls.clear();
    // Changes the parameter directly, which records no setter call, so the count below comes from
    // SetPlugInProgram alone. The value 55 belongs to no factory preset, so a load would be
    // noticed.
    e.currentAlgorithm->GetAudioParameter(kFirst + 2)->SetControlValue(0.55);
    e.SetPlugInProgram(c.program);
    EXPECT_EQ(e.GetPlugInProgram(), 3) << c.program;
    EXPECT_FLOAT_EQ(Knob(e), 55.0f) << c.program << ": nothing loaded";
    EXPECT_EQ(e.setCalls.size(), c.reapplies ? 8u : 0u) << c.program;
  }
}

TEST(EnginePrograms, ReapplyingAPresetClampsThroughTheControlValue) {
  // A single preset whose knob value, 150, lies above the knob's top of 100.
  CQVLTestEngine e({{{"Hot", vgtest::ProductValues(1, 0, 150)}}});
  // The load stores 150 unclamped; the re-application through the control value gives 100.
  EXPECT_FLOAT_EQ(Knob(e), 150.0f);
  e.SetPlugInProgram(0);
  EXPECT_FLOAT_EQ(Knob(e), 100.0f);
}

TEST(EnginePrograms, SetProgramNeedsAFullSetOfValues) {
  CQVLTestEngine e;
  // One value out of eight: the whole set is turned down, so the knob stays at preset 0's value of
  // 0 instead of going to 90.
  std::map<long, float> partial{{kFirst + 2, 0.9f}};
  e.SetProgram(partial);
  EXPECT_FLOAT_EQ(Knob(e), 0.0f);
  std::map<long, float> full;
  // Multiples of 0.125 have exact float forms, from 0 to 0.875, so each control value can be read
  // back just as it was set, including that of the parameter whose presets hold whole steps.
  for (long k = 0; k < 8; ++k) full[kFirst + k] = 0.125f * k;
  e.SetProgram(full);
  for (long k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(e.GetPlugInParameter(kFirst + k), 0.125f * k);
}

TEST(EnginePrograms, HostPresetValuesAreTheFactoryPresetsControlValues) {
  CQVLTestEngine e;
  // Starts from program 2 so that the later check for program 4 shows a change made by the query
  // itself.
  e.SetPlugInProgram(2);
  // The query loads the preset and reads the parameters back, so it moves the engine's program.
  // Preset 4 has 4 on a scale up to 7, hence 4/7, and 40 on the knobs, hence 0.4.
  const std::map<long, float> v = e.getValuesForHostPreset(4);
  ASSERT_EQ(v.size(), 8u);
  EXPECT_FLOAT_EQ(v.at(kFirst), 1.0f);
  EXPECT_FLOAT_EQ(v.at(kFirst + 1), 4.0f / 7.0f);
  for (long k = 2; k < 8; ++k) EXPECT_FLOAT_EQ(v.at(kFirst + k), 0.4f);
  EXPECT_EQ(e.GetPlugInProgram(), 4) << "the loads are real";
  EXPECT_FLOAT_EQ(e.getValuesForHostPreset(5).at(kFirst), 0.0f);
  // Past the factory presets: the first algorithm's preset 0.
  EXPECT_FLOAT_EQ(e.getValuesForHostPreset(99).at(kFirst + 2), 0.0f);
}

TEST(EnginePrograms, SeveralAlgorithmsShareOneRangeOfProgramNumbers) {
  CQVLTestEngine e({FactoryPresets("A", 3), FactoryPresets("B", 2)});
  // Each offset is the program number of an algorithm's first preset: A has three presets, so B0
  // is program 3 and B1 is program 4.
  EXPECT_EQ(e.presetOffsets, (std::vector<long>{0, 3}));
  EXPECT_EQ(e.factoryPresetNames, (Names{"A0", "A1", "A2", "B0", "B1"}));
  // With two algorithms the prefix is there from the first build, unlike the single-algorithm
  // case. The algorithms are themselves called A0 and A1, so "A0 : A0" is algorithm A0 followed by
  // preset A0.
  EXPECT_EQ(e.factoryPresetDisplayNames, (Names{"A0 : A0", "A0 : A1", "A0 : A2", "A1 : B0", "A1 : B1"}));
  EXPECT_EQ(e.factoryPresetAlgorithms, (Names{"A0", "A0", "A0", "A1", "A1"}));
  EXPECT_EQ(e.algorithmNames, (Names{"A0", "A1"}));

  // The local number is the program minus the algorithm's offset and has no upper check: 9 gives 9
  // - 3 = 6 in the second algorithm, though that holds only two presets. Loading must cope with
  // such a number.
  struct ProgramCase {
    long program;
    long algorithm;  // -1: none
    long local;
  } programs[] = {{-1, -1, -1}, {0, 0, 0}, {2, 0, 2}, {3, 1, 0}, {4, 1, 1}, {9, 1, 6}};
  for (const ProgramCase& c : programs) {
    // A start value that no case expects, so the check also proves that the local number is
    // written when no algorithm is found.
    long local = -100;
    CQVLDSPAlgInterface* a = e.ResolvePresetIndex(c.program, local);
    EXPECT_EQ(a, c.algorithm < 0 ? nullptr : e.algorithms.at(c.algorithm)) << c.program;
    EXPECT_EQ(local, c.local) << c.program;
  }
  // Factory numbers fall back where program numbers do not: 5, the first past the five presets,
  // becomes preset 0 of the first algorithm, and -1 gives the first algorithm with local number -1
  // rather than a null pointer.
  struct FactoryCase {
    long number;
    long algorithm;
    long local;
  } factories[] = {{0, 0, 0}, {2, 0, 2}, {3, 1, 0}, {4, 1, 1}, {5, 0, 0}, {-1, 0, -1}};
  for (const FactoryCase& c : factories) {
    long local = -100;
    EXPECT_EQ(e.ResolveFactoryPresetIndex(c.number, local), e.algorithms.at(c.algorithm))
        << c.number;
    EXPECT_EQ(local, c.local) << c.number;
  }

  // Program 4 loads B1 into the second algorithm; the first stays current.
  e.SetPlugInProgram(4);
  EXPECT_EQ(e.algorithms.at(1)->currentPreset, e.algorithms.at(1)->GetAudioPreset(1L));
  EXPECT_EQ(e.currentAlgorithm, e.algorithms.at(0));
  // The reported program follows the current algorithm, so it stays at 0 although program 4 was
  // just loaded into the other one.
  EXPECT_EQ(e.GetPlugInProgram(), 0);

  // Host preset 4 is B1: the second algorithm's indices carry its values, the first's those of
  // its preset 0.
  const std::map<long, float> v = e.getValuesForHostPreset(4);
  // Both algorithms contribute eight values. The second one's start at kFirst + 8, so kFirst + 9
  // is its stepped parameter, 1 of 7 for B1, and kFirst + 10 is its knob at 10.
  ASSERT_EQ(v.size(), 16u);
  EXPECT_FLOAT_EQ(v.at(kFirst + 2), 0.0f);
  EXPECT_FLOAT_EQ(v.at(kFirst + 9), 1.0f / 7.0f);
  EXPECT_FLOAT_EQ(v.at(kFirst + 10), 0.1f);

  e.UpdatePresets();
  EXPECT_EQ(e.presetOffsets, (std::vector<long>{0, 3}));
  EXPECT_EQ(e.parameterOffsets, (std::vector<long>{kFirst, kFirst + 8}));
}

// Save-as, load by name, update, overwrite and delete, the way the adapters run the editor's
// messages, with the store in memory and with the product's file store in a temporary folder.
struct MemoryStoreKind {
  IQVLPresetStore* get() { return &store; }
  MemoryPresetStore store;
};

struct FileStoreKind {
  // The folder is declared before the store because members are built in that order and the store
  // needs the path. Destruction runs the other way, so the store goes before its folder does.
  FileStoreKind() : store(folder.path) {}
  IQVLPresetStore* get() { return &store; }
  presettest::TempFolder folder;
  CQVLXMLPresetStore store;
};

// Runs each flow once for each kind of store. The engines borrow the store through a raw pointer;
// it belongs to the fixture and so outlives the engines made in a test body.
template <class Kind>
class EngineStoreFlow : public ::testing::Test {
 protected:
  std::unique_ptr<CQVLTestEngine> NewEngine() {
    return std::make_unique<CQVLTestEngine>(std::vector<std::vector<vgtest::PresetEntry>>{FactoryPresets()},
                                            kind.get());
  }
  // The order matters: saving alone does not make the new preset current, so it is loaded by name
  // next, and UpdatePresets then rebuilds the name lists. With a duplicate name the load finds the
  // earlier preset.
  static void SaveAs(CQVLTestEngine& e, const std::string& name) {
    e.SavePresetToXML(name, false);
    e.currentAlgorithm->LoadAudioPreset(name);
    e.UpdatePresets();
  }
  // Overwrites the current preset whatever the name says; the name counts only when there is no
  // current preset.
  static void Save(CQVLTestEngine& e, const std::string& name) {
    e.SavePresetToXML(name, true);
    e.UpdatePresets();
  }
  static void Delete(CQVLTestEngine& e, const std::string& name) {
    e.DeletePresetFromXML(name);
    e.UpdatePresets();
  }
  // The user presets a fresh engine on the same store sees, with their first knob values.
  std::vector<std::pair<std::string, float>> Reloaded() {
    auto e = NewEngine();
    std::vector<std::pair<std::string, float>> out;
    // User presets are numbered after the built-in ones, so the walk starts at the built-in count.
    // Value 2 of a preset is the knob that SetKnob turns.
    for (long k = e->currentAlgorithm->GetNumBuiltInPresets(); k < e->GetNumPresets(); ++k)
      out.emplace_back(e->GetAudioPreset(k)->name, e->GetAudioPreset(k)->values.at(2));
    EXPECT_EQ(e->GetPlugInProgram(), 0);
    return out;
  }
  // One store for the whole test, shared by each engine that NewEngine returns; this is how a
  // later engine sees what an earlier one saved.
  Kind kind;
};

using StoreKinds = ::testing::Types<MemoryStoreKind, FileStoreKind>;
TYPED_TEST_SUITE(EngineStoreFlow, StoreKinds);

using Stored = std::vector<std::pair<std::string, float>>;

TYPED_TEST(EngineStoreFlow, SaveAsOverwriteDeleteAndReload) {
  auto engine = this->NewEngine();
  CQVLTestEngine& e = *engine;
  // The saved preset takes number 8, right after the eight factory presets, and stores the knob as
  // 33.
  SetKnob(e, 0.33f);
  this->SaveAs(e, "Mine");
  EXPECT_EQ(e.GetNumPresets(), 9);
  ASSERT_NE(e.GetAudioPreset(8), nullptr);
  EXPECT_EQ(e.GetAudioPreset(8)->name, "Mine");
  EXPECT_FALSE(e.GetAudioPreset(8)->builtIn);
  EXPECT_EQ(e.GetPlugInProgram(), 8);
  EXPECT_EQ(e.userPresetNames, Names{"Mine"});
  EXPECT_EQ(e.userPresetAlgorithms, Names{"TST"});
  EXPECT_EQ(e.userPresetDisplayNames, Names{"TST : Mine"});
  EXPECT_EQ(this->Reloaded(), (Stored{{"Mine", 33.0f}}));

  // Save with overwrite while "Mine" is current replaces its values; the name given is unused.
  SetKnob(e, 0.66f);
  this->Save(e, "ignored");
  EXPECT_EQ(e.GetNumPresets(), 9);
  EXPECT_FLOAT_EQ(e.GetAudioPreset(8)->values[2], 66.0f);
  EXPECT_EQ(this->Reloaded(), (Stored{{"Mine", 66.0f}}));
  {
    auto again = this->NewEngine();
    again->SetPlugInProgram(8);
    EXPECT_FLOAT_EQ(Knob(*again), 66.0f);
  }

  this->Delete(e, "Mine");
  EXPECT_EQ(e.GetNumPresets(), 8);
  // Deleting the current preset makes preset 0 current without loading it, which is why the knob
  // below still shows 66 and not 0.
  EXPECT_EQ(e.currentAlgorithm->currentPreset, e.GetAudioPreset(0));
  EXPECT_EQ(e.GetPlugInProgram(), 0);
  EXPECT_FLOAT_EQ(Knob(e), 66.0f) << "deleting loads no values";
  EXPECT_TRUE(e.userPresetNames.empty());
  EXPECT_TRUE(this->Reloaded().empty());
}

TYPED_TEST(EngineStoreFlow, DuplicatesRenumberingAndNamesNoPresetBears) {
  auto engine = this->NewEngine();
  CQVLTestEngine& e = *engine;
  // Keys after these steps: 8 is "Dup" with 10, 9 is "Dup" with 20, and 10 is "Last".
  SetKnob(e, 0.1f);
  this->SaveAs(e, "Dup");
  SetKnob(e, 0.2f);
  this->SaveAs(e, "Dup");
  this->SaveAs(e, "Last");
  EXPECT_EQ(e.userPresetNames, (Names{"Dup", "Dup", "Last"}));
  EXPECT_EQ(e.GetPlugInProgram(), 10);
  // Loading the second "Dup" by name after its save-as loaded the first one (values 10), so
  // "Last" was saved with those.
  EXPECT_EQ(this->Reloaded(), (Stored{{"Dup", 10.0f}, {"Dup", 20.0f}, {"Last", 10.0f}}));
  // The second "Dup" cannot be loaded by name: the lookup finds the lower key.
  e.currentAlgorithm->LoadAudioPreset("Dup");
  EXPECT_EQ(e.GetPlugInProgram(), 8);
  // Leaves the first "Dup" before it is deleted; were it still current, the program would fall
  // back to 0 and the renumbering from 10 to 9 could not be seen.
  e.SetPlugInProgram(10);

  this->Delete(e, "Dup");
  EXPECT_EQ(e.userPresetNames, (Names{"Dup", "Last"}));
  EXPECT_FLOAT_EQ(e.GetAudioPreset(8)->values[2], 20.0f) << "the first one went";
  EXPECT_EQ(e.GetPlugInProgram(), 9) << "the current preset moved down with its key";
  EXPECT_EQ(this->Reloaded(), (Stored{{"Dup", 20.0f}, {"Last", 10.0f}}));

  // An unknown name changes neither the lists, the current program nor the stored presets.
  this->Delete(e, "Nobody");
  EXPECT_EQ(e.userPresetNames, (Names{"Dup", "Last"}));
  EXPECT_EQ(e.GetPlugInProgram(), 9);
  EXPECT_EQ(this->Reloaded(), (Stored{{"Dup", 20.0f}, {"Last", 10.0f}}));
}

TYPED_TEST(EngineStoreFlow, SavingOverAFactoryPresetOrWithNoCurrentPreset) {
  auto engine = this->NewEngine();
  CQVLTestEngine& e = *engine;
  // Loads F2 with its knob at 20, then raises it to 90, so a replaced value can be told from the
  // factory one.
  e.SetPlugInProgram(2);
  SetKnob(e, 0.9f);
  this->Save(e, "whatever");
  // The engine does not refuse a factory preset: its values change in memory, and the store
  // keeps them as a user preset of that name, which a reload lists after the factory presets.
  EXPECT_EQ(e.GetNumPresets(), 8);
  EXPECT_FLOAT_EQ(e.GetAudioPreset(2)->values[2], 90.0f);
  EXPECT_EQ(this->Reloaded(), (Stored{{"F2", 90.0f}}));

  // With no current preset the given name makes a new user preset.
  e.currentAlgorithm->currentPreset = nullptr;
  EXPECT_EQ(e.GetPlugInProgram(), 8) << "no current preset: offset plus number of presets";
  this->Save(e, "Fresh");
  // The stored "F2" is missing from this list because this engine changed its factory preset in
  // place; a fresh engine lists both.
  EXPECT_EQ(e.userPresetNames, Names{"Fresh"});
  EXPECT_EQ(e.currentAlgorithm->currentPreset, nullptr) << "saving does not load";
  EXPECT_EQ(this->Reloaded(), (Stored{{"F2", 90.0f}, {"Fresh", 90.0f}}));
}

TYPED_TEST(EngineStoreFlow, DeletingAFactoryPresetRemovesItFromTheRunningEngineOnly) {
  auto engine = this->NewEngine();
  CQVLTestEngine& e = *engine;
  e.SetPlugInProgram(4);
  // F4 is current when it goes, so the program returns to 0. Factory presets are built anew for
  // each engine, so the deletion does not outlast this one.
  this->Delete(e, "F4");
  EXPECT_EQ(e.factoryPresetNames, (Names{"F0", "F1", "F2", "F3", "F5", "F6", "F7"}));
  EXPECT_EQ(e.GetPlugInProgram(), 0);
  auto fresh = this->NewEngine();
  EXPECT_EQ(fresh->factoryPresetNames, kFactory);
}

TYPED_TEST(EngineStoreFlow, AnyNameRoundTrips) {
  // The list includes the empty name, markup, control characters and bytes that are not valid
  // UTF-8. Since whole lists are compared, the order must survive as well as the bytes.
  const Names names{"", " ", "a\"quote\" & <b>", "<CQVLPreset>x</CQVLPreset>", "tab\there\nline",
                    presettest::AllBytes(), std::string("\xff\xfe\x80 bad utf-8")};
  {
    auto e = this->NewEngine();
    for (const std::string& n : names) this->SaveAs(*e, n);
    EXPECT_EQ(e->userPresetNames, names);
  }
  auto e = this->NewEngine();
  EXPECT_EQ(e->userPresetNames, names);
  // Each can be selected by its program number and deleted by its name.
  e->SetPlugInProgram(8 + 3);
  EXPECT_EQ(e->currentAlgorithm->currentPreset->name, names[3]);
  for (const std::string& n : names) this->Delete(*e, n);
  EXPECT_TRUE(e->userPresetNames.empty());
  EXPECT_TRUE(this->Reloaded().empty());
}

// What the engine asks of the store, call by call.
TEST(EnginePrograms, StoreCallsFollowTheOperations) {
  MemoryPresetStore store;
  CQVLTestEngine e({FactoryPresets()}, &store);
  // Building an engine asks the store for its presets once per algorithm, by the algorithm's name;
  // there is one here.
  EXPECT_EQ(store.calls, Names{"load TST"});
  e.SavePresetToXML("A", false);
  // Makes "A" current first, since saving did not. The overwrite then reaches the store as "A",
  // and after program 3 is selected as "F3"; "ignored" is passed on in neither case.
  e.SetPlugInProgram(8);
  e.SavePresetToXML("ignored", true);
  e.SetPlugInProgram(3);
  e.SavePresetToXML("ignored", true);
  // A name the engine does not hold is still handed to the store.
  e.DeletePresetFromXML("Nobody");
  e.DeletePresetFromXML("A");
  EXPECT_EQ(store.calls, (Names{"load TST", "save A", "overwrite A", "overwrite F3",
                                "delete Nobody", "delete A"}));
}

TEST(EnginePrograms, WithoutAStoreOrWithSavingDisabledNothingIsSaved) {
  MemoryPresetStore store;
  // A preset waiting in the store shows that disabled saving also turns off loading: "Old" must
  // not be listed.
  store.stored["TST"].push_back({"Old", vgtest::ProductValues(1, 1, 50)});
  struct Case {
    const char* what;
    IQVLPresetStore* store;
    bool saving;
  } cases[] = {{"no store", nullptr, true}, {"saving disabled", &store, false}};
  for (const Case& c : cases) {
    CQVLTestEngine e({FactoryPresets()}, c.store, c.saving);
    EXPECT_TRUE(e.userPresetNames.empty()) << c.what << ": nothing loaded";
    e.SetPlugInProgram(3);
    e.SavePresetToXML("F1", false);  // save-as under a factory name
    // Nothing was saved under "F1", so the load finds the factory preset of that name and the
    // program becomes 1.
    e.currentAlgorithm->LoadAudioPreset("F1");
    e.UpdatePresets();
    EXPECT_EQ(e.GetNumPresets(), 8) << c.what;
    EXPECT_EQ(e.GetPlugInProgram(), 1) << c.what << ": the existing preset of that name loads";
    e.SavePresetToXML("F1", true);
    e.DeletePresetFromXML("F1");
    EXPECT_EQ(e.GetNumPresets(), 8) << c.what;
    EXPECT_FLOAT_EQ(e.GetAudioPreset(1)->values[2], 10.0f) << c.what;
  }
  // Checked after both cases: with saving disabled the engine does not call the store at all, not
  // even to load or delete.
  EXPECT_TRUE(store.calls.empty());
}

TEST(EnginePrograms, StoredPresetsOfTheWrongLengthAreListedButNeverApplied) {
  MemoryPresetStore store;
  // Three values where the algorithm has eight parameters.
  store.stored["TST"].push_back({"Short", {1, 2, 3}});
  CQVLTestEngine e({FactoryPresets()}, &store);
  EXPECT_EQ(e.userPresetNames, Names{"Short"});
  // Program 5 puts the knob at 50 first, so that a refused load of program 8 can be seen: both the
  // program and the knob must stay as they were.
  e.SetPlugInProgram(5);
  e.SetPlugInProgram(8);
  EXPECT_EQ(e.GetPlugInProgram(), 5);
  EXPECT_FLOAT_EQ(Knob(e), 50.0f);
}

}  // namespace
