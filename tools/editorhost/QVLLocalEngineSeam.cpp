// The editor base's controller seam for programs that run the editor over a local engine:
// the effect pointer names a CQVLLocalEffect.
#include "editor/QVLSDKControllerFactory.h"
#include "tools/editorhost/CQVLLocalEffect.h"
#include "tools/editorhost/CQVLLocalEngineController.h"

Quorvale::IQVLSDKController* QVLCreateSDKController(void* effect, CQVLGuiEditor* editor) {
  Quorvale::CQVLLocalEffect* local = Quorvale::CQVLLocalEffect::fromEffectPointer(effect);
  if (!local) return nullptr;
  return new Quorvale::CQVLLocalEngineController(local->engine, editor);
}

void QVLDestroySDKController(Quorvale::IQVLSDKController* controller) {
  delete static_cast<Quorvale::CQVLLocalEngineController*>(controller);
}
