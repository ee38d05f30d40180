// Main of the Audio Unit view's test binaries: the run loop runs on its manual clock.
#include "tests/QVLTestMain.h"

int main(int argc, char** argv) {
  qvltest::TestMainSettings settings;
  settings.homeName = "vg-auview-test";
  settings.manualClock = true;
  settings.manualClockStart = 800000000.0;
  return qvltest::RunTestMain(argc, argv, settings);
}
