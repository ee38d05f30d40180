// Mouse buttons, modifier keys, mouse-event answers and text alignment.
#pragma once

#include "platform/vstgui/VSTGUIBase.h"

namespace VSTGUI {

enum CButton : int32 {
  kLButton = 1 << 1,
  kMButton = 1 << 2,
  kRButton = 1 << 3,
  kShift = 1 << 4,
  kControl = 1 << 5,
  kAlt = 1 << 6,
  kApple = 1 << 7,
  kButton4 = 1 << 8,
  kButton5 = 1 << 9,
  kDoubleClick = 1 << 10,
};

// Every mouse-button bit (left, middle, right, 4 and 5): 0x30e.
constexpr int32 kMouseButtonMask = kLButton | kMButton | kRButton | kButton4 | kButton5;
// Every modifier key that makes a click a modifier click.
constexpr int32 kModifierMask = kShift | kControl | kAlt | kApple;

// The buttons and keys held during a mouse event.
struct CButtonState {
  CButtonState(int32 s = 0) : state(s) {}
  operator int32() const { return state; }
  int32 getButtonState() const { return state & kMouseButtonMask; }
  int32 getModifierState() const { return state & kModifierMask; }
  bool isLeftButton() const { return (state & kLButton) != 0; }

  int32 state;
};

enum CMouseEventResult : int32 {
  kMouseEventNotImplemented = 0,
  kMouseEventHandled = 1,  // the view wants the moves and the release of this click
  kMouseEventNotHandled = 2,
  kMouseDownEventHandledButDontNeedMovedOrUpEvents = 3,
};

enum CHoriTxtAlign : int32 {
  kLeftText = 0,
  kCenterText = 1,
  kRightText = 2,
};

}  // namespace VSTGUI
