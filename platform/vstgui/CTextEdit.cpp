/*
 * Edits a string in place between takeFocus, which saves a copy of it, and looseFocus, which keeps
 * the edit or restores that copy. Keys are handled only in between, when editingText is set. The
 * caret is a byte offset into the UTF-8 text and has to stay on a character boundary within it, so
 * code that replaces the text also resets the caret.
 */
#include "platform/vstgui/CTextEdit.h"

#include <cstring>

#include "platform/vstgui/CFrame.h"

namespace VSTGUI {

CTextEdit::CTextEdit(const CRect& s, CControlListener* l, int32 t, const char* txt, CBitmap* bg,
                     int32 st)
    : CParamDisplay(s, bg, st), text(txt ? txt : "") {
  listener = l;
  tag = t;
}

void CTextEdit::setText(const char* t) {
  text = t ? t : "";
  // An edit in progress goes on with the new text, but textBeforeEdit is untouched, so Escape
  // still brings back the text from before the edit.
  caret = text.size();
  allSelected = false;
  invalid();
}

void CTextEdit::getText(char* out) const {
  if (!out) return;
  // Cutting at 255 bytes leaves the last of the 256 for the terminating zero.
  size_t n = text.size() < 255 ? text.size() : 255;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

void CTextEdit::takeFocus() {
  CFrame* frame = getFrame();
  // A second call during an edit must not overwrite textBeforeEdit with half-edited text.
  if (editingText || !frame) return;
  textBeforeEdit = text;
  caret = text.size();
  allSelected = true;
  editingText = true;
  frame->setFocusView(this);
  invalid();
}

void CTextEdit::looseFocus(bool commit) {
  if (!editingText) return;
  QVLReferenceGuard guard(this);
  // Cleared before the frame's focus changes, so a nested call returns at the first test and the
  // listener gets one report.
  editingText = false;
  allSelected = false;
  if (!commit) text = textBeforeEdit;
  caret = text.size();
  if (CFrame* frame = getFrame())
    if (frame->getFocusView() == this) {
      // Clear the frame's focus without it cancelling this edit a second time.
      frame->setFocusView(nullptr);
    }
  invalid();
  // Comes last, when text, caret and focus are settled, so the listener may read the text or start
  // a new edit.
  if (commit) reportValueChanged();
}

CMouseEventResult CTextEdit::onMouseDown(CPoint&, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  QVLReferenceGuard guard(this);
  if (checkModifierClick(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  if (editingText) {
    allSelected = false;  // a second click places the caret at the end
    caret = text.size();
    invalid();
  } else {
    takeFocus();
  }
  return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

namespace {
// Start of the UTF-8 character that ends at pos.
size_t PreviousCharacter(const std::string& s, size_t pos) {
  if (pos == 0) return 0;
  // Bytes of the form 10xxxxxx continue a character, so the loop steps back over them. For the
  // bytes 61 C3 A9 and pos 3 it passes A9 and stops at C3, giving 1; Backspace then erases two
  // bytes.
  size_t i = pos - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}
}  // namespace

bool CTextEdit::onKeyDown(const QVLKeyCode& key) {
  if (!editingText) return false;
  QVLReferenceGuard guard(this);
  switch (key.virt) {
    case kQVLKeyReturn:
      looseFocus(true);
      return true;
    case kQVLKeyEscape:
      looseFocus(false);
      return true;
    case kQVLKeyBackspace:
      if (allSelected) {
        text.clear();
        caret = 0;
        allSelected = false;
      } else if (caret > 0) {
        const size_t start = PreviousCharacter(text, caret);
        text.erase(start, caret - start);
        caret = start;
      }
      invalid();
      return true;
    default:
      break;
  }
  // A key without text is left unhandled for the caller.
  if (!key.text) return false;
  std::string typed;
  for (const char* p = key.text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // Bytes from 0x80 up pass, which keeps multi-byte characters whole.
    if (c < 0x20 || c == 0x7F) continue;  // control characters are no text
    typed += static_cast<char>(c);
  }
  if (allSelected) {
    text.clear();
    caret = 0;
    allSelected = false;
  }
  text.insert(caret, typed);
  caret += typed.size();
  invalid();
  return true;
}

void CTextEdit::draw(CDrawContext* context) {
  drawBack(context, background);
  if (!editingText) {
    drawText(context, text.c_str());
    setDirty(false);
    return;
  }
  // Where the text lies inside the inset rectangle, for the selection and the caret.
  context->setFont(font);
  const CCoord w = context->getStringWidth(text.c_str());
  const CCoord left = size.left + textInset.x, right = size.right - textInset.x;
  CCoord x = left;
  // With edges 10 and 110 and a text 40 wide, x is 10 + (100 - 40) / 2 = 40. This has to match how
  // drawText aligns, or selection and caret drift off the text.
  if (horiTxtAlign == kCenterText) x = left + (right - left - w) / 2;
  if (horiTxtAlign == kRightText) x = right - w;
  if (allSelected && !text.empty()) {
    context->setFillColor(MakeCColor(70, 110, 190));
    context->fillRect(CRect(x - 1, size.top + 2, x + w + 1, size.bottom - 2));
  }
  drawText(context, text.c_str());
  if (!allSelected) {
    // The width of the text ahead of the caret gives its place.
    const CCoord caretX = x + context->getStringWidth(text.substr(0, caret).c_str());
    context->setFrameColor(fontColor);
    context->drawLine(CPoint(caretX + 0.5, size.top + 2), CPoint(caretX + 0.5, size.bottom - 2));
  }
  setDirty(false);
}

bool CTextEdit::isTypeOf(const char* type) const {
  return (type && std::strcmp(type, "CTextEdit") == 0) || CParamDisplay::isTypeOf(type);
}

}  // namespace VSTGUI
