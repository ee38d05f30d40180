// Main of the Audio Unit view's test binaries: nothing may open a browser or touch the real home
// folder; the run loop runs on its manual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/corefoundation/CFRunLoop.h"
#include "platform/corefoundation/CSLaunchServices.h"
#include "platform/vstgui/CDrawContext.h"

namespace {

OSStatus RecordingOpener(const char* const*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QVLSetURLOpener(&RecordingOpener);
  QVLRunLoopUseManualClock(800000000.0);
  std::string home = (std::filesystem::temp_directory_path() / "vg-auview-test-XXXXXX").string();
  if (!mkdtemp(home.data())) return 2;
  for (const char* variable : {"VG_PRESET_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    const std::string folder = home + "/" + variable;
    std::filesystem::create_directories(folder);
    setenv(variable, folder.c_str(), 1);
  }
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  VSTGUI::QVLReleaseDrawingCaches();  // so the leak checker sees only the project's own memory
  return result;
}
