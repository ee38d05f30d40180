/*
 * Provides the drawing steps and the font ownership that text-showing controls build on. Its own
 * draw paints just the background; derived classes call drawBack first, then drawText, and clear
 * the dirty flag themselves. Both steps apply the view's alpha where they draw a bitmap or text,
 * but not to the plain back colour.
 */
#include "platform/vstgui/CParamDisplay.h"

#include <cstring>

namespace VSTGUI {

CParamDisplay::CParamDisplay(const CRect& s, CBitmap* bg, int32 st)
    : CControl(s, nullptr, -1, bg), font(kNormalFont), style(st) {
  font->remember();
}

CParamDisplay::CParamDisplay(const CParamDisplay& o)
    : CControl(o), font(o.font), fontColor(o.fontColor), backColor(o.backColor),
      frameColor(o.frameColor), shadowColor(o.shadowColor), horiTxtAlign(o.horiTxtAlign),
      textInset(o.textInset), style(o.style), antialias(o.antialias) {
  // The font can be null here, because setFont accepts null.
  if (font) font->remember();
}

CParamDisplay::~CParamDisplay() {
  if (font) font->forget();
}

void CParamDisplay::setFont(CFontRef f) {
  if (f == font) return;
  // The new font is remembered before the old one is released, so it survives even if the old one
  // held the last link to it.
  if (f) f->remember();
  if (font) font->forget();
  font = f;
  setDirty(true);
}

void CParamDisplay::drawBack(CDrawContext* context, CBitmap* bitmap) {
  if (bitmap) {
    bitmap->draw(context, size, CPoint(0, 0), alphaValue);
  } else if (!transparent) {
    context->setFillColor(backColor);
    context->fillRect(size);
    if (!(style & kNoFrame)) {
      context->setFrameColor(frameColor);
      context->frameRect(size);
    }
  }
}

void CParamDisplay::drawText(CDrawContext* context, const char* text) {
  if (!text || !*text) return;
  CRect r = size;
  r.left += textInset.x;
  r.right -= textInset.x;
  r.top += textInset.y;
  r.bottom -= textInset.y;
  context->setFont(font);
  const float saved = context->getGlobalAlpha();
  // Multiplies with the alpha already set, so 0.5 within 0.5 draws at 0.25; the saved value is put
  // back at the end.
  context->setGlobalAlpha(saved * alphaValue);
  if (style & kShadowText) {
    context->setFontColor(shadowColor);
    // offset changes its rectangle in place, so the shadow shifts a copy and the text keeps r.
    context->drawString(text, CRect(r).offset(1, 1), horiTxtAlign, antialias);
  }
  context->setFontColor(fontColor);
  context->drawString(text, r, horiTxtAlign, antialias);
  context->setGlobalAlpha(saved);
}

void CParamDisplay::draw(CDrawContext* context) {
  drawBack(context, background);
  setDirty(false);
}

bool CParamDisplay::isTypeOf(const char* type) const {
  return (type && std::strcmp(type, "CParamDisplay") == 0) || CControl::isTypeOf(type);
}

}  // namespace VSTGUI
