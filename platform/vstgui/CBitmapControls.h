// Controls drawn from a strip of frames stacked vertically in one bitmap: the kick button,
// the animated knob and the movie bitmap.
#pragma once

#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"

namespace VSTGUI {

// A button that is 1 while pressed: mouse down reports begin edit, 1, valueChanged; the
// release (wherever the pointer is) reports 0, valueChanged, end edit. Moving out and back in
// reports nothing. Frame 0 for a value below 0.5, else frame 1.
class CKickButton : public CControl {
 public:
  CKickButton(const CRect& size, CControlListener* listener, int32 tag, CCoord heightOfOneImage,
              CBitmap* background, const CPoint& offset = CPoint(0, 0));
  // The height is taken from the bitmap (half of it).
  CKickButton(const CRect& size, CControlListener* listener, int32 tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));

  void setHeightOfOneImage(CCoord h) { heightOfOneImage = h; }
  CCoord getHeightOfOneImage() const { return heightOfOneImage; }

  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  void onGestureCancel() override;
  bool isTypeOf(const char* type) const override;
  CView* newCopy() const override { return new CKickButton(*this); }

 protected:
  CPoint offset;
  CCoord heightOfOneImage;
  bool pressed = false;
};

// Shows frame (int)(normalised value * (frames - 1) + 0.5) of its strip; takes no mouse input.
class CMovieBitmap : public CControl {
 public:
  CMovieBitmap(const CRect& size, CControlListener* listener, int32 tag, int32 subPixmaps,
               CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

  void setNumSubPixmaps(int32 n) { subPixmaps = n; }
  int32 getNumSubPixmaps() const { return subPixmaps; }
  void setHeightOfOneImage(CCoord h) { heightOfOneImage = h; }
  CCoord getHeightOfOneImage() const { return heightOfOneImage; }

  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  bool isTypeOf(const char* type) const override;
  CView* newCopy() const override { return new CMovieBitmap(*this); }

 protected:
  CPoint offset;
  int32 subPixmaps;
  CCoord heightOfOneImage;
};

// A knob drawn as a strip of frames. Dragging follows the frame editor's knob mode:
// circular (absolute angle around the centre over 270 degrees, -135 = 0, +135 = 1), relative
// circular (turns by the change of angle), or linear (up increases, 200 pixels for the whole
// range, Shift one tenth of that). A click with Control sets the default value; the wheel
// moves 0.01 per step. Every change happens within begin and end edit.
class CAnimKnob : public CControl {
 public:
  CAnimKnob(const CRect& size, CControlListener* listener, int32 tag, int32 subPixmaps,
            CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

  void setNumSubPixmaps(int32 n) { subPixmaps = n; }
  int32 getNumSubPixmaps() const { return subPixmaps; }
  void setHeightOfOneImage(CCoord h) { heightOfOneImage = h; }
  CCoord getHeightOfOneImage() const { return heightOfOneImage; }

  void draw(CDrawContext* context) override;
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

  CPoint offset;
  int32 subPixmaps;
  CCoord heightOfOneImage;
  int32 mode = kCircularMode;
  bool tracking = false;
  CPoint lastPoint;
  double lastAngle = 0;
};

}  // namespace VSTGUI
