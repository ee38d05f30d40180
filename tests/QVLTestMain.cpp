/*
 * Installs the URL opener and, when asked, the manual clock before any test runs, then runs the
 * tests inside a temporary home and releases the drawing caches last.
 */
#include "tests/QVLTestMain.h"

#include <gtest/gtest.h>

#include "platform/corefoundation/CFRunLoop.h"
#include "platform/corefoundation/CSLaunchServices.h"
#include "platform/vstgui/CDrawContext.h"
#include "tests/QVLTestHelpers.h"

namespace qvltest {
namespace {

OSStatus OpenNothing(const char* const*) { return noErr; }

}  // namespace

int RunTestMain(int argc, char** argv, const TestMainSettings& settings) {
  ::testing::InitGoogleTest(&argc, argv);
  QVLSetURLOpener(settings.urlOpener ? settings.urlOpener : &OpenNothing);
  if (settings.manualClock) QVLRunLoopUseManualClock(settings.manualClockStart);
  int result = 2;
  {
    // Destroyed at the closing brace, so its folder is removed before the caches are released.
    TemporaryHome home(settings.homeName);
    if (home.made()) result = RUN_ALL_TESTS();
  }
  VSTGUI::QVLReleaseDrawingCaches();  // every surface and font is gone by now
  return result;
}

}  // namespace qvltest
