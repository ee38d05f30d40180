/*
 * Holds an open flag between the click that sets it and the modal view's valueChanged that clears
 * it, and reports to the listener only on that closing step.
 */
#include "platform/vstgui/CSplashScreen.h"

#include <cstring>

namespace VSTGUI {

CSplashScreen::CSplashScreen(const CRect& s, CControlListener* l, int32 t, CView* modal)
    : CControl(s, l, t, nullptr), modalView(modal) {}

CMouseEventResult CSplashScreen::onMouseDown(CPoint&, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  value = vmax;
  open = true;
  return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CSplashScreen::valueChanged(CControl*) {
  // A report that arrives while closed is ignored. The flag is cleared before the listener is
  // called, so a nested report stops here too.
  if (!open) return;
  QVLReferenceGuard guard(this);
  open = false;
  value = vmin;
  beginEdit();
  reportValueChanged();
  endEdit();
}

void CSplashScreen::draw(CDrawContext* context) { setDirty(false); (void)context; }

bool CSplashScreen::isTypeOf(const char* type) const {
  return (type && std::strcmp(type, "CSplashScreen") == 0) || CControl::isTypeOf(type);
}

}  // namespace VSTGUI
