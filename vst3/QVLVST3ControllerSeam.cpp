// The editor base's controller seam in the VST3 build: the effect pointer is the edit controller
// that made the editor's view, and the editor works through a CQVLVST3Controller over it.
#include "editor/QVLSDKControllerFactory.h"
#include "vst3/CQVLVST3Controller.h"
#include "vst3/CQVLVST3EditController.h"

Quorvale::IQVLSDKController* QVLCreateSDKController(void* effect, CQVLGuiEditor*) {
  auto* base = static_cast<Steinberg::Vst::EditController*>(effect);
  auto* controller = dynamic_cast<Steinberg::Vst::CQVLVST3EditController*>(base);
  return controller ? new Quorvale::CQVLVST3Controller(controller) : nullptr;
}

void QVLDestroySDKController(Quorvale::IQVLSDKController* controller) {
  delete static_cast<Quorvale::CQVLVST3Controller*>(controller);
}
