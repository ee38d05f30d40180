// The product's control positions.
#include <gtest/gtest.h>

#include "editor/CQVLCtrlPositions.h"

namespace {

TEST(EditorPositions, ProductTableAndDefault) {
  // One row per control id, as left, top, right, bottom. Row 6 alone has a nonzero right and
  // bottom.
  const long expected[17][4] = {
      {67, 167, 0, 0}, {73, 10, 0, 0},  {139, 258, 0, 0}, {139, 279, 0, 0}, {3, 277, 0, 0},
      {0, 276, 0, 0},  {4, 2, 135, 19}, {138, 1, 0, 0},   {196, 1, 0, 0},   {3, 256, 0, 0},
      {14, 34, 0, 0},  {51, 34, 0, 0},  {88, 34, 0, 0},   {125, 34, 0, 0},  {24, 34, 0, 0},
      {70, 34, 0, 0},  {116, 34, 0, 0}};
  const CQVLFretForgeCtrlPositions positions;
  for (int id = 0; id < 17; ++id) {
    const QVLRect r = positions[id];
    EXPECT_EQ(r.left, expected[id][0]) << id;
    EXPECT_EQ(r.top, expected[id][1]) << id;
    EXPECT_EQ(r.right, expected[id][2]) << id;
    EXPECT_EQ(r.bottom, expected[id][3]) << id;
  }
  // Ids just below and just past the table, and one far outside, give an empty rectangle. The OR
  // is 0 only when all four sides are 0.
  for (int id : {-1, 17, 1000}) {
    const QVLRect r = positions[id];
    EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0) << id;
  }
}

}  // namespace
