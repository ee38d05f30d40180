// The start of every test binary that draws or opens an editor (library vg_test_setup): no
// browser is ever started (the URL opener is replaced), the program runs in a temporary home
// (tests/QVLTestHelpers.h), optionally on the run loop's manual clock, and the drawing libraries'
// caches are released after the tests, so the leak checker sees only the project's own memory.
// A binary with nothing of its own to set links vg_drawing_test_main, whose main is this with
// the defaults.
#pragma once
#include "platform/corefoundation/CFBase.h"

namespace qvltest {

struct TestMainSettings {
  const char* homeName = "vg-test";                       // the temporary home's folder name
  OSStatus (*urlOpener)(const char* const* argv) = nullptr;  // null: one that opens nothing
  bool manualClock = false;                                // run loop on its manual clock
  double manualClockStart = 0.0;                           // ... starting at this time
};

// Initialises GoogleTest, sets the process up as above and runs every test. RUN_ALL_TESTS'
// result, or 2 when no temporary home could be made.
int RunTestMain(int argc, char** argv, const TestMainSettings& settings = {});

}  // namespace qvltest
