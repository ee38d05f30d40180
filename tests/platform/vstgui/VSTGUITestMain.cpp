// Test main of the toolkit tests: fontconfig's cache goes to a temporary folder (never the real
// home), and cairo's and fontconfig's static caches are released at the end so the leak
// checker reports only the project's own allocations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/vstgui/CDrawContext.h"
#include "tests/platform/vstgui/VSTGUITestSupport.h"

int main(int argc, char** argv) {
  const std::string cache = VSTGUITest::TempFolder("vg-vstgui-cache");
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  setenv("XDG_DATA_HOME", cache.c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  VSTGUI::QVLReleaseDrawingCaches();
  return result;
}
