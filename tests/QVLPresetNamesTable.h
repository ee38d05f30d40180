// One table of preset names for every binding's preset paths: a plain name, names holding a tag
// or a key of the editor's text protocol, the empty name and a long one. Each binding's test
// wraps its own entry points in a QVLPresetBinding; QVLRunPresetNameTable then saves through
// each path with each name between two other user presets and checks that every entry the
// binding lists loads its own values, in this process and in a new one (a forked child that
// makes a fresh instance over the same preset folder).
// Header-only; the binding's test binary links the editor's text protocol.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/QVLEditorMessages.h"

namespace qvltest {

struct QVLPresetNameCase {
  std::string what;
  std::string name;
  bool storable;  // a name the protocol's lists and requests can carry unchanged
};

inline std::vector<QVLPresetNameCase> QVLPresetNameCases() {
  std::vector<QVLPresetNameCase> cases = {{"plain", "Plain Crunch", true}, {"empty", "", true}};
  std::string longName;
  while (longName.size() < 3000) longName += "Z\xC3\xBCrich long preset name ";
  cases.push_back({"long", longName, true});
  // Written out here rather than taken from the protocol's header, so a missing one shows.
  const char* const reserved[] = {
      "<CQVLPRESET>", "<CQVLPRESETINFO>", "</CQVLPRESETINFO>",
      "CQVLGetFactoryPresetsMessage", "CQVLGetUserPresetsMessage", "CQVLGetSelectedPresetNumber",
      "CQVLSetSelectedPresetNumber", "CQVLSetPresetAsSaveAs", "CQVLSetPresetSave",
      "CQVLSetPresetDelete", "CQVLGetParameterTextMessage", "CQVLSetFactoryPresetsMessage",
      "CQVLSetUserPresetsMessage", "CQVLSetParameterTextMessage"};
  for (const char* text : reserved) cases.push_back({text, std::string("x") + text + "y", false});
  return cases;
}

// A binding's preset paths as its editor (or a peer in the editor's place) reaches them.
class QVLPresetBinding {
 public:
  virtual ~QVLPresetBinding() = default;
  virtual void SaveAs(const std::string& name) = 0;
  virtual void Save(const std::string& name) = 0;
  virtual void Select(int number) = 0;
  virtual long Program() = 0;
  // The binding's list replies, as the editor receives them.
  virtual std::string FactoryList() = 0;
  virtual std::string UserList() = 0;
  // The six knobs' control values, set in and read from the engine directly.
  virtual void SetKnobs(const std::vector<float>& values) = 0;
  virtual std::vector<float> Knobs() = 0;
  // True when the binding matches a save request's text for keys (a text holding the save-as
  // key is a save-as of what follows that key, as the protocol reads it).
  virtual bool MatchesText() const = 0;
  // The user-preset file, or empty when there is none.
  virtual std::string StoreFile() = 0;
};

using QVLPresetBindingMaker = std::function<std::unique_ptr<QVLPresetBinding>()>;

// Fresh preset folders below the one VG_PRESET_DIR names when made, which it names again at the
// end, so the tests after the table find their folder as they left it.
class QVLPresetSubfolders {
 public:
  QVLPresetSubfolders() {
    const char* base = std::getenv("VG_PRESET_DIR");
    folder = base ? base : "";
  }
  ~QVLPresetSubfolders() {
    if (!folder.empty()) ::setenv("VG_PRESET_DIR", folder.c_str(), 1);
  }
  QVLPresetSubfolders(const QVLPresetSubfolders&) = delete;
  QVLPresetSubfolders& operator=(const QVLPresetSubfolders&) = delete;
  void Next() {
    ASSERT_FALSE(folder.empty()) << "the test main sets VG_PRESET_DIR";
    static int count = 0;  // over every table run in the process: each folder is a new one
    const std::string next = folder + "/preset-names-" + std::to_string(++count);
    std::filesystem::create_directories(next);
    ::setenv("VG_PRESET_DIR", next.c_str(), 1);
  }
  // The user-preset file of the current subfolder.
  static std::string File() {
    const char* current = std::getenv("VG_PRESET_DIR");
    return std::string(current ? current : "") + "/UserPresets.xml";
  }

 private:
  std::string folder;
};

struct QVLListedPreset {
  std::string name;
  std::vector<float> knobs;
};

inline std::string QVLReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "" when the binding lists exactly the expected user presets and choosing each listed entry
// loads that preset's knobs; otherwise what differs.
inline std::string QVLCheckListed(QVLPresetBinding& binding,
                                  const std::vector<QVLListedPreset>& expected) {
  std::vector<std::string> factory;
  Quorvale::QVLParseFactoryPresets(binding.FactoryList(), factory);
  if (factory.size() != 8) return "factory list of " + std::to_string(factory.size()) + " names";
  const std::string list = binding.UserList();
  const std::size_t listed = Quorvale::QVLParsePresetNames(list).size();
  if (listed != expected.size())
    return "user list of " + std::to_string(listed) + " entries, expected " +
           std::to_string(expected.size());
  std::map<std::string, int> user;
  Quorvale::QVLParseUserPresets(list, factory.size(), user);
  for (const QVLListedPreset& preset : expected) {
    const auto found = user.find(preset.name);
    if (found == user.end()) return "no entry named \"" + preset.name.substr(0, 40) + "\"";
    binding.Select(found->second);
    if (binding.Program() != found->second)
      return "entry \"" + preset.name.substr(0, 40) + "\" selected program " +
             std::to_string(binding.Program());
    const std::vector<float> knobs = binding.Knobs();
    for (std::size_t k = 0; k < knobs.size(); ++k)
      if (!(std::fabs(knobs[k] - preset.knobs[k]) < 1e-4f))
        return "entry \"" + preset.name.substr(0, 40) + "\" loads knob " + std::to_string(k) +
               " = " + std::to_string(knobs[k]) + ", its own is " + std::to_string(preset.knobs[k]);
  }
  return "";
}

// Runs check in a forked child and answers what it answered ("" for success).
inline std::string QVLInChildProcess(const std::function<std::string()>& check) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return "no child process";
  if (child == 0) {
    ::close(fds[0]);
    std::string answer = check();
    if (answer.empty()) answer = "ok";
    const ssize_t ignored = ::write(fds[1], answer.data(), answer.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process failed";
  return answer == "ok" ? "" : answer;
}

// For each path (save as, save) and each name: in a fresh preset folder (made by freshFolder)
// and a fresh instance, "Base" is saved as with knobs A, a factory preset chosen, knobs B set and
// the name saved through the path, then knobs C saved as "After". A name that cannot be stored
// leaves the file, the selection and the lists as they were.
inline void QVLRunPresetNameTable(const QVLPresetBindingMaker& make,
                                  const std::function<void()>& freshFolder) {
  const std::vector<float> A = {0.11f, 0.22f, 0.33f, 0.44f, 0.55f, 0.66f};
  const std::vector<float> B = {0.91f, 0.81f, 0.71f, 0.61f, 0.51f, 0.41f};
  const std::vector<float> C = {0.05f, 0.95f, 0.15f, 0.85f, 0.25f, 0.75f};
  for (const bool saveAs : {true, false}) {
    for (const QVLPresetNameCase& c : QVLPresetNameCases()) {
      SCOPED_TRACE(std::string(saveAs ? "save as, " : "save, ") + c.what);
      freshFolder();
      std::unique_ptr<QVLPresetBinding> binding = make();
      binding->SetKnobs(A);
      binding->SaveAs("Base");
      binding->Select(2);
      binding->SetKnobs(B);
      const std::string fileBefore = binding->StoreFile();
      const std::string listBefore = binding->UserList();
      if (saveAs)
        binding->SaveAs(c.name);
      else
        binding->Save(c.name);
      std::vector<QVLListedPreset> expected = {{"Base", A}};
      const std::string saveAsKey = "CQVLSetPresetAsSaveAs";
      if (c.storable) {
        expected.push_back({c.name, B});
      } else if (!saveAs && binding->MatchesText() && c.name.find(saveAsKey) != std::string::npos) {
        // The save request's text holds a save-as request: of what follows its key.
        expected.push_back({c.name.substr(c.name.find(saveAsKey) + saveAsKey.size()), B});
      } else {
        EXPECT_EQ(binding->StoreFile(), fileBefore) << "no store write";
        EXPECT_EQ(binding->Program(), 2) << "the selection stays";
        EXPECT_EQ(binding->UserList(), listBefore) << "the lists stay";
      }
      binding->SetKnobs(C);
      binding->SaveAs("After");
      expected.push_back({"After", C});
      EXPECT_EQ(QVLCheckListed(*binding, expected), "") << "in this process";
      binding.reset();
      EXPECT_EQ(QVLInChildProcess([&] {
                  std::unique_ptr<QVLPresetBinding> fresh = make();
                  return QVLCheckListed(*fresh, expected);
                }),
                "")
          << "in a new process";
    }
  }
}

// A file of an earlier build that stored a name holding the list tag: "Middle" of three presets
// renamed in the file. A fresh instance lists the other two, each loading its own values, and
// leaves the file alone; a later save keeps the entry and its values in the file.
inline void QVLRunStoredTaggedName(const QVLPresetBindingMaker& make,
                                   const std::function<void()>& freshFolder) {
  const std::vector<float> A = {0.11f, 0.22f, 0.33f, 0.44f, 0.55f, 0.66f};
  const std::vector<float> B = {0.91f, 0.81f, 0.71f, 0.61f, 0.51f, 0.41f};
  const std::vector<float> C = {0.05f, 0.95f, 0.15f, 0.85f, 0.25f, 0.75f};
  auto hex = [](const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) text += {digits[c >> 4], digits[c & 15]};
    return text;
  };
  freshFolder();
  {
    std::unique_ptr<QVLPresetBinding> binding = make();
    for (const auto& [name, knobs] : {std::make_pair("Before", A), std::make_pair("Middle", B),
                                      std::make_pair("After", C)}) {
      binding->SetKnobs(knobs);
      binding->SaveAs(name);
    }
  }
  const std::string path = QVLPresetSubfolders::File();
  std::string file = QVLReadWholeFile(path);
  const std::string middle = "name=\"" + hex("Middle") + "\"";
  const std::string tagged = "name=\"" + hex("M<CQVLPRESET>iddle") + "\"";
  ASSERT_NE(file.find(middle), std::string::npos);
  file.replace(file.find(middle), middle.size(), tagged);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << file;

  std::unique_ptr<QVLPresetBinding> binding = make();
  EXPECT_EQ(QVLCheckListed(*binding, {{"Before", A}, {"After", C}}), "");
  EXPECT_EQ(QVLReadWholeFile(path), file) << "starting rewrites nothing";
  binding->SaveAs("Later");
  const std::string after = QVLReadWholeFile(path);
  const std::size_t entry = after.find(tagged);
  ASSERT_NE(entry, std::string::npos) << "the entry stays stored";
  const std::size_t original = file.find(tagged);
  EXPECT_EQ(after.substr(entry, after.find("/>", entry) - entry),
            file.substr(original, file.find("/>", original) - original))
      << "with its values";
}

// The two runs above for a binding whose fresh instances need no arguments, each new folder one
// of QVLPresetSubfolders.
template <class Binding>
void QVLRunPresetNameTableInSubfolders() {
  QVLPresetSubfolders folders;
  QVLRunPresetNameTable([] { return std::make_unique<Binding>(); }, [&] { folders.Next(); });
}

template <class Binding>
void QVLRunStoredTaggedNameInSubfolders() {
  QVLPresetSubfolders folders;
  QVLRunStoredTaggedName([] { return std::make_unique<Binding>(); }, [&] { folders.Next(); });
}

}  // namespace qvltest
