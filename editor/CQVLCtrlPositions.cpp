/*
 * Fills the product's table from its entry list, a later entry replacing an earlier one with the
 * same id, and looks rectangles up without inserting unknown ids.
 */
#include "editor/CQVLCtrlPositions.h"

#include "editor/QVLFretForgePositions.h"

QVLRect CQVLCtrlPositions::operator[](int id) const {
  const auto it = positions.find(id);
  return it == positions.end() ? defaultRect : it->second;
}

CQVLFretForgeCtrlPositions::CQVLFretForgeCtrlPositions() {
  for (const Quorvale::QVLPositionEntry& e : Quorvale::kQVLFretForgePositions)
    positions[e.id] = QVLRect{e.left, e.top, e.right, e.bottom};
}
