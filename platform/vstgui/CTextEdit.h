// A one-line text field.
//
// A click starts editing with all text selected and takes the keyboard focus; typed UTF-8
// text replaces the selection or goes in at the caret (control characters are dropped);
// Backspace deletes; Return commits (valueChanged to the listener); Escape restores the text
// from before editing. A mouse down anywhere else commits first, before that click is
// delivered. getText answers the text shown (the committed text once editing ends).
#pragma once

#include <string>

#include "platform/vstgui/CParamDisplay.h"

namespace VSTGUI {

class CTextEdit : public CParamDisplay {
 public:
  CTextEdit(const CRect& size, CControlListener* listener, int32 tag, const char* text = nullptr,
            CBitmap* background = nullptr, int32 style = 0);

  void setText(const char* text);
  const char* getText() const { return text.c_str(); }
  void getText(char* out) const;  // out must hold 256 bytes; longer text is cut at 255
  bool isEditing() const { return editingText; }

  void takeFocus();
  // Ends editing: commit keeps the text and reports valueChanged, otherwise it is restored.
  void looseFocus(bool commit = true);

  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  bool onKeyDown(const QVLKeyCode& key) override;
  void onGestureCancel() override { looseFocus(true); }
  bool isTypeOf(const char* type) const override;
  CView* newCopy() const override { return new CTextEdit(*this); }

 private:
  std::string text;
  std::string textBeforeEdit;
  size_t caret = 0;
  bool allSelected = false;
  bool editingText = false;
};

}  // namespace VSTGUI
