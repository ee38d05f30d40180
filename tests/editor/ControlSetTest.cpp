// The control registry: references, replacement, removal and the walk in id order.
#include <gtest/gtest.h>

#include "editor/CQVLCtrlSetInterface.h"

namespace {

// A control with one extra reference held by the test, so its count can be read after the set
// released it.
VSTGUI::CControl* Watched() {
  auto* c = new VSTGUI::CControl(VSTGUI::CRect(0, 0, 4, 4));
  c->remember();
  return c;
}

TEST(EditorControlSet, RegistryHoldsOneReferenceAndForgetsWhatItReplaces) {
  VSTGUI::CControl* a = Watched();
  VSTGUI::CControl* b = Watched();
  {
    CQVLCtrlSetInterface set;
    set.AddControl(5, a);  // takes over the creation reference
    EXPECT_EQ(a->getNbReference(), 2);
    set.AddControl(5, a);  // the same control again: nothing changes
    EXPECT_EQ(a->getNbReference(), 2);
    set.AddControl(5, b);  // replaces: a is forgotten
    EXPECT_EQ(a->getNbReference(), 1);
    EXPECT_EQ(set.GetControl(5), b);
    set.RemoveControl(5);
    EXPECT_EQ(b->getNbReference(), 1);
    EXPECT_EQ(set.GetControl(5), nullptr);
    set.RemoveControl(5);  // nothing there: no effect
    b->remember();
    set.AddControl(9, b);
    EXPECT_EQ(set.GetLastControlId(), 9);
  }  // the set forgets what it still holds
  EXPECT_EQ(b->getNbReference(), 1);
  a->forget();
  b->forget();
}

TEST(EditorControlSet, WalkInIdOrderAndAtTheEnd) {
  CQVLCtrlSetInterface set;
  long id = 42;
  EXPECT_EQ(set.GetLastControlId(), -1);
  EXPECT_EQ(set.GetNextControl(id), nullptr);  // a fresh, empty set
  EXPECT_EQ(id, 42);

  VSTGUI::CControl* c[3];
  const long ids[3] = {12, -3, 7};
  for (int i = 0; i < 3; ++i) set.AddControl(ids[i], c[i] = new VSTGUI::CControl(VSTGUI::CRect()));
  EXPECT_EQ(set.GetLastControlId(), 12);

  set.Reset();
  EXPECT_EQ(set.GetNextControl(id), c[1]);
  EXPECT_EQ(id, -3);
  EXPECT_EQ(set.GetNextControl(id), c[2]);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(set.GetNextControl(id), c[0]);
  EXPECT_EQ(id, 12);
  EXPECT_EQ(set.GetNextControl(id), nullptr);
  EXPECT_EQ(id, 12);
  EXPECT_EQ(set.GetNextControl(id), nullptr);

  set.Reset();  // again from the smallest id
  EXPECT_EQ(set.GetNextControl(id), c[1]);
}

TEST(EditorControlSet, RemovingDuringTheWalkKeepsItValid) {
  CQVLCtrlSetInterface set;
  for (long id = 1; id <= 4; ++id) set.AddControl(id, new VSTGUI::CControl(VSTGUI::CRect()));
  long id = 0;
  set.Reset();
  ASSERT_NE(set.GetNextControl(id), nullptr);  // 1; the cursor now stands at 2
  set.RemoveControl(2);                        // the entry under the cursor
  set.RemoveControl(1);                        // the one just handed out
  ASSERT_NE(set.GetNextControl(id), nullptr);
  EXPECT_EQ(id, 3);
  set.AddControl(3, new VSTGUI::CControl(VSTGUI::CRect()));  // replaced under the walk
  ASSERT_NE(set.GetNextControl(id), nullptr);
  EXPECT_EQ(id, 4);
  EXPECT_EQ(set.GetNextControl(id), nullptr);
  EXPECT_EQ(id, 4);
}

}  // namespace
