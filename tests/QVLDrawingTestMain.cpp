// A GoogleTest main for every test binary that draws (toolkit, editor, snapshots): fontconfig's
// cache and the data folder go to a fresh temporary folder (never the real home), and cairo's and
// fontconfig's static caches are released at the end, so the leak checker reports only the
// project's own allocations. Link vg_drawing_test_main instead of GTest::gtest_main.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/vstgui/CDrawContext.h"

int main(int argc, char** argv) {
  std::string pattern = "/tmp/vg-drawing-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  if (const char* folder = mkdtemp(buf.data())) {
    setenv("XDG_CACHE_HOME", folder, 1);
    if (!getenv("XDG_DATA_HOME")) setenv("XDG_DATA_HOME", folder, 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  VSTGUI::QVLReleaseDrawingCaches();
  return result;
}
