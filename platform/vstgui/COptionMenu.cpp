/*
 * Keeps a list of reference-counted entries and one current index, and derives the control's value
 * and range from them. Changes to the list or to the current entry end in updateRange, so index,
 * value and maximum stay in step. A mouse down opens an edit and hands the menu to its frame as
 * the open popup; chooseEntry or cancelPopup later takes it back out and ends that edit. Drawing
 * is split: draw paints the closed control, while drawPopup places the list inside the frame and
 * drawPopupList paints its rows.
 */
#include "platform/vstgui/COptionMenu.h"

#include <cstring>

#include "platform/vstgui/CFrame.h"

namespace VSTGUI {

// A null title becomes an empty string. The item takes its own reference to the submenu and the
// caller keeps the one it had.
CMenuItem::CMenuItem(const char* t, int32 f, COptionMenu* s)
    : title(t ? t : ""), flags(f), submenu(s) {
  if (submenu) submenu->remember();
}

CMenuItem::~CMenuItem() {
  if (submenu) submenu->forget();
}

COptionMenu::COptionMenu(const CRect& s, CControlListener* l, int32 t, CBitmap* bg,
                         CBitmap* click, int32 st)
    : CParamDisplay(s, bg, st), bgWhenClick(click) {
  listener = l;
  tag = t;
  if (bgWhenClick) bgWhenClick->remember();
  updateRange();
}

// Items are created anew with the same titles and flags, so changing one menu's entries leaves the
// other's alone. Submenus are shared: both menus hold a reference to the same object, and a choice
// made in it shows through either. The copy starts closed, since a frame that shows the popup
// holds the original.
COptionMenu::COptionMenu(const COptionMenu& o)
    : CParamDisplay(o), currentIndex(o.currentIndex), bgWhenClick(o.bgWhenClick) {
  if (bgWhenClick) bgWhenClick->remember();
  for (CMenuItem* e : o.entries)
    entries.push_back(new CMenuItem(e->getTitle(), e->getFlags(), e->getSubmenu()));
  popupOpen = false;
}

COptionMenu::~COptionMenu() {
  for (CMenuItem* e : entries) e->forget();
  if (bgWhenClick) bgWhenClick->forget();
}

// Counts what is not a separator, disabled entries included. With A, separator, B, C and B
// current, vmax is 2 and value is 1. No current entry gives value 0, the same as the first one, so
// use getCurrentIndex to tell them apart.
void COptionMenu::updateRange() {
  int32 choosable = 0;
  for (CMenuItem* e : entries)
    if (!e->isSeparator()) ++choosable;
  vmin = 0.f;
  vmax = choosable > 1 ? static_cast<float>(choosable - 1) : 0.f;
  const int32 current = getCurrentIndex(false);
  value = current > 0 ? static_cast<float>(current) : 0.f;
}

CMenuItem* COptionMenu::addEntry(const char* title, int32 index, int32 flags) {
  CMenuItem* item = new CMenuItem(title, flags);
  // An index past the end appends, just like a negative one.
  if (index < 0 || index >= getNbEntries()) {
    entries.push_back(item);
  } else {
    entries.insert(entries.begin() + index, item);
    // Keeps the same entry current when one goes in at or before it: with current 2, inserting at
    // 1 makes it 3. With no current entry, -1 stays below any valid index.
    if (currentIndex >= index) ++currentIndex;
  }
  updateRange();
  return item;
}

CMenuItem* COptionMenu::addEntry(COptionMenu* submenu, const char* title) {
  // An entry holding its own menu would keep a reference to it, and the menu would never be
  // destroyed.
  if (!submenu || submenu == this) return nullptr;
  CMenuItem* item = new CMenuItem(title, CMenuItem::kNoFlags, submenu);
  entries.push_back(item);
  updateRange();
  return item;
}

CMenuItem* COptionMenu::addSeparator() { return addEntry("", -1, CMenuItem::kSeparator); }

bool COptionMenu::removeEntry(int32 index) {
  if (index < 0 || index >= getNbEntries()) return false;
  CMenuItem* item = entries[static_cast<size_t>(index)];
  entries.erase(entries.begin() + index);
  // Removing the current entry leaves none current; removing an earlier one moves the index down
  // with its entry.
  if (currentIndex == index)
    currentIndex = -1;
  else if (currentIndex > index)
    --currentIndex;
  item->forget();
  updateRange();
  return true;
}

bool COptionMenu::removeAllEntry() {
  // The list is emptied and the index reset before the items are released, so the menu never
  // points at a released entry.
  std::vector<CMenuItem*> old;
  old.swap(entries);
  currentIndex = -1;
  for (CMenuItem* e : old) e->forget();
  updateRange();
  return true;
}

CMenuItem* COptionMenu::getEntry(int32 index) const {
  if (index < 0 || index >= getNbEntries()) return nullptr;
  return entries[static_cast<size_t>(index)];
}

// With kCheckStyle the mark lasts until the popup next opens, when the marks are set afresh from
// the current entry.
bool COptionMenu::checkEntry(int32 index, bool state) {
  CMenuItem* e = getEntry(index);
  if (!e || e->isSeparator()) return false;
  e->setChecked(state);
  return true;
}

CMenuItem* COptionMenu::getCurrent() const { return getEntry(currentIndex); }

int32 COptionMenu::getCurrentIndex(bool countSeparator) const {
  if (currentIndex < 0 || countSeparator) return currentIndex;
  int32 n = 0;
  for (int32 i = 0; i < currentIndex; ++i)
    if (!entries[static_cast<size_t>(i)]->isSeparator()) ++n;
  return n;
}

// Turns a caller's index into a position in entries, or -1 if there is none. For A, separator, B,
// index 1 without separators skips position 1 and gives 2.
int32 COptionMenu::toEntryIndex(int32 index, bool countSeparator) const {
  if (index < 0) return -1;
  if (countSeparator) return index < getNbEntries() ? index : -1;
  int32 n = 0;
  for (int32 i = 0; i < getNbEntries(); ++i) {
    if (entries[static_cast<size_t>(i)]->isSeparator()) continue;
    if (n++ == index) return i;
  }
  return -1;
}

// Accepts disabled entries but not separators, and does not notify the listener. On false nothing
// has changed.
bool COptionMenu::setCurrent(int32 index, bool countSeparator) {
  const int32 i = toEntryIndex(index, countSeparator);
  if (i < 0 || entries[static_cast<size_t>(i)]->isSeparator()) return false;
  currentIndex = i;
  updateRange();
  invalid();
  return true;
}

// Rounds to the nearest entry: with vmax 2, 1.6 becomes 2.1 and is cut to 2. The value itself is
// written by updateRange, so it is a whole number; an empty menu stays as it is.
void COptionMenu::setValue(float v) {
  if (!(v >= 0.f)) v = 0.f;  // NaN too
  if (v > vmax) v = vmax;
  setCurrent(static_cast<int32>(v + 0.5f), false);
}

void COptionMenu::setValueNormalized(float v) {
  if (!(v >= 0.f)) v = 0.f;
  if (v > 1.f) v = 1.f;
  setValue(v * vmax);
}

float COptionMenu::getValueNormalized() const {
  // Works from the index and avoids dividing by zero when there are fewer than two choosable
  // entries. The third of four gives 2 / 3.
  return vmax > 0.f ? static_cast<float>(getCurrentIndex(false) < 0 ? 0 : getCurrentIndex(false)) / vmax
                    : 0.f;
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const CButtonState& buttons) {
  if (!(buttons & (kLButton | kRButton))) return kMouseEventNotHandled;
  QVLReferenceGuard guard(this);
  if (checkModifierClick(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  CFrame* frame = getFrame();
  // Checked before beginEdit, so a menu outside a frame leaves no edit open.
  if (!frame) return kMouseEventNotHandled;
  beginEdit();
  popupOpen = true;
  if (style & kCheckStyle) {
    for (CMenuItem* e : entries) e->setChecked(false);
    if (CMenuItem* c = getCurrent()) c->setChecked(true);
  }
  invalid();
  frame->setOpenMenu(this);
  return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

// Giving up the frame's reference may drop the last one, and members are still used afterwards, so
// the caller must hold a guard.
void COptionMenu::closePopup() {
  CFrame* frame = getFrame();
  if (frame && frame->getOpenMenu() == this) {
    COptionMenu* m = frame->takeOpenMenu();
    m->forget();  // the frame's reference; a guard of the caller keeps this menu alive
  }
  popupOpen = false;
  invalid();
}

void COptionMenu::cancelPopup() {
  // A menu already closed reports no second end edit.
  if (!popupOpen) return;
  QVLReferenceGuard guard(this);
  closePopup();
  endEdit();
}

bool COptionMenu::chooseEntry(int32 index, int32 subIndex) {
  if (!popupOpen) return false;
  CMenuItem* item = getEntry(index);
  if (!item || !item->isEnabled() || item->isSeparator()) return false;
  COptionMenu* target = this;
  int32 targetIndex = index;
  // An entry with a submenu is not a choice in itself: the default subIndex of -1 finds no entry
  // and is refused. Submenu entries that open a further submenu are refused too.
  if (COptionMenu* sub = item->getSubmenu()) {
    CMenuItem* subItem = sub->getEntry(subIndex);
    if (!subItem || !subItem->isEnabled() || subItem->isSeparator() || subItem->getSubmenu())
      return false;
    target = sub;
    targetIndex = subIndex;
  }
  QVLReferenceGuard guardThis(this);
  // The listener may remove the entry that holds the submenu, so the target needs a guard of its
  // own.
  QVLReferenceGuard guardTarget(target);
  // Take the popup out of the frame first, so nothing done inside the report closes it twice.
  CFrame* frame = getFrame();
  COptionMenu* held = frame && frame->getOpenMenu() == this ? frame->takeOpenMenu() : nullptr;
  // For a submenu choice, the opened menu's own current entry and value do not change.
  target->setCurrent(targetIndex, true);
  target->reportValueChanged();
  popupOpen = false;
  invalid();
  if (held) held->forget();
  endEdit();
  return true;
}

void COptionMenu::draw(CDrawContext* context) {
  drawBack(context, popupOpen && bgWhenClick ? bgWhenClick : background);
  if (!(style & kNoTextStyle)) {
    if (CMenuItem* c = getCurrent()) drawText(context, c->getTitle());
  }
  setDirty(false);
}

CPoint COptionMenu::getPopupSize(CDrawContext* context) const {
  CCoord width = getFrameRect().getWidth();
  for (CMenuItem* e : entries) {
    // The 36 covers the 18 left of the title and the 14 right of it in drawPopupList, plus 4
    // spare.
    const CCoord w = context->getStringWidth(e->getTitle()) + 36;
    if (w > width) width = w;
  }
  return CPoint(width, kPopupEntryHeight * getNbEntries());
}

void COptionMenu::drawPopup(CDrawContext* context, const CRect& frameArea) {
  if (!popupOpen || !context) return;
  const CRect at = getFrameRect();
  const CPoint extent = getPopupSize(context);
  CRect list(at.left, at.bottom, at.left + extent.x, at.bottom + extent.y);
  // Opens upwards only if the whole list fits there. In a frame 200 high, a menu from 170 to 190
  // with three entries would reach 238, so the list moves by 170 - 238 = -68 to 122..170. If
  // neither side has room it stays below and is clipped.
  if (list.bottom > frameArea.bottom && at.top - list.getHeight() >= frameArea.top)
    list.offset(0, at.top - list.bottom);  // no room below: open upwards
  // Shifts the list left to end at the frame's right edge; one wider than the frame loses its left
  // part to the clip.
  if (list.right > frameArea.right) list.offset(frameArea.right - list.right, 0);
  context->pushState();
  context->clipRect(frameArea);
  drawPopupList(context, list);
  context->popState();
}

void COptionMenu::drawPopupList(CDrawContext* context, const CRect& list) const {
  if (!context) return;
  context->setFillColor(MakeCColor(245, 245, 245));
  context->fillRect(list);
  context->setFrameColor(kGreyCColor);
  context->frameRect(list);
  context->setFont(font);
  for (int32 i = 0; i < getNbEntries(); ++i) {
    CMenuItem* e = entries[static_cast<size_t>(i)];
    // Separators take a full row, so row i matches entry index i as chooseEntry counts it.
    const CRect row(list.left, list.top + i * kPopupEntryHeight, list.right,
                    list.top + (i + 1) * kPopupEntryHeight);
    if (e->isSeparator()) {
      context->setFrameColor(kGreyCColor);
      context->drawLine(CPoint(row.left + 4, row.top + 8.5), CPoint(row.right - 4, row.top + 8.5));
      continue;
    }
    context->setFontColor(e->isEnabled() ? kBlackCColor : kGreyCColor);
    if (e->isChecked()) context->drawString("\xE2\x9C\x93", CRect(row.left, row.top, row.left + 16, row.bottom));
    context->drawString(e->getTitle(), CRect(row.left + 18, row.top, row.right - 14, row.bottom), kLeftText);
    if (e->getSubmenu()) context->drawString("\xE2\x96\xB8", CRect(row.right - 14, row.top, row.right, row.bottom));
  }
}

bool COptionMenu::isTypeOf(const char* type) const {
  return (type && std::strcmp(type, "COptionMenu") == 0) || CParamDisplay::isTypeOf(type);
}

}  // namespace VSTGUI
