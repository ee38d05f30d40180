/*
 * Keeps an ordered map of controls with one owned reference per entry, and walks it with a cursor
 * that stores an id instead of an iterator. AddControl never stores null, which lets the
 * destructor and the walk use entries unchecked.
 */
#include "editor/CQVLCtrlSetInterface.h"

#include <limits>

CQVLCtrlSetInterface::~CQVLCtrlSetInterface() {
  for (auto& entry : controls) entry.second->forget();
}

void CQVLCtrlSetInterface::AddControl(long id, VSTGUI::CControl* control) {
  const auto it = controls.find(id);
  if (it != controls.end()) {
    if (it->second == control) return;
    VSTGUI::CControl* old = it->second;
    // The entry goes before the reference, so the map never names a control that forget may have
    // destroyed.
    controls.erase(it);
    old->forget();
  }
  if (control) controls[id] = control;
}

void CQVLCtrlSetInterface::RemoveControl(long id) {
  const auto it = controls.find(id);
  if (it == controls.end()) return;
  VSTGUI::CControl* old = it->second;
  controls.erase(it);
  old->forget();
}

VSTGUI::CControl* CQVLCtrlSetInterface::GetControl(long id) {
  const auto it = controls.find(id);
  return it == controls.end() ? nullptr : it->second;
}

void CQVLCtrlSetInterface::Reset() {
  cursorId = std::numeric_limits<long>::min();
  cursorAtEnd = false;
}

VSTGUI::CControl* CQVLCtrlSetInterface::GetNextControl(long& id) {
  if (cursorAtEnd) return nullptr;
  const auto it = controls.lower_bound(cursorId);
  if (it == controls.end()) {
    cursorAtEnd = true;
    return nullptr;
  }
  id = it->first;
  // With ids 3 and 7, taking 3 sets the cursor to 4 and the next lookup finds 7. The largest long
  // has no successor, so the flag ends the walk there without overflow.
  if (it->first == std::numeric_limits<long>::max())
    cursorAtEnd = true;
  else
    cursorId = it->first + 1;
  return it->second;
}

long CQVLCtrlSetInterface::GetLastControlId() {
  return controls.empty() ? -1 : controls.rbegin()->first;
}
