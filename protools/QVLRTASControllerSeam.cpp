// The editor base's controller seam in the Pro Tools build: the effect pointer is the process
// object, and the editor works through a CQVLRTASController over it.
#include "editor/QVLSDKControllerFactory.h"
#include "protools/CQVLRTASController.h"

Quorvale::IQVLSDKController* QVLCreateSDKController(void* effect, CQVLGuiEditor* editor) {
  if (!effect) return nullptr;
  return new Quorvale::CQVLRTASController(effect, editor);
}

void QVLDestroySDKController(Quorvale::IQVLSDKController* controller) {
  delete static_cast<Quorvale::CQVLRTASController*>(controller);
}
