// The about view: a picture with four centred lines (the maker's tagline, its web address, the
// product's version and the maker's notice), shown over the editor until a left click. The
// click goes to the listener (the editor's splash control), which closes it.
//
// The view keeps a reference to its font for as long as it uses it.
// Threads: user-interface thread.
#pragma once
#include <string>

#include "platform/vstgui/vstgui.h"

class CAboutView : public VSTGUI::CControl {
 public:
  CAboutView(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
             VSTGUI::CBitmap* background, const VSTGUI::CPoint& backgroundOffset,
             const VSTGUI::CPoint& textPosition);
  ~CAboutView() override;

  bool isTypeOf(const char* className) const override;
  VSTGUI::CView* newCopy() const override;
  void draw(VSTGUI::CDrawContext* context) override;
  // Only the left button alone dismisses (modifier keys do not matter).
  VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                        const VSTGUI::CButtonState& buttons) override;

  // Remembers the new font and forgets the old one.
  void setFont(VSTGUI::CFontDesc* font);
  void setColor(const VSTGUI::CColor& colour) { textColor = colour; }
  void setStyle(int style) { layoutStyle = style; }
  void setTitleString(const std::string& text) { titleText = text; }
  void setURLstring(const std::string& text) { urlText = text; }
  void setCopyrightString(const std::string& text) { noticeText = text; }
  void setInfoString(const std::string& first, const std::string& second) {
    infoText1 = first;
    infoText2 = second;
  }
  void setStrings(const std::string& product, const std::string& version) {
    productName = product;
    versionText = version;
  }

  VSTGUI::CFontDesc* getFont() const { return font; }
  const std::string& getVersionText() const { return versionText; }

  // The text bands of the about layout: (0, y, width, y + kBandHeight).
  static constexpr int kTitleBandTop = 50;
  static constexpr int kAddressBandTop = 66;
  static constexpr int kVersionBandTop = 146;
  static constexpr int kNoticeBandTop = 162;
  static constexpr int kBandHeight = 18;

  VSTGUI::CPoint textPosition;  // kept; the about layout does not use it
  std::string versionText;
  std::string productName;      // kept; not drawn
  std::string noticeText;
  std::string infoText1;        // kept; not drawn
  std::string infoText2;
  VSTGUI::CFontDesc* font;
  VSTGUI::CColor textColor;
  std::string titleText;
  std::string urlText;
  int layoutStyle;              // 0: the about layout; other styles draw no text
  VSTGUI::CPoint backgroundOffset;
};
