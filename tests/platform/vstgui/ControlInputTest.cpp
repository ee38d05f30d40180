// Controls driven through the frame's input calls, as a user drives them; the listener's log
// of reports is compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/platform/vstgui/VSTGUITestSupport.h"

using namespace VSTGUI;
using Log = std::vector<std::string>;
using VSTGUITest::LogListener;
using VSTGUITest::TestEditor;

namespace {

// Drives buttons, knobs, menus and text edits through the frame with simulated mouse, wheel and
// key input and compares the reports in the listener's log. The fixture creates the frame, and add
// puts controls in a nested container that is made on first use, so frame coordinates are the
// control's own plus 20 and 30. The editor member supplies the knob mode and counts idle calls.
// Tests that release the frame themselves must set it to null, and clear holder before adding to a
// new frame.
class ControlInput : public ::testing::Test {
 protected:
  void SetUp() override { frame = new CFrame(CRect(0, 0, 200, 200), nullptr, &editor); }
  void TearDown() override {
    if (frame) frame->forget();
  }
  // A control added to a container at (20, 30) inside the frame (so coordinates nest).
  template <class T>
  T* add(T* control) {
    if (!holder) {
      holder = new CViewContainer(CRect(20, 30, 180, 180));
      frame->addView(holder);
    }
    holder->addView(control);
    return control;
  }
  CKnobMode mode(CKnobMode m) {
    editor.knobMode = m;
    return m;
  }

  TestEditor editor;
  LogListener listener;
  CFrame* frame = nullptr;
  CViewContainer* holder = nullptr;
};

TEST_F(ControlInput, KickButtonReportsOnePressAndOneRelease) {
  CKickButton* b = add(new CKickButton(CRect(10, 10, 30, 30), &listener, 5, 20, nullptr));
  const CPoint centre = QVLGetFrameCenter(b);
  // Container offset plus the button's own centre: 20 + 20 and 30 + 20.
  EXPECT_EQ(centre, CPoint(40, 50));
  EXPECT_EQ(QVLMouseDown(frame, centre), kMouseEventHandled);
  QVLMouseMoved(frame, CPoint(150, 150));  // out
  QVLMouseMoved(frame, centre);            // and back in
  QVLMouseUp(frame, CPoint(150, 150));     // released outside
  // Leaving and re-entering adds no reports, and a release outside still sends the 0 and the end.
  EXPECT_EQ(listener.log, (Log{"begin 5", "value 5 1", "value 5 0", "end 5"}));
  listener.log.clear();
  QVLMouseDown(frame, centre, kRButton);  // not the left button
  QVLMouseUp(frame, centre, kRButton);
  EXPECT_TRUE(listener.log.empty());
}

TEST_F(ControlInput, ModifierClickHandledByTheListenerEndsTheClick) {
  CAnimKnob* k = add(new CAnimKnob(CRect(0, 0, 40, 40), &listener, 3, 5, 40, nullptr));
  // With this answer the listener takes the click, so no begin follows and the knob does not track
  // the mouse.
  listener.modifierAnswer = 1;
  QVLMouseDown(frame, QVLGetFrameCenter(k), kLButton | kAlt);
  QVLMouseMoved(frame, CPoint(0, 0), kLButton | kAlt);
  QVLMouseUp(frame, CPoint(0, 0), kLButton | kAlt);
  EXPECT_EQ(listener.log, (Log{"modifier 3"}));
  EXPECT_EQ(frame->getMouseView(), nullptr);
}

TEST_F(ControlInput, LinearKnobDragsBy200PixelsForTheWholeRange) {
  mode(kLinearMode);
  struct Case {
    int32 extra;
    float expected;
  };
  // 100 pixels are half of the 200 pixel range, so 0.2 becomes 0.7; with Shift the same drag moves
  // a tenth as far, 0.05, giving 0.25.
  for (const Case& c : {Case{0, 0.7f}, Case{kShift, 0.25f}}) {
    listener.log.clear();
    CAnimKnob* k = add(new CAnimKnob(CRect(0, 0, 40, 40), &listener, 2, 5, 40, nullptr));
    k->setValueNormalized(0.2f);
    const CPoint centre = QVLGetFrameCenter(k);
    QVLDrag(frame, centre, CPoint(centre.x, centre.y - 100), kLButton | c.extra);
    EXPECT_NEAR(k->getValueNormalized(), c.expected, 1e-5);
    // Shift is a modifier: the listener is asked first (and answers 0).
    EXPECT_EQ(listener.log.front(), c.extra ? "modifier 2" : "begin 2");
    EXPECT_EQ(listener.log.back(), "end 2");
    // Takes the knob out before the next case, which puts a new one at the same place.
    holder->removeView(k, true);
  }
}

TEST_F(ControlInput, CircularKnobTakesTheAngleOfTheClick) {
  mode(kCircularMode);
  CAnimKnob* k = add(new CAnimKnob(CRect(0, 0, 40, 40), &listener, 2, 5, 40, nullptr));
  const CPoint c = QVLGetFrameCenter(k);
  struct Case {
    CPoint at;
    float expected;
  };
  // The range is a 270 degree arc clockwise from lower left to lower right: the top is 135 / 270 =
  // 0.5, and due right is 225 / 270 = 0.8333.
  for (const Case& cs : {Case{CPoint(c.x - 10, c.y + 10), 0.f}, Case{CPoint(c.x, c.y - 10), 0.5f},
                         Case{CPoint(c.x + 10, c.y + 10), 1.f}, Case{CPoint(c.x + 10, c.y), 0.8333333f}}) {
    QVLClick(frame, cs.at);
    EXPECT_NEAR(k->getValueNormalized(), cs.expected, 1e-5) << cs.at.x << "," << cs.at.y;
  }
}

TEST_F(ControlInput, RelativeCircularKnobTurnsByTheChangeOfAngle) {
  mode(kRelativCircularMode);
  CAnimKnob* k = add(new CAnimKnob(CRect(0, 0, 40, 40), &listener, 2, 5, 40, nullptr));
  k->setValueNormalized(0.2f);
  const CPoint c = QVLGetFrameCenter(k);
  QVLMouseDown(frame, CPoint(c.x, c.y - 10));  // no jump on the click
  EXPECT_NEAR(k->getValueNormalized(), 0.2f, 1e-6);
  QVLMouseMoved(frame, CPoint(c.x + 10, c.y - 10));  // 45 degrees clockwise
  QVLMouseUp(frame, CPoint(c.x + 10, c.y - 10));
  EXPECT_NEAR(k->getValueNormalized(), 0.2f + 45.f / 270.f, 1e-5);
}

TEST_F(ControlInput, ControlClickSetsTheDefaultAndTheWheelSteps) {
  CAnimKnob* k = add(new CAnimKnob(CRect(0, 0, 40, 40), &listener, 4, 5, 40, nullptr));
  k->setDefaultValue(0.3f);
  k->setValueNormalized(0.9f);
  QVLClick(frame, QVLGetFrameCenter(k), kLButton | kControl);
  EXPECT_NEAR(k->getValueNormalized(), 0.3f, 1e-6);
  EXPECT_EQ(listener.log, (Log{"modifier 4", "begin 4", "value 4 0.3", "end 4"}));
  // Each wheel step is 0.01, so three give 0.33; forty steps down would pass zero and are clamped.
  EXPECT_TRUE(QVLWheel(frame, QVLGetFrameCenter(k), 3));
  EXPECT_NEAR(k->getValueNormalized(), 0.33f, 1e-5);
  EXPECT_TRUE(QVLWheel(frame, QVLGetFrameCenter(k), -40));
  EXPECT_EQ(k->getValueNormalized(), 0.f);
  EXPECT_FALSE(QVLWheel(frame, CPoint(190, 190), 1));  // nothing there
}

TEST_F(ControlInput, TheFrameIdlesOncePerMoveWhileAControlTracks) {
  mode(kLinearMode);
  CAnimKnob* k = add(new CAnimKnob(CRect(0, 0, 40, 40), &listener, 2, 5, 40, nullptr));
  // Four moves make up this drag, with one idle call for each; the press and release add none.
  QVLDrag(frame, QVLGetFrameCenter(k), CPoint(0, 0), kLButton, 4);
  EXPECT_EQ(editor.idles, 4);
  QVLMouseMoved(frame, CPoint(5, 5));  // nobody tracks
  EXPECT_EQ(editor.idles, 4);
}

TEST_F(ControlInput, MovieBitmapsLetClicksThroughToTheViewBelow) {
  CKickButton* b = add(new CKickButton(CRect(0, 0, 40, 40), &listener, 1, 40, nullptr));
  add(new CMovieBitmap(CRect(0, 0, 40, 40), &listener, 9, 4, 40, nullptr));  // on top
  QVLClick(frame, QVLGetFrameCenter(b));
  // Tag 1 alone reports, though the movie bitmap with tag 9 was added later over the same area.
  EXPECT_EQ(listener.log, (Log{"begin 1", "value 1 1", "value 1 0", "end 1"}));
}

TEST_F(ControlInput, ADestroyedFrameEndsTheGestureOnce) {
  mode(kLinearMode);
  CAnimKnob* k = add(new CAnimKnob(CRect(0, 0, 40, 40), &listener, 2, 5, 40, nullptr));
  // This reference keeps the knob alive past the frame, so the counted end report comes from the
  // frame's teardown and not from the knob's destructor.
  k->remember();
  COptionMenu* m = add(new COptionMenu(CRect(50, 0, 100, 20), &listener, 7, nullptr, nullptr, 0));
  m->addEntry("a");
  // No mouse-up follows: the gesture is still open when the frame goes.
  QVLMouseDown(frame, QVLGetFrameCenter(k));
  QVLMouseMoved(frame, CPoint(30, 20));
  frame->forget();
  frame = nullptr;
  EXPECT_EQ(std::count(listener.log.begin(), listener.log.end(), "end 2"), 1);
  k->forget();

  listener.log.clear();
  frame = new CFrame(CRect(0, 0, 200, 200), nullptr, &editor);
  // The old container went with its frame, so add must build a new one.
  holder = nullptr;
  m = add(new COptionMenu(CRect(50, 0, 100, 20), &listener, 7, nullptr, nullptr, 0));
  m->addEntry("a");
  QVLClick(frame, QVLGetFrameCenter(m));
  ASSERT_EQ(QVLGetOpenMenu(frame), m);
  frame->forget();
  frame = nullptr;
  // Closing an open menu this way reports no value, as nothing was chosen.
  EXPECT_EQ(listener.log, (Log{"begin 7", "end 7"}));

  // A text edit being edited commits.
  listener.log.clear();
  frame = new CFrame(CRect(0, 0, 200, 200), nullptr, &editor);
  holder = nullptr;
  CTextEdit* e = add(new CTextEdit(CRect(0, 0, 100, 20), &listener, 16, "a", nullptr, 0));
  e->remember();
  QVLClick(frame, QVLGetFrameCenter(e));
  QVLTypeText(frame, "Kept");
  frame->forget();
  frame = nullptr;
  EXPECT_STREQ(e->getText(), "Kept");
  EXPECT_FALSE(e->isEditing());
  EXPECT_EQ(listener.log, (Log{"value 16 0"}));
  e->forget();
}

}  // namespace

namespace {

// Input points count from the frame's own corner: (10, 10) hits the button at 0 to 20 although the
// frame starts at (50, 60).
TEST(FrameCoordinates, AFrameOutOfTheOriginStillCountsFromItsCorner) {
  LogListener listener;
  CFrame* frame = new CFrame(CRect(50, 60, 150, 160), nullptr, nullptr);
  CKickButton* b = new CKickButton(CRect(0, 0, 20, 20), &listener, 3, 20, nullptr);
  frame->addView(b);
  EXPECT_EQ(QVLGetFrameRect(b), CRect(0, 0, 20, 20));
  QVLClick(frame, CPoint(10, 10));
  // Begin, value 1, value 0 and end.
  EXPECT_EQ(listener.log.size(), 4u);
  EXPECT_FALSE(QVLWheel(frame, CPoint(10, 10), 1));  // a kick button takes no wheel
  frame->forget();
}

}  // namespace
