// The idle timer on the run loop, with the run loop's manual clock (no real sleeping).
#include <gtest/gtest.h>

#include "tests/editor/EditorTestSupport.h"

using namespace vgtest;

namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { QVLRunLoopUseManualClock(1000.0); }
  // Goes back to the system clock, so later tests in the same process do not inherit the manual
  // one.
  void TearDown() override { QVLRunLoopUseSystemClock(); }
  static void Run(double seconds) { CFRunLoopRunInMode(kCFRunLoopDefaultMode, seconds, false); }
};

TEST_F(TimerTest, IdlesEveryHundredMillisecondsWhileOpen) {
  EditorOverRecorder e;
  int window = 0;
  e.editor->open(&window);
  ASSERT_NE(e.editor->timer->GetRunLoopTimer(), nullptr);
  // The interval is 0.1f widened to double, about 0.1000000015, which EXPECT_DOUBLE_EQ would not
  // accept as equal to 0.1.
  EXPECT_DOUBLE_EQ(CFRunLoopTimerGetInterval(e.editor->timer->GetRunLoopTimer()),
                   static_cast<double>(0.1f));
  // Ten periods end at 1.0 s; the extra half period keeps rounding from losing the tenth tick or
  // adding an eleventh.
  Run(1.05);
  EXPECT_EQ(e.editor->idles, 10);
  e.editor->close();
  EXPECT_EQ(e.editor->timer->GetRunLoopTimer(), nullptr);
  Run(1.05);
  EXPECT_EQ(e.editor->idles, 10);
  e.editor->open(&window);
  Run(1.05);
  EXPECT_EQ(e.editor->idles, 20);
  e.editor->close();
}

TEST_F(TimerTest, FireTimeChanges) {
  EditorOverRecorder e;
  // The editor is never opened here, so the idles counted below come from this timer.
  CQVLTimer timer(static_cast<CQVLGuiEditor*>(e.editor.get()), 100);
  EXPECT_EQ(timer.GetRunLoopTimer(), nullptr);
  EXPECT_TRUE(timer.start());
  CFRunLoopTimerRef running = timer.GetRunLoopTimer();
  EXPECT_TRUE(timer.start());  // already running: still true, same timer
  EXPECT_EQ(timer.GetRunLoopTimer(), running);

  EXPECT_FALSE(timer.setFireTime(100));  // the current period: nothing changes
  EXPECT_EQ(timer.GetRunLoopTimer(), running);
  EXPECT_FALSE(timer.setFireTime(0));
  EXPECT_FALSE(timer.setFireTime(-20));
  EXPECT_EQ(timer.getFireTime(), 100);
  EXPECT_EQ(timer.GetRunLoopTimer(), running);

  EXPECT_TRUE(timer.setFireTime(50));  // restarted at the new period
  EXPECT_EQ(timer.getFireTime(), 50);
  ASSERT_NE(timer.GetRunLoopTimer(), nullptr);
  Run(1.05);
  // The 21st period ends right at 1.05 s, so the count of 20 depends on that tick falling just
  // after the run; as a float, 0.05 is slightly high.
  EXPECT_EQ(e.editor->idles, 20);

  EXPECT_TRUE(timer.stop());
  EXPECT_FALSE(timer.stop());
  EXPECT_TRUE(timer.setFireTime(70));  // stopped: stored, still stopped
  EXPECT_EQ(timer.getFireTime(), 70);
  EXPECT_EQ(timer.GetRunLoopTimer(), nullptr);
  Run(1.05);
  EXPECT_EQ(e.editor->idles, 20);
}

TEST_F(TimerTest, DeletingARunningTimerStopsIt) {
  EditorOverRecorder e;
  {
    // The inner scope destroys the timer while it is running; a tick left in the run loop would
    // call into a dead object.
    CQVLTimer timer(static_cast<CQVLGuiEditor*>(e.editor.get()), 100);
    timer.start();
  }
  Run(1.05);
  EXPECT_EQ(e.editor->idles, 0);
}

}  // namespace
