/*
 * Runs the Pro Tools tests with the preset folder environment installed.
 */
#include <gtest/gtest.h>

#include "tests/protools/PTTestSupport.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new pttest::PresetFolderEnvironment);
  return RUN_ALL_TESTS();
}
