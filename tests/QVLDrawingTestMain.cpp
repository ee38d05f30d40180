// The main of vg_drawing_test_main: the shared test set-up with its defaults. Link it instead of
// GTest::gtest_main.
#include "tests/QVLTestMain.h"

int main(int argc, char** argv) { return qvltest::RunTestMain(argc, argv); }
