// An editor's registry of its controls by numeric id (the id equals the control's tag), so the
// editor finds the control for a parameter index or a menu. The set holds one reference of each
// registered control.
//
// Threads: user-interface thread only.
#pragma once

#include <limits>
#include <map>

#include "platform/vstgui/vstgui.h"

class CQVLCtrlSetInterface {
 public:
  CQVLCtrlSetInterface() = default;
  // Forgets every registered control. Not virtual: owners delete a set through its own type.
  ~CQVLCtrlSetInterface();
  CQVLCtrlSetInterface(const CQVLCtrlSetInterface&) = delete;
  CQVLCtrlSetInterface& operator=(const CQVLCtrlSetInterface&) = delete;

  // Registers control under id, taking over the caller's reference. A different control already
  // under the id is forgotten first; registering the same control again changes nothing. A null
  // control only removes what was registered.
  void AddControl(long id, VSTGUI::CControl* control);
  // Forgets the control under id, if any. Removing the control at the cursor moves the cursor on.
  void RemoveControl(long id);
  VSTGUI::CControl* GetControl(long id);

  // Iteration in id order: Reset, then GetNextControl until it answers null (the id argument is
  // then left as it was). A fresh set starts at the smallest id.
  void Reset();
  VSTGUI::CControl* GetNextControl(long& id);
  // The largest registered id, or -1 when the set is empty.
  long GetLastControlId();

 protected:
  std::map<long, VSTGUI::CControl*> controls;
  // The cursor is the id from which the next control is taken (the smallest id at or above it),
  // so adding or removing controls during a walk never leaves it dangling.
  long cursorId = std::numeric_limits<long>::min();
  bool cursorAtEnd = false;
};
