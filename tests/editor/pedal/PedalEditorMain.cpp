// The pedal editor tests' entry: nothing these tests do may start a browser, so the URL opener
// records the argument vectors it is handed.
#include <gtest/gtest.h>

#include "platform/corefoundation/CoreServices.h"
#include "platform/vstgui/CDrawContext.h"
#include "tests/editor/pedal/PedalEditorFixture.h"

namespace {

OSStatus RecordingOpener(const char* const* argv) {
  std::vector<std::string> call;
  for (const char* const* arg = argv; arg && *arg; ++arg) call.emplace_back(*arg);
  pedaltest::OpenedURLs().push_back(call);
  return noErr;
}

}  // namespace

int main(int argc, char** argv) {
  QVLSetURLOpener(RecordingOpener);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Every surface and font is gone by now: free the drawing libraries' caches, so a leak check
  // sees only what the product left behind.
  VSTGUI::QVLReleaseDrawingCaches();
  return result;
}
