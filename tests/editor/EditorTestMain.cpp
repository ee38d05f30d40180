// Main of the editor test binaries.
#include "tests/QVLTestMain.h"

int main(int argc, char** argv) {
  qvltest::TestMainSettings settings;
  settings.homeName = "vg-editor-test";
  return qvltest::RunTestMain(argc, argv, settings);
}
