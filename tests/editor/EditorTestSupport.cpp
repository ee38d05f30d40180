#include "tests/editor/EditorTestSupport.h"

// The controller seam of the test binary: the effect pointer names a ControllerMaker.
Quorvale::IQVLSDKController* QVLCreateSDKController(void* effect, CQVLGuiEditor* editor) {
  auto* maker = static_cast<vgtest::ControllerMaker*>(effect);
  return maker && maker->make ? maker->make(editor) : nullptr;
}

void QVLDestroySDKController(Quorvale::IQVLSDKController* controller) {
  delete static_cast<vgtest::TestController*>(controller);
}
