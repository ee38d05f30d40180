/*
 * Brings a plug-in instance up inside the test process, opens a simulated host window on it and
 * reports what that window shows. Lookups go from the custom UI to the editor and on to its frame
 * or controls, and each step passes a null along, so a test may ask while the editor is closed.
 * Clicking, idling and comparing use the window unchecked and need OpenWindow first. The drawing
 * check renders the same frame a second time and counts the pixels where the window disagrees.
 */
#include "tests/protools/editor/PTEditorFixture.h"

#include <cairo.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

namespace pteditor {

using namespace VSTGUI;

void PTEditorTest::SetUp() {
  // The clock turns manual before anything is loaded, so nothing created below starts on system
  // time.
  QVLRunLoopUseManualClock(1000.0);
  host = pttest::LoadInProcess();
  ASSERT_TRUE(host);
  instance = host->CreateInstance(pttest::kStereo, 48000);
  ASSERT_TRUE(instance);
  process = pttest::Process(instance);
  ASSERT_TRUE(process);
}

void PTEditorTest::TearDown() {
  // The window was built on an instance that the host created, so it goes before the host.
  window.reset();
  host.reset();
  QVLRunLoopUseSystemClock();
}

CQVLPTSimWindow& PTEditorTest::OpenWindow(short width, short height) {
  // A zero in either argument replaces both: OpenWindow(200, 0) ignores the 200 and takes the
  // view's size.
  if (width == 0 || height == 0) {
    Rect r{};
    instance->GetViewRect(&r);
    width = r.right;
    height = r.bottom;
  }
  window = std::make_unique<CQVLPTSimWindow>(*instance, width, height);
  // ASSERT_EQ needs a void function, so a failed open is only recorded here and the test goes on.
  EXPECT_EQ(window->Open(), 0);
  return *window;
}

CQVLEffectCustomUIInit* PTEditorTest::CustomUI() const {
  return dynamic_cast<CQVLEffectCustomUIInit*>(process->customUI);
}

CQVLGUIEditorRTAS* PTEditorTest::Editor() const {
  CQVLEffectCustomUIInit* ui = CustomUI();
  return ui ? ui->editor : nullptr;
}

CFrame* PTEditorTest::Frame() const {
  CQVLGUIEditorRTAS* editor = Editor();
  return editor ? editor->getFrame() : nullptr;
}

CControl* PTEditorTest::Control(long tag) const {
  CQVLGUIEditorRTAS* editor = Editor();
  CQVLVelvetGrindCtrlSet* set = editor ? editor->pedalControlSet() : nullptr;
  if (!set) return nullptr;
  // The set keys its controls by position; the host and the tests know them by tag.
  CControl* found = nullptr;
  long id = 0;
  // Rewound before and after the walk, so that neither this search nor the next one starts halfway
  // through the set.
  set->Reset();
  while (CControl* control = set->GetNextControl(id))
    if (!found && control->getTag() == tag) found = control;
  set->Reset();
  return found;
}

CPoint PTEditorTest::Centre(long tag) const {
  CControl* control = Control(tag);
  return control ? QVLGetFrameCenter(control) : CPoint(0, 0);
}

void PTEditorTest::Click(long tag) {
  const CPoint c = Centre(tag);
  const auto x = static_cast<short>(c.x), y = static_cast<short>(c.y);
  EXPECT_TRUE(window->MouseDown(x, y));
  EXPECT_TRUE(window->MouseUp(x, y));
}

void PTEditorTest::Idle(int ms) { window->RunIdle(ms, 50); }

long PTEditorTest::DiffersFromDirect(const CRect& rect) {
  CFrame* frame = Frame();
  // -1 keeps "nothing to compare" apart from 0, so a test expecting 0 fails when no frame is open.
  if (!frame) return -1;
  cairo_surface_t* direct = QVLRenderFrame(frame);
  if (!direct) return -1;
  const int w = cairo_image_surface_get_width(direct), h = cairo_image_surface_get_height(direct);
  // The window starts white: the direct image over white is what it must show.
  cairo_surface_t* expected = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(expected);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_surface(cr, direct, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Cairo must finish pending drawing before the image's pixels are read directly.
  cairo_surface_flush(expected);
  long differing = 0;
  for (int y = static_cast<int>(rect.top); y < static_cast<int>(rect.bottom) && y < h; ++y)
    for (int x = static_cast<int>(rect.left); x < static_cast<int>(rect.right) && x < w; ++x)
      if (window->Pixel(x, y) != QVLGetPixel(expected, x, y)) ++differing;
  cairo_surface_destroy(expected);
  cairo_surface_destroy(direct);
  return differing;
}

long PTEditorTest::DiffersFromDirect() {
  CFrame* frame = Frame();
  if (!frame) return -1;
  return DiffersFromDirect(CRect(0, 0, frame->getViewSize().getWidth(),
                                 frame->getViewSize().getHeight()));
}

long PTEditorTest::NonWhiteOutsideFrame() {
  CFrame* frame = Frame();
  cairo_surface_t* s = window->Surface();
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // Without a frame both sizes are 0, so every window pixel counts as outside. With a 166 by 301
  // frame in a 200 by 320 window, columns 166 to 199 and rows 301 to 319 are checked.
  const int fw = frame ? static_cast<int>(frame->getViewSize().getWidth()) : 0;
  const int fh = frame ? static_cast<int>(frame->getViewSize().getHeight()) : 0;
  long count = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x >= fw || y >= fh) && window->Pixel(x, y) != 0xFFFFFFFFu) ++count;
  return count;
}

void PTEditorTest::ClearWindow() {
  cairo_t* cr = cairo_create(window->Surface());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(window->Surface());
}

void PTEditorTest::Snapshot(const std::string& name) {
  const char* dir = std::getenv("VG_PT_EDITOR_SNAPSHOTS");
  if (!dir || !window) return;
  // The error_code overload does not throw, so a folder that cannot be made does not end the test
  // here.
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  window->SavePNG(std::string(dir) + "/" + name + ".png");
}

}  // namespace pteditor
