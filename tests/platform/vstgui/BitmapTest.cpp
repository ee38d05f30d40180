// Bitmaps from numbered resources and from files, and the frames controls draw of a strip.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "tests/platform/vstgui/VSTGUITestSupport.h"

using namespace VSTGUI;
using VSTGUITest::kFrameColours;

namespace {

// Exercises bitmap loading and the choice of a strip's frame. The first tests register, hide and
// reset numbered resources and open files, expecting an unloaded bitmap or a null pointer on
// failure. FramesDrawn then renders a control into an image and recognises the frame by the colour
// of one pixel, while FrameIndex calls the index calculation directly, mostly with out-of-range
// input. Resource changes outlive a single bitmap, so the test that makes them also resets them.
TEST(Bitmap, NumberedResources) {
  const std::vector<unsigned char> png = VSTGUITest::StripPNG(7, 5, 2);
  QVLSetBitmapResource(4242, png.data(), png.size());
  struct Case {
    int32 id;
    bool loaded;
    CCoord w, h;
  };
  // The strip is 7 wide with two frames of 5, hence the height 10; 4243 was not registered and
  // measures 0 by 0.
  for (const Case& c : {Case{4242, true, 7, 10}, Case{4243, false, 0, 0}}) {
    CBitmap* b = new CBitmap(CResourceDescription(c.id));
    EXPECT_EQ(b->isLoaded(), c.loaded) << c.id;
    EXPECT_EQ(b->getWidth(), c.w) << c.id;
    EXPECT_EQ(b->getHeight(), c.h) << c.id;
    b->forget();
  }
  QVLHideBitmapResource(500);
  CBitmap* hidden = new CBitmap(CResourceDescription(500));
  EXPECT_FALSE(hidden->isLoaded());
  hidden->forget();
  // Undoes both changes: 500 loads again and the added 4242 is gone.
  QVLResetBitmapResources();
  CBitmap* back = new CBitmap(CResourceDescription(500));
  EXPECT_TRUE(back->isLoaded());
  back->forget();
  CBitmap* gone = new CBitmap(CResourceDescription(4242));
  EXPECT_FALSE(gone->isLoaded());
  gone->forget();
}

TEST(Bitmap, CreateFromPath) {
  const std::string dir = VSTGUITest::TempFolder("vg-bitmap");
  const std::vector<unsigned char> png = VSTGUITest::StripPNG(3, 4, 1);
  auto write = [&](const char* name, const void* data, size_t size) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(static_cast<const char*>(data), size);
    return dir + "/" + name;
  };
  const std::string good = write("good.png", png.data(), png.size());
  const std::string text = write("text.png", "not a picture\n", 14);
  const std::string truncated = write("truncated.png", png.data(), png.size() / 2);
  struct Case {
    std::string path;
    bool made;
  };
  for (const Case& c : {Case{good, true}, Case{dir + "/missing.png", false}, Case{text, false},
                        Case{truncated, false}, Case{dir, false}}) {
    IPlatformBitmap* p = IPlatformBitmap::createFromPath(c.path.c_str());
    EXPECT_EQ(p != nullptr, c.made) << c.path;
    if (!p) continue;
    EXPECT_EQ(p->getWidth(), 3);
    EXPECT_EQ(p->getHeight(), 4);
    p->forget();
  }
}

// Which frame a control shows: the colour at the control's centre after rendering.
struct FrameCase {
  // Also picks the control: a text containing "knob" makes a CAnimKnob, other cases with non-zero
  // frames a CMovieBitmap.
  const char* what;
  int32 frames;  // 0: a kick button (two frames)
  float value;
  int32 expectedFrame;
};

class FramesDrawn : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FramesDrawn, TheRenderedPixelIsTheExpectedFrame) {
  const FrameCase& c = GetParam();
  const int32 frames = c.frames ? c.frames : 2;
  // A frame count of -1 goes to the control as it is, but the strip itself needs at least one
  // frame.
  CBitmap* strip = VSTGUITest::StripBitmap(10, 10, frames < 1 ? 1 : frames);
  CFrame* frame = new CFrame(CRect(0, 0, 30, 30), nullptr, nullptr);
  CControl* control;
  const CRect r(10, 10, 20, 20);
  if (c.frames == 0)
    control = new CKickButton(r, nullptr, 0, 10, strip, CPoint(0, 0));
  else if (std::string(c.what).find("knob") != std::string::npos)
    control = new CAnimKnob(r, nullptr, 0, frames, 10, strip, CPoint(0, 0));
  else
    control = new CMovieBitmap(r, nullptr, 0, frames, 10, strip, CPoint(0, 0));
  control->setValueNormalized(c.value);
  frame->addView(control);
  cairo_surface_t* image = QVLRenderFrame(frame);
  // The control covers 10 to 20 on both axes, so (15, 15) is its centre and (5, 5) lies outside.
  EXPECT_EQ(QVLGetPixel(image, 15, 15), kFrameColours[c.expectedFrame]) << c.what;
  EXPECT_EQ(QVLGetPixel(image, 5, 5), 0u);  // outside the control nothing is drawn
  cairo_surface_destroy(image);
  frame->forget();
  strip->forget();
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// With five frames the last index is 4: 0.49 * 4 = 1.96 must show frame 2, so plain truncation of
// that product would fail, while 0.12 * 4 = 0.48 stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Strips, FramesDrawn,
    ::testing::Values(FrameCase{"kick released", 0, 0.f, 0}, FrameCase{"kick pressed", 0, 1.f, 1},
                      FrameCase{"movie 4 at 0", 4, 0.f, 0}, FrameCase{"movie 4 at 1/3", 4, 1.f / 3, 1},
                      FrameCase{"movie 4 at 1", 4, 1.f, 3}, FrameCase{"knob 5 at 0.12", 5, 0.12f, 0},
                      FrameCase{"knob 5 at 0.49", 5, 0.49f, 2}, FrameCase{"knob 5 at 1", 5, 1.f, 4},
                      FrameCase{"knob 5 at NaN", 5, kNaN, 0},
                      FrameCase{"movie 4 at infinity", 4, std::numeric_limits<float>::infinity(), 0},
                      FrameCase{"movie of -1 frames", -1, 1.f, 0}));

TEST(FrameIndex, NeverLeavesTheStrip) {
  EXPECT_EQ(CControl::frameIndex(kNaN, 8), 0);
  EXPECT_EQ(CControl::frameIndex(2.f, 8), 7);
  EXPECT_EQ(CControl::frameIndex(-1.f, 8), 0);
  EXPECT_EQ(CControl::frameIndex(0.5f, 0), 0);
  // 4/7 of the last index 7 is 4, and float rounding must not turn it into 3.
  EXPECT_EQ(CControl::frameIndex(4.f / 7, 8), 4);  // model 4 of the eight skins
}

}  // namespace
