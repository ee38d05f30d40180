// The pedal editor tests' entry: the URL opener records the argument vectors it is handed, so
// the tests can check what would have been opened.
#include <string>
#include <vector>

#include "tests/QVLTestMain.h"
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
  qvltest::TestMainSettings settings;
  settings.homeName = "vg-pedal-editor-test";
  settings.urlOpener = &RecordingOpener;
  return qvltest::RunTestMain(argc, argv, settings);
}
