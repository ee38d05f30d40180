// A fresh temporary home for a whole test program: VG_PRESET_DIR, XDG_DATA_HOME and
// XDG_CACHE_HOME each point at a folder of their own inside it, so no test reads or writes the
// real home folder. The folder and everything in it is removed again at destruction.
// Header-only, so a test host that shares the platform frameworks with a bundle can use it too.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qvltest {

class TemporaryHome {
 public:
  // `name` names the folder: <temporary folder>/<name>-XXXXXX.
  explicit TemporaryHome(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    home = pattern;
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

}  // namespace qvltest
