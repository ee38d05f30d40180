// Every test binary of the VST3 plug-in keeps user presets in a folder of its own, never in
// the real home folder; QVLFreshPresetFolder gives a test an empty one.
#include "tests/vst3/ScratchPresetFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/QVLTestHelpers.h"

namespace {

struct ScratchPresetFolder {
  qvltest::TempFolder folder{"vg-vst3"};
  int next = 0;
  ScratchPresetFolder() {
    if (!folder.Path().empty()) setenv("VG_PRESET_DIR", folder.Path().c_str(), 1);
  }
};

ScratchPresetFolder gScratch;

}  // namespace

void QVLFreshPresetFolder() {
  const std::string folder = gScratch.folder / std::to_string(++gScratch.next);
  std::filesystem::create_directories(folder);
  setenv("VG_PRESET_DIR", folder.c_str(), 1);
}
