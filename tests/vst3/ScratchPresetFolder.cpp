// Every test binary of the VST3 plug-in keeps user presets in a folder of its own, never in
// the real home folder; QVLFreshPresetFolder gives a test an empty one.
#include "tests/vst3/ScratchPresetFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct ScratchPresetFolder {
  std::string path;
  int next = 0;
  ScratchPresetFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vg-vst3-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) {
      path = made;
      setenv("VG_PRESET_DIR", path.c_str(), 1);
    }
  }
  ~ScratchPresetFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

ScratchPresetFolder gScratch;

}  // namespace

void QVLFreshPresetFolder() {
  const std::string folder = gScratch.path + "/" + std::to_string(++gScratch.next);
  std::filesystem::create_directories(folder);
  setenv("VG_PRESET_DIR", folder.c_str(), 1);
}
