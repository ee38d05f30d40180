// Each test of the view gets a preset folder of its own (inside the binary's temporary folder),
// so user presets saved by one test never reach another.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Quorvale {

inline void UseFreshPresetFolder() {
  static const std::string base = [] {
    const char* folder = std::getenv("VG_PRESET_DIR");
    return std::string(folder ? folder : "");
  }();
  ASSERT_FALSE(base.empty()) << "the test main sets VG_PRESET_DIR";
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string folder = base + "/" + test->test_suite_name() + "." + test->name();
  std::filesystem::create_directories(folder);
  setenv("VG_PRESET_DIR", folder.c_str(), 1);
}

}  // namespace Quorvale
