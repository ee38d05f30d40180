// The editor in the Pro Tools window: made lazily with the view rectangle, the library views
// around it, opened, closed and reopened with the window, drawn top-down into the content area
// (full and partial repaints, a window taller than the editor), idled by the library and by
// its own timer on the run loop.
#include <gtest/gtest.h>

#include "resources/QVLArtworkSizes.h"
#include "tests/protools/editor/PTEditorFixture.h"

namespace pteditor {
namespace {

using namespace VSTGUI;
using Quorvale::kEditorH;
using Quorvale::kEditorW;

TEST_F(PTEditorTest, ViewRectMakesCustomUIAndEditorOnceWithTheBackgroundSize) {
  EXPECT_EQ(process->customUI, nullptr);
  Rect rect{1, 2, 3, 4};
  ASSERT_EQ(instance->GetViewRect(&rect), 0);
  ASSERT_NE(CustomUI(), nullptr);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.bottom, kEditorH);
  EXPECT_EQ(rect.right, kEditorW);
  // The editor is built before any window: its control set and controller exist.
  EXPECT_NE(Editor()->pedalControlSet(), nullptr);
  EXPECT_NE(Editor()->controller, nullptr);
  EXPECT_EQ(Frame(), nullptr);
  IEffectCustomUI* first = process->customUI;
  CQVLGUIEditorRTAS* firstEditor = Editor();
  Rect again{};
  instance->GetViewRect(&again);
  EXPECT_EQ(process->customUI, first);
  EXPECT_EQ(Editor(), firstEditor);
  EXPECT_EQ(again.bottom, kEditorH);
  EXPECT_EQ(again.right, kEditorW);
}

TEST_F(PTEditorTest, PlugInViewHoldsOneCustomViewBoundToTheCustomUI) {
  Rect rect{};
  instance->GetViewRect(&rect);
  void* made = nullptr;
  ASSERT_EQ(instance->CreatePlugInView(&made), 0);
  auto* view = dynamic_cast<CNoResourceView*>(static_cast<CPlugInView*>(made));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetWidth(), kEditorW);
  EXPECT_EQ(view->GetHeight(), kEditorH);
  ASSERT_EQ(view->GetSubViews().size(), 1u);
  auto* custom = dynamic_cast<CQVLEffectView*>(view->GetSubViews()[0]);
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom, process->plugInView);
  EXPECT_EQ(custom->customUI, process->customUI);
}

TEST_F(PTEditorTest, OpenCloseReopenDrawsAfterEachOpening) {
  CQVLPTSimWindow& w = OpenWindow();
  ASSERT_NE(Frame(), nullptr);
  EXPECT_EQ(Frame()->getSystemWindow(), w.Window());
  EXPECT_EQ(DiffersFromDirect(), 0);
  Snapshot("editor-open");
  EXPECT_EQ(w.Close(), 0);
  EXPECT_EQ(Frame(), nullptr);
  EXPECT_FALSE(process->plugInView->IsEnabled());
  // Nothing is drawn while closed: a repaint leaves the window as it is.
  ClearWindow();
  w.Paint();
  EXPECT_EQ(w.Pixel(kEditorW / 2, kEditorH / 2), 0xFFFFFFFFu);
  EXPECT_FALSE(w.MouseDown(10, 10));  // no frame takes the window's mouse while closed
  ASSERT_EQ(w.Open(), 0);
  ASSERT_NE(Frame(), nullptr);
  EXPECT_TRUE(process->plugInView->IsEnabled());
  EXPECT_EQ(DiffersFromDirect(), 0);
}

TEST_F(PTEditorTest, WindowTallerThanTheEditorShowsItAtTheTop) {
  // Rows: (extra width, extra height).
  const struct {
    short dw, dh;
  } rows[] = {{0, 0}, {0, 57}, {40, 13}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "extra " << row.dw << " x " << row.dh);
    CQVLPTSimWindow& w = OpenWindow(static_cast<short>(kEditorW + row.dw),
                                    static_cast<short>(kEditorH + row.dh));
    w.Paint();
    EXPECT_EQ(DiffersFromDirect(), 0);
    EXPECT_EQ(NonWhiteOutsideFrame(), 0);
    if (row.dh) Snapshot("editor-tall-window");
    w.Close();
  }
}

TEST_F(PTEditorTest, PartialRepaintDrawsThatAreaInPlace) {
  CQVLPTSimWindow& w = OpenWindow(kEditorW, static_cast<short>(kEditorH + 30));
  // Areas whose bottom is not the frame's height land where they belong.
  const Rect areas[] = {{0, 0, 60, 80}, {100, 20, 180, 150}, {200, 0, kEditorH, kEditorW}};
  for (const Rect& area : areas) {
    SCOPED_TRACE(testing::Message() << area.left << "," << area.top << " " << area.right << ","
                                    << area.bottom);
    ClearWindow();
    EXPECT_EQ(w.Paint(area), 0);
    const CRect inside(area.left, area.top, area.right, area.bottom);
    EXPECT_EQ(DiffersFromDirect(inside), 0);
    // Outside the area the window stays white.
    long outside = 0;
    for (int y = 0; y < kEditorH + 30; ++y)
      for (int x = 0; x < kEditorW; ++x)
        if (!inside.pointInside(CPoint(x, y)) && w.Pixel(x, y) != 0xFFFFFFFFu) ++outside;
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(PTEditorTest, LibraryIdleAndTimerRunTheEditorIdle) {
  CQVLPTSimWindow& w = OpenWindow();
  Idle(200);
  ASSERT_EQ(Control(kKnob1), nullptr);  // the first model has no knobs
  const int32_t value = instance->NormalisedToValue(kModel, 5.0 / 7.0);
  // Through the library's idle alone.
  instance->SetValue(kModel, value);
  instance->DoTokenIdle();
  EXPECT_NEAR(Control(kModel)->getValueNormalized(), 5.0 / 7.0, 1e-6);
  ASSERT_NE(Control(kKnob1), nullptr);
  // Through the editor's timer alone (the run loop in its common modes, no library idle).
  const int32_t knob = instance->NormalisedToValue(kKnob1, 0.25);
  instance->SetValue(kKnob1, knob);
  EXPECT_NE(Control(kKnob1)->getValueNormalized(), static_cast<float>(ConvertToVSTValue(knob)));
  CFRunLoopRunInMode(kCFRunLoopCommonModes, 0.15, false);
  EXPECT_FLOAT_EQ(Control(kKnob1)->getValueNormalized(), static_cast<float>(ConvertToVSTValue(knob)));
  // Control choice and cursor are left to the host and the toolkit.
  int32_t index = 7;
  EXPECT_EQ(instance->ChooseControl(Point{20, 20}, &index), 0);
  EXPECT_EQ(index, 0);
  EventRecord event{Point{20, 20}};
  EXPECT_EQ(instance->Raw()->DoSetCursor(&event), 0);
  EXPECT_EQ(instance->Raw()->MouseCommand(&event), 0);
  w.MouseMoved(30, 30);
  EXPECT_EQ(w.LastSetCursorResult(), 0);
  // The timer stops with the window.
  w.Close();
  EXPECT_FALSE(Editor()->timer->GetRunLoopTimer() &&
               CFRunLoopTimerIsValid(Editor()->timer->GetRunLoopTimer()));
}

}  // namespace
}  // namespace pteditor
