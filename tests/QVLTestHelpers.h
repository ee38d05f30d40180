// Helpers every test suite may share: a fresh temporary folder per object (removed with
// everything in it afterwards; under $TMPDIR, never the user's home) and a bitwise comparison
// of sample buffers (NaN, -0 and subnormal samples count too).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace qvltest {

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vg-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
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

// The same length and the same bits from sample `from` on.
inline bool BitwiseEqual(const std::vector<float>& a, const std::vector<float>& b,
                         size_t from = 0) {
  return a.size() == b.size() && a.size() >= from &&
         std::memcmp(a.data() + from, b.data() + from, (a.size() - from) * sizeof(float)) == 0;
}

}  // namespace qvltest
