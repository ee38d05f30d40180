/*
 * Runs the linked GoogleTest cases, then releases the drawing caches before exit.
 */
#include <gtest/gtest.h>

#include "platform/vstgui/vstgui.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  VSTGUI::QVLReleaseDrawingCaches();
  return result;
}
