// Helpers every test suite may share: the one way tests make temporary folders (under $TMPDIR,
// else /tmp, never the user's home; removed with everything in it afterwards), a temporary home
// for a whole test program, and a bitwise comparison of sample buffers (NaN, -0 and subnormal
// samples count too). Header-only, so a test host that shares the platform frameworks with a
// bundle can use it too.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace qvltest {

// Makes a new empty folder <$TMPDIR or /tmp>/<name>-XXXXXX and returns its path; empty when
// none could be made.
inline std::string MakeTemporaryFolder(const std::string& name) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + "-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// A fresh temporary folder per object, removed with everything in it at destruction.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name = "vg-test") : path(MakeTemporaryFolder(name)) {
    if (path.empty()) ADD_FAILURE() << "no temporary folder could be made for " << name;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path; }
  std::string Sub(const std::string& name) const { return path + "/" + name; }
  std::string operator/(const std::string& name) const { return Sub(name); }
  // Names directly in the folder (or in its subfolder `sub`), as a set and as a sorted list.
  std::set<std::string> Entries() const {
    const std::vector<std::string> names = List();
    return std::set<std::string>(names.begin(), names.end());
  }
  std::vector<std::string> List(const std::string& sub = "") const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(sub.empty() ? path : Sub(sub), error))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string path;
};

// A fresh temporary home for a whole test program: VG_PRESET_DIR, XDG_DATA_HOME and
// XDG_CACHE_HOME each point at a folder of their own inside it, so no test reads or writes the
// real home folder. The folder and everything in it is removed again at destruction.
class TemporaryHome {
 public:
  // `name` names the folder: <temporary folder>/<name>-XXXXXX.
  explicit TemporaryHome(const char* name) : home(MakeTemporaryFolder(name)) {
    if (home.empty()) return;
    for (const char* variable : {"VG_PRESET_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      const std::string folder = home + "/" + variable;
      std::filesystem::create_directories(folder);
      setenv(variable, folder.c_str(), 1);
    }
  }
  ~TemporaryHome() {
    std::error_code ignored;
    if (!home.empty()) std::filesystem::remove_all(home, ignored);
  }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  // False when no folder could be made (the environment is then left as it was).
  bool made() const { return !home.empty(); }

 private:
  std::string home;
};

// The same length and the same bits from sample `from` on.
inline bool BitwiseEqual(const std::vector<float>& a, const std::vector<float>& b,
                         size_t from = 0) {
  return a.size() == b.size() && a.size() >= from &&
         std::memcmp(a.data() + from, b.data() + from, (a.size() - from) * sizeof(float)) == 0;
}

}  // namespace qvltest
