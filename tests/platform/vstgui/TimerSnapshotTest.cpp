// The toolkit's timer on the run loop, the editor binding's defaults, and frame snapshots.
#include <gtest/gtest.h>

#include "platform/corefoundation/CFRunLoop.h"
#include "platform/vstgui/PluginGUIEditor.h"
#include "tests/platform/vstgui/VSTGUITestSupport.h"

using namespace VSTGUI;

namespace {

// These tests run the toolkit against controlled surroundings: a run loop on a manual clock, and
// frames rendered into memory surfaces whose pixels are read back. The target below notes when the
// timer notifies it and who sent the message, which lets the timer test check exact firing times.
// The snapshot tests build a frame, hand their bitmaps and fonts over, render it, compare pixels
// and then release the surfaces and the frame. The timer test changes the clock through a global
// switch and has to restore it before it ends.
struct Target : CBaseObject {
  CMessageResult notify(CBaseObject* sender, const char* message) override {
    // This compares addresses, not text, so it matches only when the sender passes the kMsgTimer
    // constant itself.
    if (message == CVSTGUITimer::kMsgTimer) times.push_back(CFAbsoluteTimeGetCurrent());
    lastSender = sender;
    return kMessageNotified;
  }
  std::vector<double> times;
  // Holds no reference, so it is good for comparing only while the sender is alive.
  CBaseObject* lastSender = nullptr;
};

TEST(VSTGUITimer, NotifiesItsTargetOncePerPeriod) {
  // With time starting at exactly 500.0 and moved by the run loop, the firing times can be checked
  // to 1e-9 without real waiting.
  QVLRunLoopUseManualClock(500.0);
  Target target;
  CVSTGUITimer* timer = new CVSTGUITimer(&target, 100);
  EXPECT_TRUE(timer->start());
  // In 0.35 s a 100 ms timer fires at 500.1, 500.2 and 500.3; the next would be at 500.4. The run
  // times out instead of finishing because the timer is still scheduled.
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.35, false), kCFRunLoopRunTimedOut);
  ASSERT_EQ(target.times.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(target.times[k], 500.0 + 0.1 * (k + 1), 1e-9);
  EXPECT_EQ(target.lastSender, timer);
  // The clock stands at 500.35, so the next 0.1 s holds firings at 500.40 and 500.45 and the total
  // goes from 3 to 5. With the old period only the one at 500.4 would fall in that span.
  EXPECT_TRUE(timer->setFireTime(50));  // restarts: next firing 50 ms from now
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.1, false);
  EXPECT_EQ(target.times.size(), 5u);
  EXPECT_TRUE(timer->stop());
  EXPECT_FALSE(timer->stop());
  // A run loop mode without sources or timers returns at once as finished, which shows that stop
  // took the timer out of the loop.
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, false), kCFRunLoopRunFinished);
  timer->forget();
  QVLRunLoopUseSystemClock();
}

TEST(PluginGUIEditor, DefaultsAndOpenState) {
  PluginGUIEditor editor(reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(editor.getKnobMode(), kCircularMode);
  editor.setKnobMode(kLinearMode);
  EXPECT_EQ(editor.getKnobMode(), kLinearMode);
  ERect* r = nullptr;
  ASSERT_TRUE(editor.getRect(&r));
  EXPECT_EQ(r->right, 0);
  EXPECT_EQ(editor.getFrame(), nullptr);
  EXPECT_FALSE(editor.isOpen());
  // Being open does not depend on a frame: getFrame was null just before, and opening with a null
  // parent still succeeds and sets the state.
  EXPECT_TRUE(editor.open(nullptr));
  EXPECT_TRUE(editor.isOpen());
  editor.close();
  EXPECT_FALSE(editor.isOpen());
}

TEST(Snapshot, TheSavedFileHoldsTheRenderedPixels) {
  // Only the address matters: it stands in for the host's window, and QVLFindFrame looks the frame
  // up by it.
  int parent = 0;
  CFrame* frame = new CFrame(CRect(0, 0, 60, 40), &parent, nullptr);
  EXPECT_EQ(QVLFindFrame(&parent), frame);
  CBitmap* bg = VSTGUITest::StripBitmap(60, 40, 1);
  frame->setBackground(bg);
  bg->forget();
  CBitmap* strip = VSTGUITest::StripBitmap(10, 10, 4);
  CMovieBitmap* led = new CMovieBitmap(CRect(5, 5, 15, 15), nullptr, 0, 4, 10, strip);
  // The strip has 4 frames, so the normalised value 1 selects the last one, index 3. The kick
  // button uses the same strip but stays unpressed at frame 0.
  led->setValueNormalized(1.f);
  CKickButton* kick = new CKickButton(CRect(30, 20, 40, 30), nullptr, 0, 10, strip);
  // Both controls remember the strip, so the test can drop its own reference before they are even
  // added to the frame.
  strip->forget();
  frame->addView(led);
  frame->addView(kick);
  const std::string path = VSTGUITest::TempFolder("vg-snapshot") + "/frame.png";
  ASSERT_TRUE(QVLSaveFramePNG(frame, path.c_str()));
  cairo_surface_t* rendered = QVLRenderFrame(frame);
  IPlatformBitmap* read = IPlatformBitmap::createFromPath(path.c_str());
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getWidth(), 60);
  ASSERT_EQ(read->getHeight(), 40);
  // Mismatches among the 2400 pixels are counted, so a failure gives one message with its extent
  // instead of one per pixel.
  int differing = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x)
      if (QVLGetPixel(read->getSurface(), x, y) != QVLGetPixel(rendered, x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  // The three points fall in different regions: (10, 10) in the LED at 5 to 15, (35, 25) in the
  // button, and (50, 5) outside both.
  EXPECT_EQ(QVLGetPixel(rendered, 10, 10), VSTGUITest::kFrameColours[3]);  // LED frame 3
  EXPECT_EQ(QVLGetPixel(rendered, 35, 25), VSTGUITest::kFrameColours[0]);  // released
  EXPECT_EQ(QVLGetPixel(rendered, 50, 5), VSTGUITest::kFrameColours[0]);   // background
  read->forget();
  cairo_surface_destroy(rendered);
  EXPECT_FALSE(QVLSaveFramePNG(frame, "/nonexistent-folder/frame.png"));
  frame->forget();
  // The destroyed frame must leave the lookup too, or a later search by this address would answer
  // a dangling pointer.
  EXPECT_EQ(QVLFindFrame(&parent), nullptr);
}

TEST(Snapshot, TextRendersWithTheSubstituteFont) {
  CFrame* frame = new CFrame(CRect(0, 0, 120, 30), nullptr, nullptr);
  CTextEdit* e = new CTextEdit(CRect(0, 0, 120, 30), nullptr, 0, "Velvet", nullptr, 0);
  CFontDesc* font = new CFontDesc("Tahoma", 14, kBoldFace);
  e->setFont(font);
  font->forget();
  e->setBackColor(kBlackCColor);
  e->setFontColor(kWhiteCColor);
  frame->addView(e);
  cairo_surface_t* image = QVLRenderFrame(frame);
  int lit = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x)
      if ((QVLGetPixel(image, x, y) & 0xFF) > 128) ++lit;
  EXPECT_GT(lit, 30);  // the text is there (its exact pixels depend on the installed face)
  cairo_surface_destroy(image);
  frame->forget();
}

TEST(Snapshot, AnOpenPopupIsDrawnOverTheFrame) {
  CFrame* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
  COptionMenu* menu = new COptionMenu(CRect(0, 0, 100, 20), nullptr, 1, nullptr, nullptr, 0);
  menu->setTransparency(true);
  menu->addEntry("One");
  menu->addEntry("Two");
  frame->addView(menu);
  cairo_surface_t* closed = QVLRenderFrame(frame);
  // The frame has no background and this point lies below the menu, so the pixel stays fully
  // transparent until a popup covers it.
  EXPECT_EQ(QVLGetPixel(closed, 50, 50), 0u);
  // The press lands inside the menu and opens its list within the frame, so the next render
  // includes it. No release follows, and the frame is later destroyed with the popup still open.
  QVLMouseDown(frame, CPoint(50, 10));
  cairo_surface_t* open = QVLRenderFrame(frame);
  EXPECT_EQ(QVLGetPixel(open, 95, 22), 0xFFF5F5F5u);  // the list's background below the menu
  EXPECT_EQ(QVLGetPixel(open, 50, 90), 0u);           // two entries end well above
  cairo_surface_destroy(closed);
  cairo_surface_destroy(open);
  frame->forget();
}

TEST(Snapshot, AHostContextDrawsTheAskedPartOnly) {
  CFrame* frame = new CFrame(CRect(0, 0, 40, 40), nullptr, nullptr);
  CBitmap* bg = VSTGUITest::StripBitmap(40, 40, 1);
  frame->setBackground(bg);
  bg->forget();
  // Drops whatever area the set-up had already marked, so that only the two rectangles below are
  // measured.
  frame->clearInvalidArea();
  frame->invalidRect(CRect(0, 0, 10, 10));
  // The union of both is (0, 0, 60, 60), a single rectangle that also covers the gap between them;
  // cutting it to the frame gives 40 by 40.
  frame->invalidRect(CRect(30, 30, 60, 60));
  EXPECT_EQ(frame->getInvalidArea(), CRect(0, 0, 40, 40));  // united, cut to the frame
  cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  cairo_t* cr = cairo_create(window);
  {
    // The inner scope ends the context before the cairo objects it draws on are destroyed.
    CGDrawContext context(cr, CRect(0, 0, 40, 40));
    context.beginDraw();
    // Only x below 20 is asked for. The background spans the whole frame, so the untouched pixel
    // at (30, 5) shows that drawing was clipped; a new image surface starts out as zeros.
    frame->drawRect(&context, CRect(0, 0, 20, 40));
    context.endDraw();
  }
  EXPECT_EQ(QVLGetPixel(window, 5, 5), VSTGUITest::kFrameColours[0]);
  EXPECT_EQ(QVLGetPixel(window, 30, 5), 0u);
  cairo_destroy(cr);
  cairo_surface_destroy(window);
  frame->forget();
}

}  // namespace
