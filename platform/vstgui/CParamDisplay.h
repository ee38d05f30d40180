// A control that shows text over its background: the base of the option menu and text edit.
#pragma once

#include "platform/vstgui/CControl.h"

namespace VSTGUI {

class CParamDisplay : public CControl {
 public:
  enum Style : int32 {
    kNoFrame = 1 << 0,     // no frame around the back colour
    kShadowText = 1 << 2,  // text with a shadow one pixel down and right
  };
  CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32 style = 0);
  CParamDisplay(const CParamDisplay& other);
  ~CParamDisplay() override;

  // The display remembers the font until it is replaced or the display is destroyed.
  void setFont(CFontRef font);
  CFontRef getFont() const { return font; }
  void setFontColor(const CColor& c) { fontColor = c; }
  const CColor& getFontColor() const { return fontColor; }
  void setBackColor(const CColor& c) { backColor = c; }
  const CColor& getBackColor() const { return backColor; }
  void setFrameColor(const CColor& c) { frameColor = c; }
  const CColor& getFrameColor() const { return frameColor; }
  void setShadowColor(const CColor& c) { shadowColor = c; }
  const CColor& getShadowColor() const { return shadowColor; }
  void setHoriAlign(CHoriTxtAlign a) { horiTxtAlign = a; }
  CHoriTxtAlign getHoriAlign() const { return horiTxtAlign; }
  void setTextInset(const CPoint& p) { textInset = p; }
  const CPoint& getTextInset() const { return textInset; }
  void setAntialias(bool v) { antialias = v; }
  bool getAntialias() const { return antialias; }
  void setStyle(int32 s) { style = s; }
  int32 getStyle() const { return style; }

  void draw(CDrawContext* context) override;
  bool isTypeOf(const char* type) const override;
  CView* newCopy() const override { return new CParamDisplay(*this); }

 protected:
  // Background: the bitmap if any; else, unless transparent, the back colour framed in the
  // frame colour (no frame with kNoFrame).
  void drawBack(CDrawContext* context, CBitmap* bitmap);
  // The text inside the rectangle shrunk by the text inset, in the font colour.
  void drawText(CDrawContext* context, const char* text);

  CFontRef font;
  CColor fontColor = kWhiteCColor;
  CColor backColor = kBlackCColor;
  CColor frameColor = kBlackCColor;
  CColor shadowColor = kGreyCColor;
  CHoriTxtAlign horiTxtAlign = kCenterText;
  CPoint textInset;
  int32 style;
  bool antialias = true;
};

}  // namespace VSTGUI
