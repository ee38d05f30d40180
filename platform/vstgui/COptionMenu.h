// Pop-up menus.
//
// Entry indices count every entry, separators included; getCurrentIndex and setCurrent take
// countSeparator = false to count only the entries that are not separators. The menu's value is
// the current entry counted without separators; its maximum the number of such entries - 1.
// A submenu entry remembers its submenu until the entry is removed or the menu destroyed.
//
// Input: a mouse down opens the popup (begin edit). Choosing an enabled entry makes it current
// in its menu (a submenu's entry in the submenu) and reports that menu's valueChanged, then the
// popup closes and the opened menu reports end edit. The menu touches no entry after the
// report, so the listener may rebuild it and its submenus inside valueChanged.
#pragma once

#include <string>
#include <vector>

#include "platform/vstgui/CParamDisplay.h"

namespace VSTGUI {

class COptionMenu;

class CMenuItem : public CBaseObject {
 public:
  enum Flags : int32 {
    kNoFlags = 0,
    kDisabled = 1 << 0,
    kChecked = 1 << 1,
    kTitle = 1 << 2,
    kSeparator = 1 << 3,
  };
  CMenuItem(const char* title, int32 flags = kNoFlags, COptionMenu* submenu = nullptr);
  CMenuItem(const CMenuItem&) = delete;
  CMenuItem& operator=(const CMenuItem&) = delete;
  ~CMenuItem() override;

  const char* getTitle() const { return title.c_str(); }
  void setTitle(const char* t) { title = t ? t : ""; }
  int32 getFlags() const { return flags; }
  bool isEnabled() const { return !(flags & kDisabled); }
  void setEnabled(bool v) { flags = v ? (flags & ~kDisabled) : (flags | kDisabled); }
  bool isChecked() const { return (flags & kChecked) != 0; }
  void setChecked(bool v) { flags = v ? (flags | kChecked) : (flags & ~kChecked); }
  bool isSeparator() const { return (flags & kSeparator) != 0; }
  bool isTitle() const { return (flags & kTitle) != 0; }
  COptionMenu* getSubmenu() const { return submenu; }

 private:
  std::string title;
  int32 flags;
  COptionMenu* submenu;
};

class COptionMenu : public CParamDisplay {
 public:
  enum Style : int32 {
    kCheckStyle = 1 << 10,   // checks the current entry when the popup shows
    kNoTextStyle = 1 << 11,  // draws the bitmap only, no title
  };

  COptionMenu(const CRect& size = CRect(), CControlListener* listener = nullptr, int32 tag = -1,
              CBitmap* background = nullptr, CBitmap* bgWhenClick = nullptr, int32 style = 0);
  COptionMenu(const COptionMenu& other);
  ~COptionMenu() override;

  // index -1 appends; flags as CMenuItem::Flags. Answers the new entry (owned by the menu).
  CMenuItem* addEntry(const char* title, int32 index = -1, int32 flags = CMenuItem::kNoFlags);
  CMenuItem* addEntry(COptionMenu* submenu, const char* title);
  CMenuItem* addSeparator();
  bool removeEntry(int32 index);
  bool removeAllEntry();
  int32 getNbEntries() const { return static_cast<int32>(entries.size()); }
  CMenuItem* getEntry(int32 index) const;
  bool checkEntry(int32 index, bool state);

  CMenuItem* getCurrent() const;
  int32 getCurrentIndex(bool countSeparator = false) const;
  bool setCurrent(int32 index, bool countSeparator = true);

  void setValue(float v) override;
  void setValueNormalized(float v) override;
  float getValueNormalized() const override;

  bool isPopupOpen() const { return popupOpen; }
  // Chooses an entry of the open popup by index (every entry counted), and for a submenu entry
  // the submenu's entry by subIndex. False (and nothing happens) for a disabled entry, a
  // separator, a submenu entry without a valid subIndex, or a closed popup.
  bool chooseEntry(int32 index, int32 subIndex = -1);
  // Closes the popup without a choice (end edit reported).
  void cancelPopup();

  void draw(CDrawContext* context) override;
  // Draws the open popup's list under the menu (frame coordinates), clipped to the frame; the
  // frame calls it after everything else, so snapshots show what the user sees.
  void drawPopup(CDrawContext* context, const CRect& frameArea);
  // The popup list's size (widest title measured in context), and the list drawn into rect
  // (a window of its own draws it at 0, 0); what drawPopup shows inside the frame.
  CPoint getPopupSize(CDrawContext* context) const;
  void drawPopupList(CDrawContext* context, const CRect& list) const;
  // Height of one entry of the popup list.
  static constexpr CCoord kPopupEntryHeight = 16;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  void onGestureCancel() override { cancelPopup(); }
  bool isTypeOf(const char* type) const override;
  CView* newCopy() const override { return new COptionMenu(*this); }

 private:
  void updateRange();
  int32 toEntryIndex(int32 index, bool countSeparator) const;
  void closePopup();

  std::vector<CMenuItem*> entries;
  int32 currentIndex = -1;  // every entry counted; -1: none
  CBitmap* bgWhenClick;
  bool popupOpen = false;
};

}  // namespace VSTGUI
