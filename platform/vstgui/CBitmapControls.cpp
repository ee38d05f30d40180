/*
 * Draws controls from a bitmap holding equally high images stacked vertically, and turns mouse and
 * wheel input into value changes. The normalized value selects the image. The button and the knob
 * bracket their changes with beginEdit and endEdit, and a flag remembers an open gesture so that a
 * release or a cancel closes it just once.
 */
#include "platform/vstgui/CBitmapControls.h"

#include <cmath>
#include <cstring>

namespace VSTGUI {

QVLStripControl::QVLStripControl(const CRect& s, CControlListener* l, int32 t, int32 n, CCoord h,
                                 CBitmap* bg, const CPoint& o)
    : CControl(s, l, t, bg), offset(o), subPixmaps(n), heightOfOneImage(h) {}

void QVLStripControl::draw(CDrawContext* context) {
  if (background) {
    const int32 frame = frameIndex(getValueNormalized(), subPixmaps);
    // Image 3 of a strip with images 40 high starts 120 below the offset.
    background->draw(context, size, CPoint(offset.x, offset.y + heightOfOneImage * frame),
                     alphaValue);
  }
  setDirty(false);
}

// Kick button -------------------------------------------------------------------------------

CKickButton::CKickButton(const CRect& s, CControlListener* l, int32 t, CCoord h, CBitmap* bg,
                         const CPoint& o)
    : QVLStripControl(s, l, t, 2, h, bg, o) {}

// Two stacked images, released and pressed, share the bitmap, so each takes half its height: 60
// gives 30. Without a bitmap the height is 0.
CKickButton::CKickButton(const CRect& s, CControlListener* l, int32 t, CBitmap* bg,
                         const CPoint& o)
    : CKickButton(s, l, t, bg ? bg->getHeight() / 2 : 0, bg, o) {}

CMouseEventResult CKickButton::onMouseDown(CPoint&, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  // The guard spans the listener calls, because the control is still used after they return.
  QVLReferenceGuard guard(this);
  if (checkModifierClick(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  pressed = true;
  // The edit opens before the value changes, so the listener gets the change inside the gesture.
  // It stays open until onMouseUp or onGestureCancel.
  beginEdit();
  value = vmax;
  invalid();
  reportValueChanged();
  return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint&, const CButtonState&) {
  return kMouseEventHandled;  // no in/out tracking: a press is reported once
}

CMouseEventResult CKickButton::onMouseUp(CPoint&, const CButtonState&) {
  // A release without a press, for instance after a cancel, must not end an edit that is no longer
  // open.
  if (!pressed) return kMouseEventHandled;
  QVLReferenceGuard guard(this);
  pressed = false;
  value = vmin;
  invalid();
  reportValueChanged();
  endEdit();
  return kMouseEventHandled;
}

void CKickButton::onGestureCancel() {
  if (!pressed) return;
  QVLReferenceGuard guard(this);
  pressed = false;
  // Goes back to the released image and closes the edit, but does not report the value as a mouse
  // release does.
  value = vmin;
  invalid();
  endEdit();
}

bool CKickButton::isTypeOf(const char* type) const {
  return (type && std::strcmp(type, "CKickButton") == 0) || CControl::isTypeOf(type);
}

// Movie bitmap ------------------------------------------------------------------------------

CMovieBitmap::CMovieBitmap(const CRect& s, CControlListener* l, int32 t, int32 n, CCoord h,
                           CBitmap* bg, const CPoint& o)
    : QVLStripControl(s, l, t, n, h, bg, o) {}

// Display only: the value picks the image and clicks are declined.
CMouseEventResult CMovieBitmap::onMouseDown(CPoint&, const CButtonState&) {
  return kMouseEventNotHandled;
}

bool CMovieBitmap::isTypeOf(const char* type) const {
  return (type && std::strcmp(type, "CMovieBitmap") == 0) || CControl::isTypeOf(type);
}

// Knob --------------------------------------------------------------------------------------

CAnimKnob::CAnimKnob(const CRect& s, CControlListener* l, int32 t, int32 n, CCoord h,
                     CBitmap* bg, const CPoint& o)
    : QVLStripControl(s, l, t, n, h, bg, o) {
  // One unit of wheel distance moves the knob by a hundredth of its range.
  setWheelInc(0.01f);
}

double CAnimKnob::angleOf(const CPoint& where) const {
  const CPoint c = size.getCenter();
  // Swapping the usual atan2 arguments puts 0 degrees at the top and counts clockwise: a point
  // straight right of the centre gives 90, straight left -90.
  return std::atan2(where.x - c.x, c.y - where.y) * 180.0 / M_PI;
}

void CAnimKnob::changeNormalized(float v) {
  // Written as a negation so that a NaN also becomes 0.
  if (!(v >= 0.f)) v = 0.f;
  if (v > 1.f) v = 1.f;
  // No change means no redraw and no report, so a drag held against an end stop stays quiet.
  if (v == getValueNormalized()) return;
  setValueNormalized(v);
  invalid();
  reportValueChanged();
}

static float AngleToNormalized(double angle) {
  // The knob sweeps 270 degrees with the gap at the bottom: -135 gives 0, the top 0.5, and 135
  // gives 1. Angles in the gap fall outside, such as 170 giving about 1.13, and changeNormalized
  // clamps them to the nearer end.
  return static_cast<float>((angle + 135.0) / 270.0);
}

CMouseEventResult CAnimKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  QVLReferenceGuard guard(this);
  if (checkModifierClick(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  // A Control click resets to the default as a complete edit of its own and starts no drag. With
  // limits 0 and 10 and default 5 the knob goes to 0.5; equal limits would divide by zero and give
  // 0.
  if (buttons & kControl) {
    beginEdit();
    const float range = vmax - vmin;
    changeNormalized(range > 0.f ? (defaultValue - vmin) / range : 0.f);
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  CFrame* frame = getFrame();
  // Read once per press, so a mode changed during a drag applies from the next one.
  mode = frame && frame->getEditor() ? frame->getEditor()->getKnobMode() : kCircularMode;
  tracking = true;
  lastPoint = where;
  lastAngle = angleOf(where);
  beginEdit();
  // Only circular mode jumps to the pressed angle; the other modes move relative to the starting
  // point.
  if (mode == kCircularMode) changeNormalized(AngleToNormalized(lastAngle));
  return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!tracking) return kMouseEventNotHandled;
  QVLReferenceGuard guard(this);
  if (mode == kLinearMode) {
    // Screen y grows downwards, so dragging up raises the value. A distance of kLinearRange covers
    // the full range, or a tenth of it with Shift.
    double delta = (lastPoint.y - where.y) / kLinearRange;
    if (buttons & kShift) delta *= 0.1;
    changeNormalized(static_cast<float>(getValueNormalized() + delta));
  } else if (mode == kRelativCircularMode) {
    const double angle = angleOf(where);
    double turn = angle - lastAngle;
    // Crossing the bottom flips the angle's sign. From 175 to -175 the raw difference is -350,
    // which becomes a turn of 10 and adds about 0.037.
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    lastAngle = angle;
    changeNormalized(static_cast<float>(getValueNormalized() + turn / 270.0));
  } else {
    changeNormalized(AngleToNormalized(angleOf(where)));
  }
  // The reference moves along with the pointer, so in linear mode a drag past the end is not
  // stored up and reversing acts at once.
  lastPoint = where;
  return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseUp(CPoint& where, const CButtonState& buttons) {
  if (!tracking) return kMouseEventNotHandled;
  QVLReferenceGuard guard(this);
  // The release position counts as a last move, and that works only while tracking is still set.
  onMouseMoved(where, buttons);
  tracking = false;
  endEdit();
  return kMouseEventHandled;
}

void CAnimKnob::onGestureCancel() {
  if (!tracking) return;
  QVLReferenceGuard guard(this);
  // Closes the edit and keeps the value reached so far.
  tracking = false;
  endEdit();
}

bool CAnimKnob::onWheel(const CPoint&, float distance, const CButtonState&) {
  if (!std::isfinite(distance) || distance == 0.f) return false;
  QVLReferenceGuard guard(this);
  // Each wheel event is a complete edit. A distance of 3 at the increment 0.01 takes 0.50 to 0.53.
  beginEdit();
  changeNormalized(getValueNormalized() + distance * wheelInc);
  endEdit();
  return true;
}

bool CAnimKnob::isTypeOf(const char* type) const {
  return (type && std::strcmp(type, "CAnimKnob") == 0) || CControl::isTypeOf(type);
}

}  // namespace VSTGUI
