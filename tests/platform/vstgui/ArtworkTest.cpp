// The generated artwork: every bitmap the editor loads exists (compiled in and as a file in the
// bundle folder), has its frame layout, and has a size that keeps the layout's controls inside
// their views without overlapping.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "editor/QVLFretForgePositions.h"
#include "editor/QVLVelvetGrindLayout.h"
#include "tests/platform/vstgui/VSTGUITestSupport.h"

using namespace VSTGUI;
using namespace Quorvale;

namespace {

struct Size {
  int w = 0, h = 0;
};

// The size is read before forget gives up the reference that new produced.
Size Of(int id) {
  CBitmap* b = new CBitmap(CResourceDescription(id));
  Size s{static_cast<int>(b->getWidth()), static_cast<int>(b->getHeight())};
  b->forget();
  return s;
}

// Describes how a bitmap is cut into frames, which decides the check its height has to pass.
struct Art {
  int id;
  int frames;  // frames stacked vertically; 0: square frames (height a multiple of width)
};

const Art kArt[] = {{100, 2}, {101, 2}, {102, 2}, {201, 4}, {300, 0}, {301, 0}, {302, 0},
                    {303, 0}, {500, 1}, {502, 1}, {900, 1}, {600, 8}, {103, 1}, {111, 1},
                    {104, 1}, {105, 1}, {107, 1}, {106, 1}, {108, 2}, {109, 2}};

class Artwork : public ::testing::TestWithParam<Art> {};

TEST_P(Artwork, IsPresentDecodesAndHasItsFrames) {
  const Art a = GetParam();
  const Size s = Of(a.id);
  // Must stop the test at 0, because the width is the divisor in the square-frame check below.
  ASSERT_GT(s.w, 0) << a.id;
  ASSERT_GT(s.h, 0) << a.id;
  // A fixed count must divide the height evenly. Square frames give their own count, height over
  // width, and need at least two: 40 by 400 would be ten frames.
  if (a.frames)
    EXPECT_EQ(s.h % a.frames, 0) << a.id;
  else
    EXPECT_TRUE(s.h % s.w == 0 && s.h / s.w >= 2) << a.id;
  char name[32];
  // The id is padded to five digits, so 100 becomes /bmp00100.png.
  std::snprintf(name, sizeof name, "/bmp%05d.png", a.id);
  const std::string path = std::string(QVL_ARTWORK_BUNDLE_DIR) + "/Contents/Resources" + name;
  // Loaded by path, while Of goes by resource id, so a file that differs in size from the resource
  // shows up here.
  IPlatformBitmap* file = IPlatformBitmap::createFromPath(path.c_str());
  ASSERT_NE(file, nullptr) << path;
  EXPECT_EQ(file->getWidth(), s.w);
  EXPECT_EQ(file->getHeight(), s.h);
  file->forget();
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, Artwork, ::testing::ValuesIn(kArt));

// Takes only the left and top of the position entry; the size comes from the artwork, so a redrawn
// bitmap is tested at its real extent.
CRect At(int position, int w, int h, int dx = 0, int dy = 0) {
  const QVLPositionEntry& p = kQVLFretForgePositions[position];
  return CRect(p.left + dx, p.top + dy, p.left + dx + w, p.top + dy + h);
}

// Shared edges count as inside.
bool Inside(const CRect& r, const CRect& outer) {
  return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right &&
         r.bottom <= outer.bottom;
}

TEST(ArtworkLayout, TheEditorsViewsFitTogether) {
  // The pedal bitmap stacks eight frames and only one shows at a time, hence the division.
  const Size editor = Of(500), pedal = {Of(600).w, Of(600).h / 8}, save = Of(502);
  const CRect main(0, 0, editor.w, editor.h);
  const CRect pedalView(kQVLPedalViewLeft, kQVLPedalViewTop, kQVLPedalViewLeft + pedal.w,
                        kQVLPedalViewTop + pedal.h);
  const CRect modelMenu = At(9, Of(103).w, Of(103).h), presetMenu = At(4, Of(103).w, Of(103).h);
  const CRect help = At(2, Of(106).w, Of(106).h), saveMenu = At(3, Of(104).w, Of(104).h);
  const CRect saveView = At(5, save.w, save.h);
  for (const CRect& r : {pedalView, modelMenu, presetMenu, help, saveMenu, saveView})
    EXPECT_TRUE(Inside(r, main));
  // Equal edges pass in these comparisons: neighbours may touch but not overlap.
  EXPECT_LE(pedalView.bottom, modelMenu.top);  // the pedal view above the model menu
  EXPECT_LE(modelMenu.bottom, presetMenu.top);
  EXPECT_LE(help.bottom, saveMenu.top);
  EXPECT_LE(presetMenu.right, saveMenu.left);
  EXPECT_LE(modelMenu.right, help.left);
  // The save view covers the preset and save menus while shown.
  EXPECT_TRUE(Inside(presetMenu, saveView));
  EXPECT_TRUE(Inside(saveMenu, saveView));
  // Name field, OK and Cancel (right of OK, in OK's size) inside the save view.
  const CRect local(0, 0, save.w, save.h);
  // The name field has no bitmap, so this entry's right and bottom are used too.
  const auto& f = kQVLFretForgePositions[6];
  const CRect field(f.left, f.top, f.right, f.bottom);
  const Size ok = {Of(108).w, Of(108).h / 2};
  // Cancel has no position of its own: it is OK moved right by OK's width. A copy is moved so that
  // okRect stays in place.
  const CRect okRect = At(7, ok.w, ok.h), cancel = CRect(okRect).offset(ok.w, 0);
  for (const CRect& r : {field, okRect, cancel}) EXPECT_TRUE(Inside(r, local));
  EXPECT_FALSE(field.rectOverlap(okRect));
  // The Cancel rectangle was built from OK's size, so it holds only while both bitmaps measure the
  // same.
  EXPECT_EQ(Of(109).w, Of(108).w);
  EXPECT_EQ(Of(109).h, Of(108).h);
  EXPECT_TRUE(Inside(CRect(0, 0, Of(900).w, Of(900).h), main));
  EXPECT_GE(Of(900).h, 180);  // room for the last text band (162-180)
}

class ModelLayout : public ::testing::TestWithParam<int> {};

// The parameter is an index into kQVLPedalLayouts. Positions are relative to the pedal, so one
// frame of its bitmap at 0, 0 is the boundary.
TEST_P(ModelLayout, KnobsSwitchAndLEDStayApartInsideThePedal) {
  const QVLPedalLayout& L = kQVLPedalLayouts[GetParam()];
  const Size skin = Of(600);
  const CRect pedal(0, 0, skin.w, skin.h / 8);
  const Size sw = Of(static_cast<int>(QVLFootSwitchBitmap(L.switchType)));
  // Half the height, as a foot switch bitmap stacks two frames.
  const CRect footSwitch(L.switchX, L.switchY, L.switchX + sw.w, L.switchY + sw.h / 2);
  const Size led = Of(201);
  const CRect ledRect = At(1, led.w, led.h / 4);
  // Grows with each knob, so a knob is compared with the switch, the LED and the knobs before it.
  std::vector<CRect> placed = {footSwitch, ledRect};
  EXPECT_TRUE(Inside(footSwitch, pedal));
  EXPECT_TRUE(Inside(ledRect, pedal));
  EXPECT_FALSE(footSwitch.rectOverlap(ledRect));
  // Knob frames are square, so the strip's width serves as both width and height. A layout without
  // a strip loads no bitmap.
  const int w = L.strip ? Of(static_cast<int>(L.strip)).w : 0;
  for (int k = 0; k < L.knobCount; ++k) {
    const QVLKnobPlace& p = L.knobs[k];
    const CRect knob = At(static_cast<int>(p.position), w, w, static_cast<int>(p.dx), static_cast<int>(p.dy));
    EXPECT_TRUE(Inside(knob, pedal)) << "model " << GetParam() << " knob " << k;
    for (const CRect& other : placed)
      EXPECT_FALSE(knob.rectOverlap(other)) << "model " << GetParam() << " knob " << k;
    // Added after its own checks, or the knob would be found to overlap itself.
    placed.push_back(knob);
  }
}

// Range leaves out its end, so the last index tested is the model count less one.
INSTANTIATE_TEST_SUITE_P(Models, ModelLayout, ::testing::Range(0, kQVLPedalModelCount));

}  // namespace
