// The toolkit editor view over the VST3 view interfaces: attach and remove orders, refusals,
// the timer through the host frame's run loop (or the thread's own), the controller's counted
// reference and the editor hooks, sizes and the knob mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/corefoundation/CFRunLoop.h"
#include "platform/vst3/sdk/vsteditcontroller.h"
#include "platform/vst3/sdk/vstguieditor.h"
#include "platform/vstgui/vstgui.h"
#include "tests/vst3/editor/QVLTestPlugFrame.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

using Log = std::vector<std::string>;

// Writes the editor hooks into the log it shares with the view and the frame, so one list shows
// the order across all three. The view is only compared by address and never called, which also
// works in the destroyed hook.
class RecordingController : public EditController {
 public:
  explicit RecordingController(Log& l) : log(l) {}
  void editorAttached(EditorView* v) override { log.push_back("attached " + Who(v)); }
  void editorRemoved(EditorView* v) override { log.push_back("removed " + Who(v)); }
  void editorDestroyed(EditorView* v) override { log.push_back("destroyed " + Who(v)); }
  EditorView* expected = nullptr;

 private:
  std::string Who(EditorView* v) { return v == expected ? "view" : "other"; }
  Log& log;
};

// Logs the request before the base class passes it to the view's onSize, so the entry stands ahead
// of whatever the view does with the new size.
class RecordingFrame : public QVLTest::TestPlugFrame {
 public:
  RecordingFrame(Log& l, bool runLoop) : TestPlugFrame(runLoop), log(l) {}
  tresult resizeView(IPlugView* view, ViewRect* size) override {
    log.push_back("resize " + std::to_string(size->getWidth()) + "x" +
                  std::to_string(size->getHeight()));
    return TestPlugFrame::resizeView(view, size);
  }

 private:
  Log& log;
};

// A view whose own frame is 320 x 200; records open, close and the timer's firings.
class TestEditor : public VSTGUIEditor {
 public:
  // The cast to void* drops the type. Taking an EditController* here makes sure a
  // RecordingController* is converted to that base before its type is lost.
  TestEditor(EditController* c, Log& l) : VSTGUIEditor(static_cast<void*>(c)), log(l) {}
  // As every editor does: its own close while it still is this class.
  ~TestEditor() override {
    // Called from the base destructor, close() would no longer reach this class: the "close" entry
    // would be missing and the frame would not be forgotten.
    if (isAttached()) removed();
  }
  bool open(void* parent) override {
    // The timer state goes into the entry because the tests check that the timer already runs when
    // open is called.
    log.push_back(std::string("open timer ") + (isTimerRunning() ? "on" : "off"));
    frame = new VSTGUI::CFrame(VSTGUI::CRect(0, 0, 320, 200), parent, this);
    return true;
  }
  void close() override {
    log.push_back("close");
    // Gives up the reference from open. Clearing the pointer makes getFrame() return null after a
    // remove and lets a second close pass without another forget.
    if (frame) frame->forget();
    frame = nullptr;
  }
  VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, const char* message) override {
    // The message is compared by address, not by text, so only the toolkit's own constant counts,
    // and only from this view's timer.
    if (message == VSTGUI::CVSTGUITimer::kMsgTimer && sender == getTimer()) ++firings;
    return VSTGUIEditor::notify(sender, message);
  }
  int firings = 0;

 private:
  Log& log;
};

// Owns one reference to the controller and one to the view. A test that releases the view itself
// must set it to null, or TearDown would release it again.
struct Fixture : ::testing::Test {
  void SetUp() override {
    controller = new RecordingController(log);
    view = new TestEditor(controller, log);
    controller->expected = view;
  }
  // The frames live on the stack of the tests and are gone by now, so a test that attached the
  // view has to remove or release it before it ends.
  void TearDown() override {
    if (view) view->release();
    controller->release();
  }
  // Reads the count from what release() returns after a matching addRef(), which leaves the count
  // as it was.
  uint32 ControllerCount() {
    controller->addRef();
    return controller->release();
  }
  Log log;
  RecordingController* controller = nullptr;
  TestEditor* view = nullptr;
  int parent = 0;  // the window token
};

using EditorView_ = Fixture;

TEST_F(EditorView_, AttachStartsTheTimerOpensSizesThenTellsTheController) {
  RecordingFrame frame(log, true);
  view->setFrame(&frame);
  ASSERT_EQ(kResultOk, view->attached(&parent, kPlatformTypeQVLOffscreen));
  // The order is the point: the timer runs before open, the host is asked for the size of the
  // opened frame, and the controller hears of the view last.
  EXPECT_EQ((Log{"open timer on", "resize 320x200", "attached view"}), log);
  ViewRect size;
  ASSERT_EQ(kResultOk, view->getSize(&size));
  EXPECT_EQ(320, size.getWidth());
  EXPECT_EQ(200, size.getHeight());
  EXPECT_EQ(&parent, view->getSystemWindow());
  ASSERT_EQ(1u, frame.resizes.size());
  EXPECT_EQ(static_cast<IPlugView*>(view), frame.resizes[0].view);

  log.clear();
  ASSERT_EQ(kResultOk, view->removed());
  EXPECT_EQ((Log{"close", "removed view"}), log);
  EXPECT_FALSE(view->isTimerRunning());
  EXPECT_EQ(0u, frame.timerCount());
  EXPECT_EQ(nullptr, view->getFrame());
  EXPECT_EQ(1u, frame.references);  // the run loop reference went back
}

TEST_F(EditorView_, RefusesWhatItCannotShowAndIgnoresARemoveWithoutAttach) {
  RecordingFrame frame(log, true);
  view->setFrame(&frame);
  EXPECT_EQ(kResultOk, view->removed());  // a host closing a view it never opened
  EXPECT_EQ(kInvalidArgument, view->attached(nullptr, kPlatformTypeQVLOffscreen));
  unsetenv("DISPLAY");  // an X11 window needs a display
  EXPECT_EQ(kResultFalse, view->attached(&parent, kPlatformTypeX11EmbedWindowID));
  EXPECT_EQ(kResultFalse, view->attached(&parent, nullptr));
  // The trailing space shows that the whole type name has to match, not just its beginning.
  EXPECT_EQ(kResultFalse, view->attached(&parent, "QVLOffscreen "));
  // A refused attach leaves no trace: no open, no resize request, no controller hook and no timer.
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(view->isTimerRunning());
  for (FIDString type : {kPlatformTypeNSView, kPlatformTypeHWND, kPlatformTypeHIView})
    EXPECT_EQ(kResultFalse, view->isPlatformTypeSupported(type)) << type;
  EXPECT_EQ(kResultFalse, view->isPlatformTypeSupported(nullptr));
  EXPECT_EQ(kResultOk, view->isPlatformTypeSupported(kPlatformTypeQVLOffscreen));
  // The type counts as supported even with DISPLAY unset, though the attach above was refused: the
  // answer is about the type and not about a reachable display.
  EXPECT_EQ(kResultOk, view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID));

  ASSERT_EQ(kResultOk, view->attached(&parent, kPlatformTypeQVLOffscreen));
  log.clear();
  EXPECT_EQ(kResultFalse, view->attached(&parent, kPlatformTypeQVLOffscreen));
  EXPECT_TRUE(log.empty());
  // The refused second attach must not register the timer again, or each period would fire twice.
  EXPECT_EQ(1u, frame.timerCount());
  ASSERT_EQ(kResultOk, view->removed());
  log.clear();
  EXPECT_EQ(kResultOk, view->removed());
  EXPECT_TRUE(log.empty());
}

TEST_F(EditorView_, TimerRunsThroughTheHostRunLoopOnlyWhileAttached) {
  RecordingFrame frame(log, true);
  view->setFrame(&frame);
  view->setIdleRate(100);
  ASSERT_EQ(kResultOk, view->attached(&parent, kPlatformTypeQVLOffscreen));
  // With a period of 100 the timer fires at 100 and 200; the clock stops at 250 with the next
  // firing due at 300.
  frame.advance(250);
  EXPECT_EQ(2, view->firings);
  // From 250 on, a period of 50 fires at 300 and 350, which makes four. With the old period only
  // the one at 300 would come and the count would stay at three.
  view->setIdleRate(50);  // applies at once
  frame.advance(100);
  EXPECT_EQ(4, view->firings);
  view->removed();
  frame.advance(1000);
  EXPECT_EQ(4, view->firings);
}

TEST_F(EditorView_, TimerFallsBackToTheThreadRunLoopWithoutAHostRunLoop) {
  // The manual clock makes the run loop's seconds independent of real time, so the counts below
  // are exact.
  QVLRunLoopUseManualClock(1000.0);
  RecordingFrame frame(log, false);
  view->setFrame(&frame);
  ASSERT_EQ(kResultOk, view->attached(&parent, kPlatformTypeQVLOffscreen));
  EXPECT_TRUE(view->getTimer()->isRunning());
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.35, false);
  // No idle rate was set here: three firings within 0.35 s fit a default period of 100 ms.
  EXPECT_EQ(3, view->firings);
  view->removed();
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, false);
  EXPECT_EQ(3, view->firings);
  // The clock choice outlives this test, so it is put back for those that follow.
  QVLRunLoopUseSystemClock();
}

TEST_F(EditorView_, HoldsTheControllerAndTellsItWhenDestroyedEvenWhileAttached) {
  const uint32 before = ControllerCount();
  // This extra reference covers the construction and is returned right after it, so the rise by
  // one below is the reference the new view took for itself.
  controller->addRef();
  auto* second = new TestEditor(controller, log);
  controller->release();
  EXPECT_EQ(before + 1, ControllerCount());
  second->release();
  EXPECT_EQ(before, ControllerCount());
  // The second view was never attached, so neither "close" nor "removed" appears. It reads "other"
  // because the fixture's view is the expected one.
  EXPECT_EQ((Log{"destroyed other"}), log);

  RecordingFrame frame(log, true);
  view->setFrame(&frame);
  ASSERT_EQ(kResultOk, view->attached(&parent, kPlatformTypeQVLOffscreen));
  log.clear();
  view->release();  // the host lets go of a view it never removed
  view = nullptr;
  EXPECT_EQ((Log{"close", "removed view", "destroyed view"}), log);
  EXPECT_EQ(0u, frame.timerCount());
  // A timer left behind would now call into the destroyed view.
  frame.advance(500);
  // The first count included the reference of the fixture's view, which has gone with it.
  EXPECT_EQ(before - 1, ControllerCount());
}

TEST_F(EditorView_, SizesFocusKeysAndKnobMode) {
  EXPECT_EQ(kInvalidArgument, view->getSize(nullptr));
  ViewRect size;
  ASSERT_EQ(kResultOk, view->getSize(&size));
  // Before an attach there is no opened frame to take a size from, so the view reports an empty
  // one.
  EXPECT_EQ(0, size.getWidth());
  RecordingFrame frame(log, true);
  view->setFrame(&frame);
  ASSERT_EQ(kResultOk, view->attached(&parent, kPlatformTypeQVLOffscreen));
  ViewRect bigger;
  bigger.right = 360;
  bigger.bottom = 240;
  EXPECT_EQ(kResultOk, view->onSize(&bigger));
  EXPECT_EQ(kInvalidArgument, view->onSize(nullptr));
  ASSERT_EQ(kResultOk, view->getSize(&size));
  EXPECT_EQ(360, size.getWidth());
  // The new size must reach the toolkit frame as well as the rectangle that getSize returns.
  EXPECT_EQ(240, view->getFrame()->getViewSize().getHeight());
  // kResultFalse tells the host that the view did not use the event, so the host can treat the key
  // or wheel as its own.
  EXPECT_EQ(kResultFalse, view->onWheel(1.f));
  EXPECT_EQ(kResultFalse, view->onKeyDown(u'a', 0, 0));
  EXPECT_EQ(kResultFalse, view->onKeyUp(u'a', 0, 0));
  EXPECT_EQ(kResultOk, view->onFocus(1));
  EXPECT_EQ(kResultFalse, view->canResize());

  EXPECT_EQ(kCircularMode, view->getKnobMode());
  // The mode is set on the controller while the view is attached, and the view's answer follows
  // it.
  controller->setKnobMode(kLinearMode);
  EXPECT_EQ(kLinearMode, view->getKnobMode());
  // The frame's gesture calls are not passed on: the editor's listener reports each gesture.
  EXPECT_FALSE(view->beginEdit(3));
  EXPECT_FALSE(view->endEdit(3));
  view->removed();

  void* obj = nullptr;
  ASSERT_EQ(kResultOk, view->queryInterface(IPlugView::iid.toTUID(), &obj));
  EXPECT_EQ(static_cast<IPlugView*>(view), obj);
  // A successful query added a reference, which goes back here. The refused query below adds none
  // but must overwrite the old pointer still in obj with null.
  view->release();
  EXPECT_EQ(kNoInterface, view->queryInterface(IPlugFrame::iid.toTUID(), &obj));
  EXPECT_EQ(nullptr, obj);
}

}  // namespace
