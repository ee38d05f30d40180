// The user-preset file under several writers: processes killed mid-save, processes and threads
// saving and deleting at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/CQVLPresetFile.h"
#include "tests/engine/PresetStoreTestSupport.h"

namespace {

using presettest::TempFolder;

constexpr uint32_t kAlgId = 0x76677273;
const std::string kAlgName = "Velvet Grind";

QVLStoredPreset Preset(const std::string& name, float value) {
  QVLStoredPreset preset;
  preset.algorithmId = kAlgId;
  preset.algorithmName = kAlgName;
  preset.name = name;
  preset.values.assign(8, value);
  return preset;
}

std::vector<std::string> StoredNames(const std::string& folder, bool* complete = nullptr) {
  std::vector<QVLStoredPreset> presets;
  bool ok = CQVLPresetFile(folder).ReadPresets(kAlgId, kAlgName, presets);
  if (complete) *complete = ok;
  std::vector<std::string> names;
  for (const auto& p : presets) names.push_back(p.name);
  return names;
}

std::string Name(const std::string& prefix, int i) { return prefix + "-" + std::to_string(i); }

bool ReadInt(int fd, int& value) {
  size_t got = 0;
  char* bytes = reinterpret_cast<char*>(&value);
  while (got < sizeof value) {
    ssize_t n = ::read(fd, bytes + got, sizeof value - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// A child saves "<prefix>-0", "<prefix>-1", ... without end and reports each index on the pipe
// once its save has returned; the parent kills it at a random moment. Every reported preset must
// be in a readable file, in order; only the one save that finished unreported may follow them.
TEST(PresetFileProcesses, AWriterKilledAtAnyMomentLosesNoConfirmedPreset) {
  TempFolder tmp;
  {
    // Ballast, so that each save writes a file large enough to be caught in the middle.
    CQVLPresetFile file(tmp.path);
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(file.SavePreset(Preset(Name("ballast", i), 0.5f), false));
  }
  std::vector<std::string> expected = StoredNames(tmp.path);
  std::mt19937 random(2024);
  for (int round = 0; round < 10; ++round) {
    const std::string prefix = "round" + std::to_string(round);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      CQVLPresetFile file(tmp.path);
      for (int i = 0;; ++i) {
        if (!file.SavePreset(Preset(Name(prefix, i), float(i)), false)) ::_exit(1);
        if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(2);
      }
    }
    ::close(fds[1]);
    const int before = 3 + static_cast<int>(random() % 10);
    int index = -1, confirmed = -1;
    while (confirmed + 1 < before && ReadInt(fds[0], index)) confirmed = index;
    ::usleep(static_cast<useconds_t>(random() % 4000));
    ::kill(child, SIGKILL);
    while (ReadInt(fds[0], index)) confirmed = index;
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself";

    for (int i = 0; i <= confirmed; ++i) expected.push_back(Name(prefix, i));
    bool complete = false;
    std::vector<std::string> stored = StoredNames(tmp.path, &complete);
    ASSERT_TRUE(complete) << "round " << round;
    std::vector<std::string> unreported = expected;
    unreported.push_back(Name(prefix, confirmed + 1));
    ASSERT_TRUE(stored == expected || stored == unreported)
        << "round " << round << ": " << stored.size() << " stored, " << expected.size()
        << " confirmed";
    expected = stored;
  }
  // The last writer killed may have left its temporary; the next save removes it.
  int temporaries = 0;
  for (const std::string& entry : tmp.Entries()) {
    const bool temporary = entry.rfind("UserPresets.tmp-", 0) == 0;
    temporaries += temporary ? 1 : 0;
    EXPECT_TRUE(entry == "UserPresets.xml" || entry == "UserPresets.lock" || temporary) << entry;
  }
  EXPECT_LE(temporaries, 1);
}

// Two processes start together on one folder and save (and delete) their own presets.
struct Race {
  const char* what;
  bool secondDeletesEveryOther;  // deletes each even preset once the next one is saved
};

void PrintTo(const Race& race, std::ostream* out) { *out << race.what; }

class PresetFileProcessRace : public ::testing::TestWithParam<Race> {};

TEST_P(PresetFileProcessRace, TwoProcessesChangingAtOnceLoseNothing) {
  const Race race = GetParam();
  const int kEach = 100;
  TempFolder tmp;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  pid_t children[2];
  for (int k = 0; k < 2; ++k) {
    children[k] = ::fork();
    ASSERT_GE(children[k], 0);
    if (children[k] == 0) {
      ::close(start[1]);
      char go;
      if (::read(start[0], &go, 1) != 0) ::_exit(3);  // released when the parent closes the pipe
      CQVLPresetFile file(tmp.path);
      const std::string prefix = "process" + std::to_string(k);
      for (int i = 0; i < kEach; ++i) {
        if (!file.SavePreset(Preset(Name(prefix, i), float(i)), false)) ::_exit(1);
        if (k == 1 && race.secondDeletesEveryOther && i % 2 == 1 &&
            !file.DeletePreset(kAlgId, kAlgName, Name(prefix, i - 1)))
          ::_exit(2);
      }
      ::_exit(0);
    }
  }
  ::close(start[0]);
  ::close(start[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  bool complete = false;
  std::vector<std::string> stored = StoredNames(tmp.path, &complete);
  EXPECT_TRUE(complete);
  std::vector<std::string> first, second;
  for (const auto& name : stored) (name.rfind("process0", 0) == 0 ? first : second).push_back(name);
  std::vector<std::string> expectedFirst, expectedSecond;
  for (int i = 0; i < kEach; ++i) {
    expectedFirst.push_back(Name("process0", i));
    if (!race.secondDeletesEveryOther || i % 2 == 1) expectedSecond.push_back(Name("process1", i));
  }
  EXPECT_EQ(first, expectedFirst);
  EXPECT_EQ(second, expectedSecond);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresetFileProcessRace,
                         ::testing::Values(Race{"SaveOnly", false}, Race{"SaveAndDelete", true}),
                         [](const auto& info) { return std::string(info.param.what); });

// Several engines of one process, each with its own store object, on one folder.
TEST(PresetFileConcurrency, ThreadsWithTheirOwnFilesLoseNothing) {
  const int kThreads = 4, kEach = 40;
  TempFolder tmp;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      CQVLPresetFile file(tmp.path);
      const std::string prefix = "thread" + std::to_string(t);
      for (int i = 0; i < kEach; ++i) {
        if (!file.SavePreset(Preset(Name(prefix, i), float(i)), false)) ++failures[t];
        if (t == 0 && i % 2 == 1 && !file.DeletePreset(kAlgId, kAlgName, Name(prefix, i - 1)))
          ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  std::vector<std::string> stored = StoredNames(tmp.path);
  std::vector<std::string> sorted(stored.begin(), stored.end()), expected;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i)
      if (t != 0 || i % 2 == 1) expected.push_back(Name("thread" + std::to_string(t), i));
  std::sort(sorted.begin(), sorted.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
}

}  // namespace
