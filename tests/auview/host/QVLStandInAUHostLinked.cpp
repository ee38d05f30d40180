// The host's path for tests that link the view classes themselves.
#include "auview/QuorvaleVelvetGrind_CocoaViewFactory.h"
#include "tests/auview/host/QVLStandInAUHost.h"

namespace Quorvale {

bool QVLStandInAUHost::UseLinkedViewClasses(AudioUnit unit) {
  if (!ReadCocoaUI(unit)) return false;
  if (QVLRegisterAUViewClasses()) unregisterLinked = QVLUnregisterAUViewClasses;
  return MakeFactory();
}

}  // namespace Quorvale
