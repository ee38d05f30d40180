// The table of control positions by id, and the product's table.
// Threads: user-interface thread (read-only after construction).
#pragma once

#include <map>

// A rectangle in editor pixels: left, top, right, bottom.
struct QVLRect {
  long left = 0;
  long top = 0;
  long right = 0;
  long bottom = 0;
};

class CQVLCtrlPositions {
 public:
  // The entry for id, or the all-zero rectangle when there is none. By value, so nobody can write
  // into the shared default.
  QVLRect operator[](int id) const;

 protected:
  QVLRect defaultRect;
  std::map<long, QVLRect> positions;
};

class CQVLFretForgeCtrlPositions : public CQVLCtrlPositions {
 public:
  CQVLFretForgeCtrlPositions();
};
