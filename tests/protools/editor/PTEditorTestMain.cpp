// The Pro Tools editor tests' main: presets, data and the font cache in a fresh temporary
// folder (never the real home), the drawing caches released at the end for the leak checker.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/vstgui/CDrawContext.h"

int main(int argc, char** argv) {
  std::string pattern = "/tmp/vg-pt-editor-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  const char* folder = mkdtemp(buf.data());
  if (folder) {
    setenv("XDG_CACHE_HOME", folder, 1);
    setenv("XDG_DATA_HOME", folder, 1);
    setenv("VG_PRESET_DIR", folder, 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  VSTGUI::QVLReleaseDrawingCaches();
  if (folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  return result;
}
