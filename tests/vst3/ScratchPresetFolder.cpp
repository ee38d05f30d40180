// Every test binary of the VST3 plug-in keeps user presets in a folder of its own, never in
// the real home folder.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct ScratchPresetFolder {
  std::string path;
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
