// Controls drawn from a strip of frames stacked vertically in one bitmap: the kick button,
// the animated knob and the movie bitmap, on one shared base.
#pragma once

#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"

namespace VSTGUI {

// A control that shows one frame of a strip stacked vertically in its bitmap: frame
// (int)(normalised value * (frames - 1) + 0.5), frames below 1 taken as 1.
class QVLStripControl : public CControl {
 public:
  QVLStripControl(const CRect& size, CControlListener* listener, int32 tag, int32 subPixmaps,
                  CCoord heightOfOneImage, CBitmap* background, const CPoint& offset);

  void setNumSubPixmaps(int32 n) { subPixmaps = n; }
  int32 getNumSubPixmaps() const { return subPixmaps; }
  void setHeightOfOneImage(CCoord h) { heightOfOneImage = h; }
  CCoord getHeightOfOneImage() const { return heightOfOneImage; }

  void draw(CDrawContext* context) override;

 protected:
  CPoint offset;
  int32 subPixmaps;
  CCoord heightOfOneImage;
};

// A button that is 1 while pressed: mouse down reports begin edit, 1, valueChanged; the
// release (wherever the pointer is) reports 0, valueChanged, end edit. Moving out and back in
// reports nothing. Two frames: 0 for a value below 0.5, else 1.
class CKickButton : public QVLStripControl {
 public:
  CKickButton(const CRect& size, CControlListener* listener, int32 tag, CCoord heightOfOneImage,
              CBitmap* background, const CPoint& offset = CPoint(0, 0));
  // The height is taken from the bitmap (half of it).
  CKickButton(const CRect& size, CControlListener* listener, int32 tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));

  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  void onGestureCancel() override;
  bool isTypeOf(const char* type) const override;
  CView* newCopy() const override { return new CKickButton(*this); }

 protected:
  bool pressed = false;
};

// Shows its frame; takes no mouse input (clicks go on to the views below).
class CMovieBitmap : public QVLStripControl {
 public:
  CMovieBitmap(const CRect& size, CControlListener* listener, int32 tag, int32 subPixmaps,
               CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  bool isTypeOf(const char* type) const override;
  CView* newCopy() const override { return new CMovieBitmap(*this); }
};

// A knob drawn as a strip of frames. Dragging follows the frame editor's knob mode:
// circular (absolute angle around the centre over 270 degrees, -135 = 0, +135 = 1), relative
// circular (turns by the change of angle), or linear (up increases, 200 pixels for the whole
// range, Shift one tenth of that). A click with Control sets the default value; the wheel
// moves 0.01 per step. Every change happens within begin and end edit.
class CAnimKnob : public QVLStripControl {
 public:
  CAnimKnob(const CRect& size, CControlListener* listener, int32 tag, int32 subPixmaps,
            CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  bool onWheel(const CPoint& where, float distance, const CButtonState& buttons) override;
  void onGestureCancel() override;
  bool isTypeOf(const char* type) const override;
  CView* newCopy() const override { return new CAnimKnob(*this); }

  // Pixels of vertical drag for the whole range in linear mode.
  static constexpr CCoord kLinearRange = 200;

 protected:
  // The angle in degrees of the point around the knob centre, 0 straight up, clockwise positive.
  double angleOf(const CPoint& where) const;
  void changeNormalized(float v);

  int32 mode = kCircularMode;
  bool tracking = false;
  CPoint lastPoint;
  double lastAngle = 0;
};

}  // namespace VSTGUI
