// The product's user-preset store over algorithms: loading after the factory presets, saving a
// factory preset, algorithms kept apart, value counts, the default store and its folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/CQVLPresetFile.h"
#include "engine/CQVLXMLPresetStore.h"
#include "tests/engine/PresetStoreTestSupport.h"
#include "tests/engine/QVLTestAlgorithm.h"

namespace {

using presettest::ScopedEnv;
using presettest::TempFolder;
using vgtest::CQVLTestAlgorithm;
using vgtest::PresetEntry;
using vgtest::ProductValues;

// No test of this binary may reach the user's real data folder: unless a test says otherwise,
// the default store works in a temporary folder of its own.
class IsolatedPresetFolder : public ::testing::Environment {
 public:
  // The last argument of setenv is 1 so that a value inherited from the shell is replaced.
  // googletest runs this before the first test, so a test that sets no folder of its own already
  // finds the variable pointing here.
  void SetUp() override {
    folder = std::make_unique<TempFolder>();
    setenv(CQVLXMLPresetStore::kFolderVariable, folder->path.c_str(), 1);
  }
  void TearDown() override {
    // The variable goes first, so that it does not still name the folder once the TempFolder
    // object is gone.
    unsetenv(CQVLXMLPresetStore::kFolderVariable);
    folder.reset();
  }

 private:
  std::unique_ptr<TempFolder> folder;
};
::testing::Environment* const kIsolatedPresetFolder =
    ::testing::AddGlobalTestEnvironment(new IsolatedPresetFolder);

// A new algorithm built from this list holds these two at keys 0 and 1, so the first user preset
// loaded lands at key 2.
const std::vector<PresetEntry> kFactory = {{"Clean", ProductValues(1, 0, 10)},
                                          {"Crunch", ProductValues(1, 3, 55)}};

// A copy of the parts of a preset that the tests compare, detached from the algorithm that owns
// the preset. Values are compared with plain float equality and no tolerance, so 33.3f has to come
// back from the file exactly.
struct Summary {
  std::string name;
  std::vector<float> values;
  bool builtIn;
  bool operator==(const Summary& o) const {
    return name == o.name && values == o.values && builtIn == o.builtIn;
  }
};

// googletest finds this by argument-dependent lookup when a comparison of summaries fails.
// PrintToString escapes unprintable bytes, so a name holding a NUL stays readable in the message.
std::ostream& operator<<(std::ostream& out, const Summary& s) {
  return out << "{" << testing::PrintToString(s.name) << ", " << s.values.size() << " values, "
             << (s.builtIn ? "built-in" : "user") << "}";
}

// The algorithm's presets in key order; keys must run 0, 1, 2, ...
std::vector<Summary> Presets(CQVLDSPAlgInterface& algorithm) {
  std::vector<Summary> list;
  long expectedKey = 0;
  for (const auto& entry : algorithm.presets) {
    // A gap is reported without stopping the walk: with keys 0, 1, 3 the last entry fails against
    // 2, and the list returned still has all three presets.
    EXPECT_EQ(entry.first, expectedKey++);
    list.push_back({entry.second->name, entry.second->values, entry.second->builtIn});
  }
  return list;
}

std::vector<Summary> FactorySummaries() {
  std::vector<Summary> list;
  for (const auto& p : kFactory) list.push_back({p.name, p.values, true});
  return list;
}

TEST(PresetStore, SavedPresetsLoadIntoAFreshAlgorithmAfterItsFactoryPresets) {
  TempFolder tmp;
  CQVLXMLPresetStore store(tmp.path);
  // The names are chosen to strain the file format: markup, a quote, a byte that is not UTF-8, and
  // an empty name. The explicit length 16 is what keeps the bytes after the first NUL: 12 for the
  // tag-like text, then NUL, 0xff, the quote, and the literal's own closing NUL.
  const std::vector<Summary> saved = {
      {"Mine", ProductValues(1, 2, 33.3f), false},
      {std::string("<CQVLPRESET>\0\xff\"", 16), ProductValues(0, 7, 100), false},
      {"", ProductValues(1, 5, -0.0f), false},
  };
  {
    // This algorithm is destroyed before the fresh one is built, so what the fresh one shows must
    // have come through the store.
    CQVLTestAlgorithm algorithm(kFactory);
    for (const Summary& s : saved) {
      CQVLAudioPreset preset(s.name, s.values, false);
      ASSERT_TRUE(store.SaveUserPreset(&preset, &algorithm, false));
    }
  }
  CQVLTestAlgorithm fresh(kFactory);
  EXPECT_TRUE(store.LoadUserPresets(&fresh));
  std::vector<Summary> expected = FactorySummaries();
  expected.insert(expected.end(), saved.begin(), saved.end());
  EXPECT_EQ(Presets(fresh), expected);
  // The three loaded presets raise the total to five, but the built-in count has to stay at the
  // two factory ones.
  EXPECT_EQ(fresh.GetNumBuiltInPresets(), 2);
  EXPECT_EQ(fresh.currentPreset, fresh.GetAudioPreset(0L)) << "loading selects nothing";
}

// "Save" while a factory preset is current hands the factory preset itself to the store, with
// the user's values: it is kept as a user preset of that name and the factory preset survives.
TEST(PresetStore, SavingOverAFactoryPresetKeepsItAsAUserPresetOfThatName) {
  TempFolder tmp;
  CQVLXMLPresetStore store(tmp.path);
  {
    CQVLTestAlgorithm algorithm(kFactory);
    CQVLAudioPreset* crunch = algorithm.GetAudioPreset("Crunch");
    // The first pass stores a user "Crunch" with 70. The second, again with true as last argument,
    // replaces it with 80 instead of adding another, which is why one user preset is expected
    // below.
    for (float knob : {70.0f, 80.0f}) {
      crunch->values = ProductValues(1, 3, knob);
      ASSERT_TRUE(store.SaveUserPreset(crunch, &algorithm, true));
    }
    EXPECT_TRUE(crunch->builtIn) << "the preset stays the algorithm's, unchanged by the store";
  }
  CQVLTestAlgorithm fresh(kFactory);
  EXPECT_TRUE(store.LoadUserPresets(&fresh));
  std::vector<Summary> expected = FactorySummaries();
  expected.push_back({"Crunch", ProductValues(1, 3, 80), false});
  EXPECT_EQ(Presets(fresh), expected);
}

// The engine removes the first preset of a name from the algorithm, then asks the store to
// delete the name. A factory name must not take the user's own preset of that name with it.
TEST(PresetStore, DeletesFollowWhatTheAlgorithmNoLongerHolds) {
  TempFolder tmp;
  CQVLXMLPresetStore store(tmp.path);
  {
    CQVLTestAlgorithm algorithm(kFactory);
    // Leaves "Twice" (1), "Twice" (2) and "Crunch" (3) in the file, in that order. With false as
    // last argument, a save under an existing name adds a second preset.
    for (float knob : {1.0f, 2.0f, 3.0f}) {
      CQVLAudioPreset preset(knob < 3 ? "Twice" : "Crunch", ProductValues(1, 0, knob), false);
      ASSERT_TRUE(store.SaveUserPreset(&preset, &algorithm, false));
    }
  }
  // Reads the folder into a new algorithm on each call, so the result shows what is stored and not
  // what the algorithm being edited still holds.
  auto reloaded = [&] {
    CQVLTestAlgorithm fresh(kFactory);
    EXPECT_TRUE(store.LoadUserPresets(&fresh));
    std::vector<std::string> names;
    for (const auto& entry : fresh.presets)
      names.push_back((entry.second->builtIn ? "factory " : "user ") + entry.second->name);
    return names;
  };
  CQVLTestAlgorithm algorithm(kFactory);
  ASSERT_TRUE(store.LoadUserPresets(&algorithm));
  struct Step {
    std::string name;
    std::vector<std::string> stored;  // what a fresh algorithm loads afterwards
  };
  // The algorithm starts with both the factory and the user "Crunch". The first delete takes the
  // factory one out of it; the user one is still held, so the file stays as it is. The second
  // takes the user one, and now the stored preset goes too. Each "Twice" removes a single preset,
  // and an unknown name succeeds without changing anything.
  const std::vector<Step> steps = {
      {"Crunch", {"factory Clean", "factory Crunch", "user Twice", "user Twice", "user Crunch"}},
      {"Crunch", {"factory Clean", "factory Crunch", "user Twice", "user Twice"}},
      {"Twice", {"factory Clean", "factory Crunch", "user Twice"}},
      {"Twice", {"factory Clean", "factory Crunch"}},
      {"Nobody", {"factory Clean", "factory Crunch"}},
  };
  for (const Step& step : steps) {
    // This has to come before the store call, because the store decides by what the algorithm
    // still holds at that moment.
    algorithm.DeleteAudioPreset(step.name);
    ASSERT_TRUE(store.DeleteUserPreset(step.name, &algorithm));
    EXPECT_EQ(reloaded(), step.stored) << "after deleting " << step.name;
  }
}

TEST(PresetStore, AlgorithmsAreToldApartByIdAndShortName) {
  TempFolder tmp;
  CQVLXMLPresetStore store(tmp.path);
  struct Alg {
    uint32_t id;
    const char* shortName;
  };
  // The first two share the id and the first and third share the short name, so a store matching
  // on only one of the two would mix them up.
  const std::vector<Alg> algs = {{QVLFourCharCode("test"), "TST"},
                                 {QVLFourCharCode("test"), "OTH"},
                                 {QVLFourCharCode("vgrs"), "TST"}};
  auto make = [](const Alg& a) {
    auto algorithm = std::make_unique<CQVLTestAlgorithm>(kFactory, a.shortName);
    algorithm->algorithmId = a.id;
    return algorithm;
  };
  for (size_t i = 0; i < algs.size(); ++i) {
    auto algorithm = make(algs[i]);
    // The index serves as the knob value, so a preset loaded into the wrong algorithm shows by its
    // values even though all the names are equal.
    CQVLAudioPreset same("Same", ProductValues(1, 0, float(i)), false);
    ASSERT_TRUE(store.SaveUserPreset(&same, algorithm.get(), false));
  }
  {
    // This algorithm has loaded no user presets, so it holds no "Same" and the stored one is
    // deleted.
    auto first = make(algs[0]);
    ASSERT_TRUE(store.DeleteUserPreset("Same", first.get()));
  }
  for (size_t i = 0; i < algs.size(); ++i) {
    SCOPED_TRACE(i);
    auto fresh = make(algs[i]);
    EXPECT_TRUE(store.LoadUserPresets(fresh.get()));
    std::vector<Summary> expected = FactorySummaries();
    if (i != 0) expected.push_back({"Same", ProductValues(1, 0, float(i)), false});
    EXPECT_EQ(Presets(*fresh), expected);
  }
}

TEST(PresetStore, StoredPresetsWithAnotherValueCountAreSkippedAndReported) {
  TempFolder tmp;
  CQVLTestAlgorithm algorithm(kFactory);
  CQVLPresetFile file(tmp.path);
  // Written through the file class directly, which accepts any number of values. The algorithm
  // takes 8, so 7, 9 and 0 are skipped while both presets named "8" load, duplicates included.
  for (size_t count : {7u, 8u, 9u, 0u, 8u}) {
    QVLStoredPreset stored;
    stored.algorithmId = algorithm.algorithmId;
    // Id and name must be the ones the store looks up for this algorithm, or the load would find
    // no presets at all.
    stored.algorithmName = algorithm.GetAlgorithmName(true);
    stored.name = std::to_string(count);
    stored.values.assign(count, 1.0f);
    ASSERT_TRUE(file.SavePreset(stored, false));
  }
  CQVLXMLPresetStore store(tmp.path);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store.LoadUserPresets(&algorithm));
  std::string report = testing::internal::GetCapturedStderr();
  // One line of report for each skipped preset: 7, 9 and 0.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3) << report;
  std::vector<Summary> expected = FactorySummaries();
  expected.push_back({"8", std::vector<float>(8, 1.0f), false});
  expected.push_back({"8", std::vector<float>(8, 1.0f), false});
  EXPECT_EQ(Presets(algorithm), expected);
}

TEST(PresetStore, ADamagedFileStillGivesWhatCanBeRead) {
  TempFolder tmp;
  CQVLXMLPresetStore store(tmp.path);
  {
    CQVLTestAlgorithm algorithm(kFactory);
    CQVLAudioPreset first("First", ProductValues(1, 1, 1), false);
    CQVLAudioPreset second("Second", ProductValues(1, 2, 2), false);
    ASSERT_TRUE(store.SaveUserPreset(&first, &algorithm, false));
    ASSERT_TRUE(store.SaveUserPreset(&second, &algorithm, false));
  }
  const std::string path = CQVLPresetFile(tmp.path).GetFilePath();
  std::string bytes = presettest::ReadFile(path);
  // Cuts the file 30 bytes after the start of the last preset element, which is inside "Second".
  // "First" is complete before the cut and must still load, although the load as a whole returns
  // false.
  presettest::WriteFile(path, bytes.substr(0, bytes.rfind("<preset") + 30));
  CQVLTestAlgorithm fresh(kFactory);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store.LoadUserPresets(&fresh));
  EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
  std::vector<Summary> expected = FactorySummaries();
  expected.push_back({"First", ProductValues(1, 1, 1), false});
  EXPECT_EQ(Presets(fresh), expected);
}

TEST(PresetStore, MissingArgumentsAreRefused) {
  TempFolder tmp;
  CQVLXMLPresetStore store(tmp.path);
  CQVLTestAlgorithm algorithm(kFactory);
  CQVLAudioPreset preset("p", ProductValues(1, 0, 0), false);
  EXPECT_FALSE(store.LoadUserPresets(nullptr));
  EXPECT_FALSE(store.DeleteUserPreset("p", nullptr));
  EXPECT_FALSE(store.SaveUserPreset(nullptr, &algorithm, false));
  EXPECT_FALSE(store.SaveUserPreset(&preset, nullptr, true));
  // A refused call must return before it touches the folder, so not even a lock file may appear.
  EXPECT_TRUE(tmp.Entries().empty());
}

TEST(PresetStoreDefault, IsOneStoreThatFollowsTheFolderSettingAtEveryCall) {
  IQVLPresetStore* store = QVLDefaultPresetStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(QVLDefaultPresetStore(), store);
  TempFolder a, b;
  {
    ScopedEnv env(CQVLXMLPresetStore::kFolderVariable, a.path);
    CQVLTestAlgorithm algorithm(kFactory);
    CQVLAudioPreset preset("In A", ProductValues(1, 0, 0), false);
    ASSERT_TRUE(store->SaveUserPreset(&preset, &algorithm, false));
  }
  // Folder b comes first, straight after the save into a. A store that had kept the earlier folder
  // would show 3 presets here instead of the 2 factory ones; switching back to a then gives 2 + 1
  // = 3.
  for (const TempFolder* folder : {&b, &a}) {
    ScopedEnv env(CQVLXMLPresetStore::kFolderVariable, folder->path);
    CQVLTestAlgorithm fresh(kFactory);
    EXPECT_TRUE(store->LoadUserPresets(&fresh));
    EXPECT_EQ(fresh.presets.size(), folder == &a ? 3u : 2u);
  }
  EXPECT_TRUE(b.Entries().empty()) << "loading creates nothing";
}

TEST(PresetStoreDefault, DataFolderComesFromTheEnvironment) {
#ifdef __APPLE__
  GTEST_SKIP() << "the expectations below are the Linux folders";
#endif
  const std::string product = "/Quorvale/Fret Forge/Velvet Grind";
  struct Case {
    const char* presetDir;  // null: unset
    const char* dataHome;
    const char* home;
    std::string expected;
  };
  // In order: the preset variable is used as it stands, without the product path; an empty one
  // counts as unset; a trailing slash on the data folder is not doubled; a relative, empty or
  // unset XDG_DATA_HOME falls back to .local/share under HOME.
  const std::vector<Case> cases = {
      {"/elsewhere/presets", "/data", "/home/u", "/elsewhere/presets"},
      {"", "/data", "/home/u", "/data" + product},
      {nullptr, "/data/", "/home/u", "/data/" + product.substr(1)},
      {nullptr, "relative/data", "/home/u", "/home/u/.local/share" + product},
      {nullptr, "", "/home/u", "/home/u/.local/share" + product},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share" + product},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedEnv dir(CQVLXMLPresetStore::kFolderVariable, c.presetDir ? c.presetDir : "");
    ScopedEnv data("XDG_DATA_HOME", c.dataHome ? c.dataHome : "");
    ScopedEnv home("HOME", c.home);
    // The guards above are given an empty string in place of null, so the unset cases need the
    // variable removed here; empty and unset are separate cases.
    if (!c.presetDir) unsetenv(CQVLXMLPresetStore::kFolderVariable);
    if (!c.dataHome) unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(CQVLXMLPresetStore::DefaultFolder(), c.expected);
    EXPECT_EQ(CQVLXMLPresetStore().GetFolder(), c.expected);
  }
  EXPECT_EQ(CQVLXMLPresetStore("/fixed").GetFolder(), "/fixed");
}

// Engines of one process share the default store from several threads at once.
TEST(PresetStoreConcurrency, EnginesOfOneProcessShareTheDefaultStore) {
  const int kThreads = 4, kEach = 25;
  TempFolder tmp;
  // Set before the threads start and left alone until they are joined, since changing the
  // environment while another thread reads it is a data race.
  ScopedEnv env(CQVLXMLPresetStore::kFolderVariable, tmp.path);
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so no lock is needed; the elements are read after the
  // joins. The element type matters: vector<bool> packs its elements together and would not allow
  // this.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop goes on changing t while the thread runs.
    threads.emplace_back([&failures, t] {
      CQVLTestAlgorithm algorithm(kFactory);
      IQVLPresetStore* store = QVLDefaultPresetStore();
      for (int i = 0; i < kEach; ++i) {
        CQVLAudioPreset preset(std::to_string(t) + "/" + std::to_string(i),
                               ProductValues(1, float(t), float(i)), false);
        if (!store->SaveUserPreset(&preset, &algorithm, false)) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  CQVLTestAlgorithm fresh(kFactory);
  EXPECT_TRUE(QVLDefaultPresetStore()->LoadUserPresets(&fresh));
  // 2 factory presets plus 4 * 25 saved ones make 102. It is an ASSERT because the loop below
  // relies on the keys up to that size.
  ASSERT_EQ(fresh.presets.size(), kFactory.size() + kThreads * kEach);
  std::vector<int> next(kThreads, 0);  // each thread's presets keep their order
  // Threads may interleave in any way, but each one's presets must appear in the order saved:
  // "2/0", "0/0", "2/1" passes, while "2/1" ahead of "2/0" fails. Together with the total above,
  // this shows that no preset was lost or stored twice.
  for (size_t key = kFactory.size(); key < fresh.presets.size(); ++key) {
    const CQVLAudioPreset* p = fresh.GetAudioPreset(static_cast<long>(key));
    int t = std::stoi(p->name.substr(0, p->name.find('/')));
    // The number was parsed from a stored name, so it is checked before it indexes next.
    ASSERT_TRUE(t >= 0 && t < kThreads);
    EXPECT_EQ(p->name, std::to_string(t) + "/" + std::to_string(next[t]));
    EXPECT_EQ(p->values, ProductValues(1, float(t), float(next[t])));
    ++next[t];
  }
}

}  // namespace
