/*
 * Paints the about picture with its centred text and turns a left click into a call to the
 * listener. The text setters only store strings, so a visible view needs an invalidation before
 * draw shows a change. Constructor, setFont and destructor together keep exactly one reference to
 * the current font.
 */
#include "editor/CAboutView.h"

#include <cstring>

using namespace VSTGUI;

CAboutView::CAboutView(const CRect& size, CControlListener* listener, CBitmap* background,
                       const CPoint& backgroundOffset, const CPoint& textPosition)
    : CControl(size, listener, 0, background),
      textPosition(textPosition),
      font(kNormalFont),
      textColor{243, 243, 243, 255},
      layoutStyle(0),
      backgroundOffset(backgroundOffset) {
  if (font) font->remember();
}

CAboutView::~CAboutView() {
  if (font) font->forget();
}

bool CAboutView::isTypeOf(const char* className) const {
  if (className && std::strcmp(className, "CAboutView") == 0) return true;
  return CControl::isTypeOf(className);
}

CView* CAboutView::newCopy() const {
  // The copy shares the listener and background and starts with kNormalFont; setFont below swaps
  // that for this view's font and takes a separate reference.
  auto* copy = new CAboutView(getViewSize(), getListener(), getBackground(), backgroundOffset,
                              textPosition);
  copy->versionText = versionText;
  copy->productName = productName;
  copy->noticeText = noticeText;
  copy->infoText1 = infoText1;
  copy->infoText2 = infoText2;
  copy->setFont(font);
  copy->textColor = textColor;
  copy->titleText = titleText;
  copy->urlText = urlText;
  copy->layoutStyle = layoutStyle;
  copy->setAlphaValue(getAlphaValue());
  return copy;
}

void CAboutView::setFont(CFontDesc* newFont) {
  if (newFont == font) return;
  if (newFont) newFont->remember();
  if (font) font->forget();
  font = newFont;
}

void CAboutView::draw(CDrawContext* context) {
  const CRect view = getViewSize();
  if (CBitmap* background = getBackground())
    background->draw(context, view, backgroundOffset, getAlphaValue());
  if (layoutStyle == 0) {
    context->setFontColor(textColor);
    context->setFont(font);
    const struct {
      int top;
      const std::string& text;
    } bands[] = {{kTitleBandTop, titleText},
                 {kAddressBandTop, urlText},
                 {kVersionBandTop, versionText},
                 {kNoticeBandTop, noticeText}};
    for (const auto& band : bands) {
      // With the view's top at 100, the title band runs from 150 to 168 and the address band from
      // 166 to 184, so the two overlap by 2 pixels.
      const CRect rect(view.left, view.top + band.top, view.left + view.getWidth(),
                       view.top + band.top + kBandHeight);
      context->drawString(band.text.c_str(), rect, kCenterText, true);
    }
  }
  setDirty(false);
}

CMouseEventResult CAboutView::onMouseDown(CPoint&, const CButtonState& buttons) {
  // The mask strips the modifier bits but keeps all mouse buttons, so left and right together do
  // not match.
  if ((static_cast<int32_t>(buttons) & kMouseButtonMask) != kLButton) return kMouseEventNotHandled;
  // No member is touched after this call, because the listener may close the view during it.
  if (CControlListener* target = getListener()) target->valueChanged(this);
  return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}
