// A control that shows a modal view: a left click opens it (value 1); a valueChanged from the
// modal view closes it (value 0) and reports begin edit, valueChanged and end edit to the
// listener under the splash's tag. The editor puts the modal view into its frame itself.
#pragma once

#include "platform/vstgui/CControl.h"

namespace VSTGUI {

class CSplashScreen : public CControl, public CControlListener {
 public:
  CSplashScreen(const CRect& size, CControlListener* listener, int32 tag, CView* modalView);

  CView* getModalView() const { return modalView; }
  bool isOpen() const { return open; }

  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  void draw(CDrawContext* context) override;
  bool isTypeOf(const char* type) const override;

  // From the modal view.
  void valueChanged(CControl* control) override;

 private:
  CView* modalView;  // not owned
  bool open = false;
};

}  // namespace VSTGUI
