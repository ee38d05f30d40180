// The algorithm base: parameters and presets by key, loading, adding, deleting with
// renumbering, cursors, names, tap tempo and the hand-off flags.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "QVLTestAlgorithm.h"
#include "engine/CQVLDSPAlgInterface.h"
#include "platform/corefoundation/CSTickCount.h"

namespace {

using vgtest::kFirst;

// An algorithm with no parameters or presets but those a test gives it.
class BareAlgorithm : public CQVLDSPAlgInterface {
 public:
  BareAlgorithm() : CQVLDSPAlgInterface(44100.0, 64) {}
  // The map holds raw pointers, so a key must be new: assigning to a used one would drop the
  // earlier parameter without deleting it. The algorithm passes itself as the owner, whose flag a
  // write to the parameter raises.
  void AddLinear(long key, const std::string& name, double min, double max) {
    parameters[key] = new CQVLAudioParameter(this, name, std::string("x"), min, max, 0.0, min,
                                             kQVLParamType_Linear, false, 0, false);
  }
  using CQVLDSPAlgInterface::ProcessReplacing;
  // Overriding one overload hides the base's others of the same name. The using line above keeps
  // the seven-argument form callable on this class.
  void ProcessReplacing(float**, float**, float*, float*, long frames) override {
    lastFrames = frames;
  }
  void Init(bool) override {}
  void Suspend() override {}
  std::string ParRelations(long, float) override { return "x"; }
  // Starts at -1 so that a call with no frames differs from no call at all.
  long lastFrames = -1;
};

// The third value is ten times the preset's index, so the parameter at kFirst + 2 tells which
// preset was loaded: P1 leaves 10 there.
std::vector<vgtest::PresetEntry> Presets(int n) {
  std::vector<vgtest::PresetEntry> out;
  for (int i = 0; i < n; ++i)
    out.push_back({"P" + std::to_string(i), vgtest::ProductValues(1.0f, 0.0f, 10.0f * i)});
  return out;
}

// Reads the names and checks the numbering on the way, so a test that compares names also proves
// the keys gapless. It uses EXPECT because ASSERT is not allowed in a function that returns a
// value.
std::vector<std::string> PresetNamesInKeyOrder(CQVLDSPAlgInterface& a) {
  std::vector<std::string> names;
  long expectedKey = 0;
  for (auto& entry : a.presets) {
    EXPECT_EQ(entry.first, expectedKey++) << "keys must run 0, 1, 2, ... without gaps";
    names.push_back(entry.second->name);
  }
  return names;
}

TEST(AlgorithmBase, FreshBaseHoldsTheDocumentedDefaults) {
  BareAlgorithm a;
  EXPECT_EQ(a.algorithmId, 0x71766c31u);  // 'q' 'v' 'l' '1'
  EXPECT_EQ(a.blockSize.load(), 64u);
  EXPECT_EQ(a.sampleRate.load(), 44100.0);
  EXPECT_FALSE(a.bypass.load());
  EXPECT_EQ(a.currentPreset, nullptr);
  EXPECT_EQ(a.tempo.load(), 120.0);
  EXPECT_FALSE(a.paramsChanged.load());
  EXPECT_FALSE(a.setupChanged.load());
  EXPECT_EQ(a.GetAlgorithmName(true), "DSP");
  EXPECT_EQ(a.GetAlgorithmName(false), "Quorvale Audio Plug-In");
  EXPECT_EQ(a.GetTiming(), 0.0f);
  EXPECT_EQ(a.tapTicks, 0);
  EXPECT_EQ(a.lastInputMeters, nullptr);
  EXPECT_EQ(a.getNumOutputs(), 2);
  EXPECT_EQ(a.setIOSetup(1, 1), 0);
  long key = 77;
  // With no parameters the walk ends at once and must leave the caller's key alone; 77 is just a
  // marker.
  EXPECT_EQ(a.GetNextParameter(key), nullptr);
  EXPECT_EQ(key, 77);
  a.SetTiming(0.25f);
  EXPECT_EQ(a.GetTiming(), 0.25f);
}

TEST(AlgorithmBase, DeletingThroughTheBaseDestroysTheConcreteAlgorithm) {
  int destroyed = 0;
  // The pointer is of the base type, so the concrete destructor, which reports through the
  // counter, runs only because the base's is virtual.
  std::unique_ptr<CQVLDSPAlgInterface> a(new vgtest::CQVLTestAlgorithm(Presets(3), "T", &destroyed));
  a.reset();
  EXPECT_EQ(destroyed, 1);  // parameters and presets are checked by the leak sanitizer
}

TEST(AlgorithmBase, SevenArgumentProcessingCallsTheFiveArgumentFormAndAppendsNothing) {
  BareAlgorithm a;
  // The list is filled with a marker so that a write would show even if the count stayed at 0.
  long list[4] = {-7, -7, -7, -7};
  long count = 0;
  a.ProcessReplacing(nullptr, nullptr, nullptr, nullptr, 33, list, count);
  EXPECT_EQ(a.lastFrames, 33);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list[0], -7);
}

TEST(AlgorithmBase, ParameterLookupAndControlWrites) {
  vgtest::CQVLTestAlgorithm a;
  EXPECT_NE(a.GetAudioParameter(kFirst), nullptr);
  // The eight parameters have the keys kFirst to kFirst + 7; these two checks lie just outside
  // either end.
  EXPECT_EQ(a.GetAudioParameter(kFirst - 1), nullptr);
  EXPECT_EQ(a.GetAudioParameter(kFirst + 8), nullptr);

  // This parameter runs from 0 to 100, so a control value of 0.25 becomes a physical value of 25.
  a.SetParameterControlValue(kFirst + 2, 0.25);
  EXPECT_TRUE(a.TakeParamsChanged());
  EXPECT_FALSE(a.TakeParamsChanged()) << "taking the flag lowers it";
  EXPECT_DOUBLE_EQ(a.GetAudioParameter(kFirst + 2)->GetPhysicalValue(), 25.0);

  a.SetParameterControlValue(kFirst + 20, 0.9);  // no such key: only the flag
  EXPECT_TRUE(a.TakeParamsChanged());
  EXPECT_DOUBLE_EQ(a.GetAudioParameter(kFirst + 2)->GetPhysicalValue(), 25.0);

  // Every parameter write raises the owner's flag, because the algorithm is the owner.
  a.GetAudioParameter(kFirst + 3)->SetPhysicalValue(50.0);
  EXPECT_TRUE(a.TakeParamsChanged());
}

TEST(AlgorithmBase, FindParameterByNameIsExactAndFirstInKeyOrder) {
  // The keys are added out of order on purpose. The search goes by key, 2, 5, 9, so "Gain" is
  // found at 5 and not at 9.
  BareAlgorithm a;
  a.AddLinear(5, "Gain", 0, 1);
  a.AddLinear(2, "Level", 0, 1);
  a.AddLinear(9, "Gain", 0, 1);
  struct Case {
    const char* name;
    long expectedKey;  // -1: not found, key untouched
  } cases[] = {{"Gain", 5}, {"Level", 2}, {"gain", -1}, {"Gain ", -1}, {"", -1}};
  for (const Case& c : cases) {
    long key = -1;
    CQVLAudioParameter* p = a.FindParameterByName(c.name, key);
    EXPECT_EQ(key, c.expectedKey) << c.name;
    EXPECT_EQ(p, c.expectedKey < 0 ? nullptr : a.parameters.at(c.expectedKey)) << c.name;
  }
}

TEST(AlgorithmBase, WalkVisitsTheKeysInOrderAndStopsWithTheLastKey) {
  vgtest::CQVLTestAlgorithm a;
  // The cursor lives in the algorithm and not in the key, so a walk has to begin with a reset.
  // After the last parameter each further call gives null until the next reset.
  a.ResetCursors();
  std::vector<long> keys;
  long key = -1;
  while (CQVLAudioParameter* p = a.GetNextParameter(key)) {
    EXPECT_EQ(p, a.parameters.at(key));
    keys.push_back(key);
  }
  std::vector<long> expected;
  for (long k = kFirst; k < kFirst + 8; ++k) expected.push_back(k);
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(key, kFirst + 7) << "the final null leaves the key at the last one";
  EXPECT_EQ(a.GetNextParameter(key), nullptr);
  a.ResetCursors();
  EXPECT_NE(a.GetNextParameter(key), nullptr);
  EXPECT_EQ(key, kFirst);
}

TEST(AlgorithmBase, LoadingAppliesPhysicalValuesInKeyOrderUnclamped) {
  vgtest::CQVLTestAlgorithm a(Presets(2));
  // Values are matched to parameters by key order, so 150 goes to kFirst + 2. That is above the
  // parameter's top of 100: the physical value is kept as 150, while the control value stops at 1.
  a.AddAudioPreset(new CQVLAudioPreset("Loud", {0.0f, 7.0f, 150.0f, 1, 2, 3, 4, 5}, false));
  a.LoadAudioPreset("Loud");
  EXPECT_TRUE(a.TakeParamsChanged());
  EXPECT_EQ(a.currentPreset, a.GetAudioPreset(2));
  const CQVLAudioParameter* knob = a.GetAudioParameter(kFirst + 2);
  EXPECT_EQ(knob->physValue.load(), 150.0);
  EXPECT_EQ(knob->controlValue.load(), 1.0);
  EXPECT_EQ(a.GetAudioParameter(kFirst + 1)->GetPhysicalValue(), 7.0);
  EXPECT_EQ(a.GetAudioParameter(kFirst + 7)->GetPhysicalValue(), 5.0);
  a.LoadAudioPreset(1L);
  EXPECT_EQ(a.currentPreset, a.GetAudioPreset(1));
  EXPECT_EQ(knob->GetPhysicalValue(), 10.0);
}

TEST(AlgorithmBase, PresetsThatCannotBeAppliedChangeNothing) {
  vgtest::CQVLTestAlgorithm a(Presets(2));
  a.LoadAudioPreset(1L);
  CQVLAudioPreset* before = a.currentPreset;
  // There are eight parameters, and a preset loads only with exactly eight values. These two take
  // the keys 2 and 3, which makes 4 the first unknown key below.
  a.AddAudioPreset(new CQVLAudioPreset("Seven", {0, 1, 2, 3, 4, 5, 6}, false));
  a.AddAudioPreset(new CQVLAudioPreset("Nine", {0, 1, 2, 3, 4, 5, 6, 7, 8}, false));
  // Clears the flag left by the load above, so a raised flag in the loop can come only from the
  // case being run.
  a.TakeParamsChanged();
  struct Load {
    const char* what;
    std::function<void()> run;
  } loads[] = {{"seven values", [&] { a.LoadAudioPreset("Seven"); }},
               {"nine values", [&] { a.LoadAudioPreset(3L); }},
               {"unknown key", [&] { a.LoadAudioPreset(4L); }},
               {"negative key", [&] { a.LoadAudioPreset(-1L); }},
               {"unknown name", [&] { a.LoadAudioPreset("seven"); }}};
  for (const Load& l : loads) {
    l.run();
    EXPECT_EQ(a.currentPreset, before) << l.what;
    EXPECT_EQ(a.GetAudioParameter(kFirst + 2)->GetPhysicalValue(), 10.0) << l.what;
    EXPECT_FALSE(a.TakeParamsChanged()) << l.what;
  }
}

TEST(AlgorithmBase, AddingAppendsAfterTheLastKey) {
  vgtest::CQVLTestAlgorithm empty;
  // A preset without values may be added; the number of values matters only when it is loaded.
  empty.AddAudioPreset(new CQVLAudioPreset("A", {}, false));
  EXPECT_EQ(empty.GetAudioPreset(0L)->name, "A");

  vgtest::CQVLTestAlgorithm eight(Presets(8));
  eight.AddAudioPreset(new CQVLAudioPreset("B", {}, false));
  EXPECT_EQ(eight.GetAudioPreset(8L)->name, "B");
  // The added preset is not marked as built in, so this count stays at 8 while the map grows to
  // nine.
  EXPECT_EQ(eight.GetNumBuiltInPresets(), 8);
  EXPECT_EQ(eight.presets.size(), 9u);
}

TEST(AlgorithmBase, PresetLookupByNameFindsTheLowerKey) {
  vgtest::CQVLTestAlgorithm a(Presets(2));
  // This second "P1" gets key 2, so the lookup by name has to stop at key 1.
  a.AddAudioPreset(new CQVLAudioPreset("P1", vgtest::ProductValues(1, 0, 99), false));
  EXPECT_EQ(a.GetAudioPreset("P1"), a.GetAudioPreset(1L));
  EXPECT_EQ(a.GetAudioPreset("p1"), nullptr);
  EXPECT_EQ(a.GetAudioPreset(std::string()), nullptr);
}

// Deleting: which preset goes, how the rest are renumbered, and where the current preset ends.
struct DeleteCase {
  const char* what;
  std::vector<std::string> names;  // presets at keys 0, 1, ...
  int current;                     // key of the current preset, -1 for none
  std::string deleted;
  std::vector<std::string> expectedNames;
  int expectedCurrentKey;  // -1: no current preset afterwards
  int expectedCurrentWasKey;  // the object that is current afterwards held this key before
};

// GoogleTest finds this by the argument's type and prints the description when a case fails, not
// the bytes of the struct.
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.what; }

class AlgorithmBaseDelete : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(AlgorithmBaseDelete, RemovesRenumbersAndMovesTheCurrentPreset) {
  const DeleteCase& c = GetParam();
  vgtest::CQVLTestAlgorithm a;
  for (size_t i = 0; i < c.names.size(); ++i)
    a.AddAudioPreset(new CQVLAudioPreset(c.names[i], vgtest::ProductValues(1, 0, float(i)), i < 8));
  // The pointer is set directly and nothing is loaded, so the parameters keep their values
  // whichever preset is current.
  a.currentPreset = c.current < 0 ? nullptr : a.GetAudioPreset(long(c.current));
  // The objects by their old keys. Deleting renumbers the map, so these pointers are the way to
  // tell whether the same object is still current under a new key. The one that was deleted must
  // not be used through this list.
  std::vector<CQVLAudioPreset*> before;
  for (auto& e : a.presets) before.push_back(e.second);
  a.TakeParamsChanged();

  a.DeleteAudioPreset(c.deleted);

  EXPECT_EQ(PresetNamesInKeyOrder(a), c.expectedNames);
  if (c.expectedCurrentKey < 0) {
    EXPECT_EQ(a.currentPreset, nullptr);
  } else {
    EXPECT_EQ(a.currentPreset, a.GetAudioPreset(long(c.expectedCurrentKey)));
    EXPECT_EQ(a.currentPreset, before.at(size_t(c.expectedCurrentWasKey)));
  }
  EXPECT_FALSE(a.TakeParamsChanged()) << "deleting loads no values";
}

std::vector<std::string> Names(const std::vector<int>& ids) {
  std::vector<std::string> out;
  for (int i : ids) out.push_back("P" + std::to_string(i));
  return out;
}

// Two outcomes are easy to miss. If P3 goes while key 9 is current, the keys 4 to 9 move down to 3
// to 8, and the current preset is the same object at key 8. The fallback goes by name: with two
// "Dup" presets the one at key 1 is removed, but the current one at key 3 bears that name too, so
// key 0 becomes current. If the removed preset was itself at key 0, none is current, although
// another preset takes that key.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlgorithmBaseDelete,
    ::testing::Values(
        DeleteCase{"current user preset 8 of 10", Names({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 8, "P8",
                   Names({0, 1, 2, 3, 4, 5, 6, 7, 9}), 0, 0},
        DeleteCase{"a preset before the current one", Names({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 9,
                   "P3", Names({0, 1, 2, 4, 5, 6, 7, 8, 9}), 8, 9},
        DeleteCase{"a preset after the current one", Names({0, 1, 2, 3}), 1, "P3",
                   Names({0, 1, 2}), 1, 1},
        DeleteCase{"two alike: the lower key goes", {"A", "Dup", "B", "Dup", "C"}, 4, "Dup",
                   {"A", "B", "Dup", "C"}, 3, 4},
        DeleteCase{"two alike, the other one current: falls back to key 0",
                   {"A", "Dup", "B", "Dup"}, 3, "Dup", {"A", "B", "Dup"}, 0, 0},
        DeleteCase{"no preset bears the name", Names({0, 1, 2}), 2, "P7", Names({0, 1, 2}), 2, 2},
        DeleteCase{"current preset at key 0 removed: none is current", Names({0, 1, 2}), 0, "P0",
                   Names({1, 2}), -1, -1},
        DeleteCase{"no current preset", Names({0, 1, 2}), -1, "P1", Names({0, 2}), -1, -1},
        DeleteCase{"built-in presets are not protected", Names({0, 1}), 1, "P0", Names({1}), 0,
                   1},
        DeleteCase{"empty map", {}, -1, "P0", {}, -1, -1}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, and the
      // descriptions have spaces, so the index is used.
      return "Case" + std::to_string(info.index);
    });

TEST(AlgorithmBase, DeletedPresetsLeaveAddingAndWalkingConsistent) {
  vgtest::CQVLTestAlgorithm a(Presets(3));
  a.DeleteAudioPreset("P1");
  // P2 has moved down to key 1, so the new preset must get key 2; a key taken from the old count
  // would leave a gap.
  a.AddAudioPreset(new CQVLAudioPreset("New", {}, false));
  EXPECT_EQ(PresetNamesInKeyOrder(a), (std::vector<std::string>{"P0", "P2", "New"}));
  a.ResetCursors();
  // Erasing a map entry makes an iterator to it invalid, so the reset has to set the cursor to the
  // map's present start.
  EXPECT_EQ(a.presetCursor, a.presets.begin());
}

// A clock the test moves by hand.
UInt32 gFakeTicks = 0;
UInt32 FakeTicks() { return gFakeTicks; }

// Puts the hand-moved clock in place and gives the former source back in the destructor, so the
// system clock returns even when a failed ASSERT ends the test early.
struct FakeClock {
  FakeClock() : previous(QVLSetTickCountSource(&FakeTicks)) {}
  ~FakeClock() { QVLSetTickCountSource(previous); }
  QVLTickCountSource previous;
};

TEST(AlgorithmBase, TapTempoMeasuresBeatsFromTwoTaps) {
  FakeClock clock;
  BareAlgorithm a;
  a.AddLinear(0, "Tempo", 0, 1000);
  a.AddLinear(1, "Rate", 0, 100);
  // The timing tells which tap comes next: when it is not 0 a tap starts a measurement, and when
  // it is 0 a tap ends one. Setting 0.5 makes the next tap a first one.
  a.SetTiming(0.5f);
  gFakeTicks = 100000;
  a.ComputeTapTempo();
  EXPECT_EQ(a.GetTiming(), 0.0f);
  EXPECT_EQ(a.tapTicks, 100000);
  EXPECT_TRUE(a.TakeParamsChanged());
  // At 60 ticks a second, 30 ticks are 0.5 s, which gives 60 / 0.5 = 120 for "Tempo" and 1 / 0.5 =
  // 2 for "Rate".
  gFakeTicks += 30;  // half a second
  a.ComputeTapTempo();
  EXPECT_EQ(a.GetTiming(), 0.5f);
  EXPECT_EQ(a.tapTicks, 0);
  EXPECT_TRUE(a.TakeParamsChanged());
  EXPECT_DOUBLE_EQ(a.GetAudioParameter(0)->GetPhysicalValue(), 120.0);
  EXPECT_DOUBLE_EQ(a.GetAudioParameter(1)->GetPhysicalValue(), 2.0);

  // A quarter of a second: 240 beats per minute, 4 per second.
  gFakeTicks = 5000;
  a.ComputeTapTempo();
  // The timing left from before is not 0, so the tap at 5000 started a new measurement. The 15
  // ticks since then are 0.25 s.
  gFakeTicks = 5015;
  a.ComputeTapTempo();
  EXPECT_DOUBLE_EQ(a.GetAudioParameter(0)->GetPhysicalValue(), 240.0);
  EXPECT_DOUBLE_EQ(a.GetAudioParameter(1)->GetPhysicalValue(), 4.0);
}

TEST(AlgorithmBase, TapTempoWithoutTempoParametersOnlyRaisesTheFlag) {
  FakeClock clock;
  vgtest::CQVLTestAlgorithm a(Presets(1));
  const double knob = a.GetAudioParameter(kFirst + 2)->GetPhysicalValue();
  gFakeTicks = 600;
  a.ComputeTapTempo();  // timing starts at 0: this tap ends a measurement
  // From a start at tick 0, 600 ticks are ten seconds, yet the timing reads 0.5: so long a gap
  // does not become the timing as it stands.
  EXPECT_EQ(a.GetTiming(), 0.5f);
  EXPECT_TRUE(a.TakeParamsChanged());
  EXPECT_EQ(a.GetAudioParameter(kFirst + 2)->GetPhysicalValue(), knob);
}

TEST(AlgorithmBase, TickCountInMilliseconds) {
  FakeClock clock;
  // The result is a signed 32-bit number, so it no longer fits once the count passes about 128.8
  // million ticks, some 24.8 days. The last case shows such a wrapped, negative value.
  struct Case {
    uint32_t ticks;
    int32_t ms;
  } cases[] = {
      {0, 0},
      {1, 16},     // 16.67 truncated
      {59, 983},   // 983.33
      {60, 1000},
      {90, 1500},
      // 2^32 - 1 ticks become 2^32 in single precision; 2^32 * 1000 / 60 rounds to the float
      // 8738133 * 8192 = 71582785536, which wraps to 2863308800 - 2^32 in 32 bits.
      {4294967295u, -1431658496},
  };
  for (const Case& c : cases) {
    gFakeTicks = c.ticks;
    EXPECT_EQ(GetTickCountMiliSeconds(), c.ms) << c.ticks;
  }
}

TEST(AlgorithmBase, SystemTickCountRunsAtSixtyPerSecond) {
  const int32_t a = GetTickCountMiliSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  const int32_t b = GetTickCountMiliSeconds();
  EXPECT_GE(b - a, 100);  // at least 6 ticks of 16.7 ms
  // The upper limit is wide so that a late wake-up does not fail the test, but it still catches a
  // reading in the wrong unit.
  EXPECT_LT(b - a, 1000);
}

TEST(AlgorithmBase, SetupAndBypassHandOff) {
  BareAlgorithm a;
  a.sampleRate.store(96000.0, std::memory_order_relaxed);
  // The rate is stored before the flag is raised, so whoever takes the flag finds the new value.
  // The other order would let a taker on another thread read the old rate and lower the flag.
  a.RaiseSetupChanged();
  EXPECT_TRUE(a.TakeSetupChanged());
  EXPECT_EQ(a.sampleRate.load(), 96000.0);
  EXPECT_FALSE(a.TakeSetupChanged());
  a.SetBypass(true);
  EXPECT_TRUE(a.IsBypassed());
  a.SetBypass(false);
  EXPECT_FALSE(a.IsBypassed());
}

}  // namespace
