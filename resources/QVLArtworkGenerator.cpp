// Draws the editor's bitmaps with cairo and writes them into a folder under their file names
// (QVLBitmapFileName), plus a C++ source that compiles the same PNG bytes into the
// numbered-resource table.
//
//   vg_artwork_generator <resources folder> <table source>
//
// Pedal skins take the model names from the "Model" list, the knob names from the parameter
// table and the knob and switch places from the editor's layout tables, so labels line up with
// the controls. The bitmaps are those the editor loads, in its order and by its ids.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/QVLBitmapIds.h"
#include "editor/QVLFretForgePositions.h"
#include "editor/QVLVelvetGrindLayout.h"
#include "params/QVLBuildFlavour.h"
#include "params/QVLFretForgeAudioParameters.h"
#include "params/QVLFretForgeModels.h"
#include "resources/QVLArtworkSizes.h"

using namespace Quorvale;

namespace {

// Components are fractions from 0 to 1, the range cairo takes, not 0 to 255.
struct RGB {
  double r, g, b;
};

// The colour becomes the context's current source and stays in force for later fills, strokes and
// text until another call, or a gradient, replaces it.
void Source(cairo_t* cr, RGB c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Builds the path and leaves the filling or stroking to the caller. The new sub-path keeps cairo
// from drawing a line from an earlier current point to the first arc. The arcs run clockwise from
// the top right corner and cairo joins them with the straight sides, so r must not exceed half the
// shorter side.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Text centred on x in a band whose vertical middle is y.
void Text(cairo_t* cr, const std::string& s, double x, double y, double size, bool bold, RGB c,
          double maxWidth = 0) {
  cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  // A maxWidth of 0 means no limit. A label that advances 55 at size 8 with a limit of 44 is set
  // at 8 * 44 / 55 = 6.4, then measured again because the centring below needs the new advance.
  if (maxWidth > 0 && e.x_advance > maxWidth) {  // shrink long labels to fit their place
    cairo_set_font_size(cr, size * maxWidth / e.x_advance);
    cairo_text_extents(cr, s.c_str(), &e);
  }
  // The baseline comes from the font's extents, not the string's, so labels with and without
  // descenders sit at the same height. With ascent 10 and descent 2 the baseline is 4 below y, and
  // the band runs from y - 6 to y + 6.
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_move_to(cr, x - e.x_advance / 2, y + (fe.ascent - fe.descent) / 2);
  Source(cr, c);
  cairo_show_text(cr, s.c_str());
}

// Owns one ARGB surface, which starts fully transparent, and the context that draws on it. The
// surface is declared first because the context is created from it. A copy would destroy the same
// handles twice, so use it as a local object.
struct Image {
  cairo_surface_t* surface;
  cairo_t* cr;
  Image(int w, int h)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface)) {}
  ~Image() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

const RGB kDark{0.13, 0.12, 0.14};
const RGB kPanel{0.22, 0.20, 0.23};
const RGB kLight{0.93, 0.91, 0.86};
const RGB kMetal{0.72, 0.73, 0.76};
const RGB kShade{0.05, 0.05, 0.06};

// One enclosure colour per model, in model order.
const RGB kEnclosure[] = {
    {0.78, 0.62, 0.24}, {0.86, 0.78, 0.20}, {0.20, 0.22, 0.24}, {0.93, 0.75, 0.15},
    {0.90, 0.88, 0.80}, {0.20, 0.55, 0.32}, {0.30, 0.65, 0.42}, {0.12, 0.12, 0.12}};
// The array takes its length from its initialiser, and Skin indexes it by model without a check,
// so a model added without a colour has to stop the build here.
static_assert(sizeof kEnclosure / sizeof kEnclosure[0] == kQVLPedalModelCount,
              "one enclosure colour per entry of the \"Model\" list");

// Picks dark or light text from a weighted brightness, green counting most. The sixth enclosure
// gives 0.06 + 0.3245 + 0.0352 = 0.42 and gets light labels; the seventh gives 0.52 and gets dark
// ones.
RGB LabelColourOn(RGB c) {
  return c.r * 0.3 + c.g * 0.59 + c.b * 0.11 > 0.5 ? kShade : kLight;
}

// Fills the whole image with a gradient from top (y 0) to bottom (y height).
void PaintVerticalGradient(cairo_t* cr, double height, RGB top, RGB bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, height);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  // The context holds its own reference to the pattern; this drops the one from its creation.
  cairo_pattern_destroy(p);
}

void EditorBackground(cairo_t* cr) {
  PaintVerticalGradient(cr, kEditorH, RGB{0.25, 0.23, 0.26}, RGB{0.08, 0.08, 0.09});
  Text(cr, "Velvet Grind", kEditorW / 2.0, 9.5, 12, true, kLight);
  // A recess behind the menu row.
  Source(cr, kShade, 0.6);
  // The recess covers rows 255 to 300 and leaves a one-pixel margin at the sides and the bottom of
  // the 301-pixel background.
  cairo_rectangle(cr, 1, 255, kEditorW - 2, kEditorH - 256);
  cairo_fill(cr);
}

// Draws a knob in the square of side d whose top left corner is (x, y). The angle runs clockwise
// from straight up: 0 points up, 45 to the upper right, -135 to the lower left. The shadow goes
// first so that the cap covers all but its lower right edge.
void Knob(cairo_t* cr, double x, double y, double d, double angleDeg, RGB cap, RGB pointer) {
  const double cx = x + d / 2, cy = y + d / 2, r = d / 2 - 0.5;
  Source(cr, kShade, 0.5);
  cairo_arc(cr, cx + 0.8, cy + 1.2, r, 0, 2 * M_PI);
  cairo_fill(cr);
  // The inner circle is shifted up and left by a third of the radius, which puts the highlight
  // there. The lighter stop adds 0.25 to each component, and cairo clamps results above 1, so a
  // cap lighter than 0.75 would lose part of its highlight.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r / 3, cy - r / 3, 1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(p, 0, cap.r + 0.25, cap.g + 0.25, cap.b + 0.25);
  cairo_pattern_add_color_stop_rgb(p, 1, cap.r, cap.g, cap.b);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  const double a = angleDeg * M_PI / 180;
  Source(cr, pointer);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // With y growing downwards, sine gives the x offset and minus cosine the y offset. The pointer
  // starts a quarter of the radius out and ends 2 pixels short of r: for d = 22, r is 10.5 and it
  // runs from 2.625 to 8.5.
  cairo_move_to(cr, cx + std::sin(a) * r * 0.25, cy - std::cos(a) * r * 0.25);
  cairo_line_to(cr, cx + std::sin(a) * (r - 2), cy - std::cos(a) * (r - 2));
  cairo_stroke(cr);
}

// Stacks the frames downwards, sweeping 270 degrees from first to last. With 101 frames each step
// is 2.7 degrees: frame 0 is at -135, frame 50 at 0 and frame 100 at 135. It needs at least two
// frames, because the step divides by frames - 1.
void KnobStrip(cairo_t* cr, int size, int frames, RGB cap, RGB pointer) {
  for (int k = 0; k < frames; ++k)
    Knob(cr, 0, k * size, size, -135 + 270.0 * k / (frames - 1), cap, pointer);
}

// Paints one model's frame into the tall skins bitmap. `top` is the frame's first row, and every y
// below must add it, or the part would land in the first model's frame. Nothing clips the drawing
// to the frame.
void Skin(cairo_t* cr, int model, double top) {
  const QVLPedalLayout& L = kQVLPedalLayouts[model];
  const RGB c = kEnclosure[model];
  const RGB label = LabelColourOn(c);
  RoundedRect(cr, 1, top + 1, kPedalW - 2, kPedalH - 2, 8);
  Source(cr, c);
  // Keeps the path after filling, so the stroke below outlines the same shape; a plain fill would
  // clear it.
  cairo_fill_preserve(cr);
  Source(cr, kShade, 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Corner screws and the jack labels on the top edge.
  for (double sx : {7.0, kPedalW - 7.0})
    for (double sy : {7.0, kPedalH - 7.0}) {
      Source(cr, kMetal);
      cairo_arc(cr, sx, top + sy, 2.5, 0, 2 * M_PI);
      cairo_fill(cr);
      Source(cr, kShade, 0.7);
      cairo_set_line_width(cr, 0.8);
      cairo_move_to(cr, sx - 1.6, top + sy);
      cairo_line_to(cr, sx + 1.6, top + sy);
      cairo_stroke(cr);
    }
  Text(cr, "OUT", 22, top + 9, 6.5, true, label);
  Text(cr, "IN", kPedalW - 22, top + 9, 6.5, true, label);
  // LED window.
  const auto& led = kQVLFretForgePositions[1];
  // The window's radius of 9.5 against the 6 of the light in the LED bitmap leaves a dark rim
  // around it, since the corners of that bitmap are transparent.
  Source(cr, kShade);
  cairo_arc(cr, led.left + kLEDSize / 2.0, top + led.top + kLEDSize / 2.0, kLEDSize / 2.0 + 1.5, 0,
            2 * M_PI);
  cairo_fill(cr);
  // Knob names under the knob places.
  QVLFretForgeAudioParameters table(0);
  // The table is local to this skin and is switched to the model before the names are read, so no
  // label carries over from another model.
  table.ModifyParameters(model);
  const int strip = static_cast<int>(L.strip == kQVLBitmapKnobStripXXL ? kKnobXXL : kKnob);
  for (int k = 0; k < L.knobCount; ++k) {
    const QVLKnobPlace& place = L.knobs[k];
    // A knob's place is a shared entry of the positions table plus this layout's own offset. The y
    // also takes the frame's top.
    const auto& pos = kQVLFretForgePositions[place.position];
    const double x = pos.left + place.dx, y = top + pos.top + place.dy;
    Source(cr, kShade, 0.35);
    cairo_arc(cr, x + strip / 2.0, y + strip / 2.0, strip / 2.0 + 2, 0, 2 * M_PI);
    cairo_fill(cr);
    // The knob's tag offset counts from the first parameter index. If the table has no such
    // parameter, the label is left empty and the knob place is still drawn.
    CQVLAudioParameter* p = table.getParameter(kQVLFirstParameterIndex + place.tagOffset);
    Text(cr, p ? p->name : "", x + strip / 2.0, y + strip + 6.5, 8, false, label, 44);
  }
  // The model's name, and the place of its foot switch.
  const double nameY = L.switchY < 150 ? 128 : 150;
  // The name is centred 128 rows down when the switch starts above row 150, and at row 150
  // otherwise. Names wider than 146 pixels are shrunk.
  Text(cr, kQVLModelNames[model], kPedalW / 2.0, top + nameY, 12, true, label, kPedalW - 16);
  const int swW[3] = {kFootSwitch0W, kFootSwitch1W, kFootSwitch2W};
  // The switch bitmaps hold two frames one above the other, so the place on the pedal takes half
  // their height: 28, 97 or 40 pixels.
  const int swH[3] = {kFootSwitch0H / 2, kFootSwitch1H / 2, kFootSwitch2H / 2};
  // A type outside 0 to 2 falls back to type 0, which keeps the index inside both arrays.
  const int t = L.switchType >= 0 && L.switchType <= 2 ? static_cast<int>(L.switchType) : 0;
  Source(cr, kShade, 0.5);
  RoundedRect(cr, L.switchX, top + L.switchY, swW[t], swH[t], 4);
  cairo_fill(cr);
}

void RoundSwitch(cairo_t* cr, int frame) {
  // The frames are square, so the width also serves as the frame height: 28 is half of the
  // bitmap's 56. In frame 1 the cap sits one pixel lower and is darker, which makes it look
  // pressed.
  const double y = frame * kFootSwitch0W, d = kFootSwitch0W;
  Source(cr, kShade);
  cairo_arc(cr, d / 2, y + d / 2, d / 2 - 1, 0, 2 * M_PI);
  cairo_fill(cr);
  Source(cr, frame ? RGB{0.55, 0.56, 0.58} : kMetal);
  cairo_arc(cr, d / 2, y + d / 2 + frame, d / 2 - 4, 0, 2 * M_PI);
  cairo_fill(cr);
}

// Here h is the height of one frame, not of the bitmap. Frame 1 starts 2 pixels lower and is 2
// shorter, so the bottom edge stays at y + h - 2 while the top appears pushed in.
void Treadle(cairo_t* cr, int w, int h, int frame, double radius) {
  const double y = frame * h;
  RoundedRect(cr, 2, y + 2 + frame * 2, w - 4, h - 4 - frame * 2, radius);
  Source(cr, frame ? RGB{0.16, 0.16, 0.17} : RGB{0.26, 0.26, 0.28});
  cairo_fill(cr);
  Source(cr, kShade);
  cairo_set_line_width(cr, 1);
  // The grooves move down with the pressed face. For h = 40 they lie 10, 16, 22 and 28 below the
  // frame's top, or 12, 18, 24 and 30 when pressed. They collect in one path for the single stroke
  // after the loop.
  for (double gy = y + 10 + frame * 2; gy < y + h - 8; gy += 6) {
    cairo_move_to(cr, 10, gy);
    cairo_line_to(cr, w - 10, gy);
  }
  cairo_stroke(cr);
}

void LED(cairo_t* cr) {
  const RGB colours[4] = {{0.30, 0.04, 0.04}, {1.0, 0.15, 0.10}, {0.6, 0.3, 0.1}, {0.2, 0.2, 0.2}};
  for (int f = 0; f < 4; ++f) {
    const double cy = f * kLEDSize + kLEDSize / 2.0;
    Source(cr, colours[f]);
    cairo_arc(cr, kLEDSize / 2.0, cy, kLEDSize / 2.0 - 2, 0, 2 * M_PI);
    cairo_fill(cr);
    // Frame 1, the bright red one, gets the strong glint; the other frames keep a faint one.
    Source(cr, kLight, f == 1 ? 0.8 : 0.25);
    cairo_arc(cr, kLEDSize / 2.0 - 2, cy - 2, 1.5, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void MenuField(cairo_t* cr, int w, int h, bool open, bool arrow = true) {
  // The half-pixel inset centres the one-pixel outline on a row or column of pixels, so it comes
  // out sharp instead of spread over two.
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
  Source(cr, open ? RGB{0.30, 0.28, 0.32} : kPanel);
  cairo_fill_preserve(cr);
  Source(cr, kMetal, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  if (!arrow) return;
  Source(cr, kLight, 0.8);
  // The arrow hangs from the right edge, so it follows the field's width. In the 134 x 20 menu its
  // corners are (122, 8), (130, 8) and (126, 13).
  cairo_move_to(cr, w - 12, h / 2.0 - 2);
  cairo_line_to(cr, w - 4, h / 2.0 - 2);
  cairo_line_to(cr, w - 8, h / 2.0 + 3);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void SaveSymbol(cairo_t* cr, bool open) {
  MenuField(cr, kSmallMenuW, kSmallMenuH, open, false);
  // The shift centres the disk, drawn from x 4 to 16, in the 24-pixel field. It has to follow
  // MenuField, which draws from the bitmap's own origin, and it lasts for the rest of this
  // context's life.
  cairo_translate(cr, 2, 0);
  // A floppy disk: dark body, metal shutter at the top, a white label below.
  Source(cr, RGB{0.25, 0.45, 0.80});
  cairo_move_to(cr, 4, 3);
  cairo_line_to(cr, 14, 3);
  cairo_line_to(cr, 16, 5);
  cairo_line_to(cr, 16, 17);
  cairo_line_to(cr, 4, 17);
  cairo_close_path(cr);
  cairo_fill(cr);
  Source(cr, kMetal);
  cairo_rectangle(cr, 7, 3, 6, 5);
  cairo_fill(cr);
  Source(cr, kLight);
  cairo_rectangle(cr, 6, 11, 8, 6);
  cairo_fill(cr);
}

void HelpSymbol(cairo_t* cr, bool open) {
  MenuField(cr, kSmallMenuW, kSmallMenuH, open, false);
  Text(cr, "?", kSmallMenuW / 2.0, kSmallMenuH / 2.0, 13, true, kLight);
}

void SaveView(cairo_t* cr) {
  Source(cr, kDark);
  cairo_paint(cr);
  // A dark well under the name field, for the field's light text.
  const auto& field = kQVLFretForgePositions[6];
  Source(cr, RGB{0.03, 0.03, 0.04});
  // The table's coordinates are used without an offset, so they count from the save view's own
  // corner. Taking the well from the table keeps it under the field if that entry moves.
  cairo_rectangle(cr, field.left, field.top, field.right - field.left, field.bottom - field.top);
  cairo_fill(cr);
}

void Button(cairo_t* cr, bool tick) {
  for (int f = 0; f < 2; ++f) {
    // Each frame is half the bitmap, 18 rows. Frame 1 gets the lighter face and the same symbol in
    // the same place.
    const double y = f * kButtonH / 2.0, h = kButtonH / 2.0;
    RoundedRect(cr, 0.5, y + 0.5, kButtonW - 1, h - 1, 2);
    Source(cr, f ? RGB{0.45, 0.45, 0.47} : kPanel);
    cairo_fill(cr);
    Source(cr, tick ? RGB{0.4, 0.9, 0.4} : RGB{0.95, 0.35, 0.3});
    cairo_set_line_width(cr, 1.8);
    if (tick) {
      cairo_move_to(cr, 3, y + h / 2);
      cairo_line_to(cr, 5.5, y + h - 5);
      cairo_line_to(cr, 10, y + 4);
    } else {
      cairo_move_to(cr, 3.5, y + 4.5);
      cairo_line_to(cr, 9.5, y + h - 4.5);
      // A second move starts a separate segment, so one stroke draws both bars of the cross.
      cairo_move_to(cr, 9.5, y + 4.5);
      cairo_line_to(cr, 3.5, y + h - 4.5);
    }
    cairo_stroke(cr);
  }
}

void About(cairo_t* cr) {
  // The gradient covers the whole bitmap, so it has to come before the text, the knob and the
  // border.
  PaintVerticalGradient(cr, kAboutH, RGB{0.10, 0.09, 0.12}, RGB{0.28, 0.10, 0.12});
  Text(cr, "Velvet Grind", kAboutW / 2.0, 22, 16, true, kLight);
  Text(cr, "Fret Forge", kAboutW / 2.0, 36, 10, false, kMetal);
  // A knob between the upper and lower text lines.
  Knob(cr, kAboutW / 2.0 - 25, 88, 50, 45, RGB{0.35, 0.1, 0.12}, kLight);
  Source(cr, kMetal, 0.5);
  cairo_rectangle(cr, 0.5, 0.5, kAboutW - 1, kAboutH - 1);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

struct Size {
  int w, h;
};

// The size of each bitmap; {0, 0} for an id the generator does not know.
Size SizeOf(long id) {
  // These sizes must agree with what Draw paints for the same id, since anything outside the
  // surface is lost. Strips are one frame wide and all frames high: the XXL knob is 23 x 2323, and
  // the eight pedal skins are 162 x 1880.
  switch (id) {
    case kQVLBitmapFootSwitch0: return {kFootSwitch0W, kFootSwitch0H};
    case kQVLBitmapFootSwitch1: return {kFootSwitch1W, kFootSwitch1H};
    case kQVLBitmapFootSwitch2: return {kFootSwitch2W, kFootSwitch2H};
    case kQVLBitmapLED: return {kLEDSize, kLEDSize * 4};
    case kQVLBitmapKnobStripXXL: return {kKnobXXL, kKnobXXL * kKnobFrames};
    case kQVLBitmapKnobStripDrive:
    case kQVLBitmapKnobStripBAT:
    case kQVLBitmapKnobStripScreamer: return {kKnob, kKnob * kKnobFrames};
    case kQVLBitmapEditorBackground: return {kEditorW, kEditorH};
    case kQVLBitmapSaveView: return {kSaveViewW, kSaveViewH};
    case kQVLBitmapAbout: return {kAboutW, kAboutH};
    case kQVLBitmapPedalSkins: return {kPedalW, kPedalH * kQVLPedalModelCount};
    case kQVLBitmapMenu:
    case kQVLBitmapMenuOpen: return {kMenuW, kMenuH};
    case kQVLBitmapSaveMenu:
    case kQVLBitmapSaveMenuOpen:
    case kQVLBitmapHelpMenu:
    case kQVLBitmapHelpMenuOpen: return {kSmallMenuW, kSmallMenuH};
    case kQVLBitmapOKButton:
    case kQVLBitmapCancelButton: return {kButtonW, kButtonH};
  }
  return {0, 0};
}

// Paints one bitmap at the origin of a context made with SizeOf's size. An id without a case would
// leave the bitmap transparent, so a new bitmap needs an entry in both switches.
void Draw(long id, cairo_t* cr) {
  switch (id) {
    case kQVLBitmapEditorBackground: EditorBackground(cr); break;
    case kQVLBitmapPedalSkins:
      // The model number selects the frame: model 3 starts at row 705.
      for (int m = 0; m < kQVLPedalModelCount; ++m) Skin(cr, m, m * kPedalH);
      break;
    case kQVLBitmapFootSwitch0: RoundSwitch(cr, 0); RoundSwitch(cr, 1); break;
    case kQVLBitmapFootSwitch1:
      Treadle(cr, kFootSwitch1W, kFootSwitch1H / 2, 0, 8);
      Treadle(cr, kFootSwitch1W, kFootSwitch1H / 2, 1, 8);
      break;
    case kQVLBitmapFootSwitch2:
      Treadle(cr, kFootSwitch2W, kFootSwitch2H / 2, 0, 5);
      Treadle(cr, kFootSwitch2W, kFootSwitch2H / 2, 1, 5);
      break;
    case kQVLBitmapLED: LED(cr); break;
    case kQVLBitmapKnobStripXXL:
      // Dark caps take the light pointer and light caps the dark one, so the position stays
      // readable.
      KnobStrip(cr, kKnobXXL, kKnobFrames, RGB{0.10, 0.10, 0.10}, kLight);
      break;
    case kQVLBitmapKnobStripDrive:
      KnobStrip(cr, kKnob, kKnobFrames, RGB{0.12, 0.12, 0.13}, kLight);
      break;
    case kQVLBitmapKnobStripBAT:
      KnobStrip(cr, kKnob, kKnobFrames, RGB{0.55, 0.55, 0.58}, kShade);
      break;
    case kQVLBitmapKnobStripScreamer:
      KnobStrip(cr, kKnob, kKnobFrames, RGB{0.70, 0.68, 0.62}, kShade);
      break;
    case kQVLBitmapMenu: MenuField(cr, kMenuW, kMenuH, false); break;
    case kQVLBitmapMenuOpen: MenuField(cr, kMenuW, kMenuH, true); break;
    case kQVLBitmapSaveMenu: SaveSymbol(cr, false); break;
    case kQVLBitmapSaveMenuOpen: SaveSymbol(cr, true); break;
    case kQVLBitmapHelpMenu: HelpSymbol(cr, false); break;
    case kQVLBitmapHelpMenuOpen: HelpSymbol(cr, true); break;
    case kQVLBitmapSaveView: SaveView(cr); break;
    case kQVLBitmapOKButton: Button(cr, true); break;
    case kQVLBitmapCancelButton: Button(cr, false); break;
    case kQVLBitmapAbout: About(cr); break;
  }
}

// Cairo hands over the PNG in pieces, so each call appends to the vector passed as the closure.
// The bytes are copied because cairo's buffer need not outlive the call.
cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::vector<unsigned char>*>(closure)->insert(
      static_cast<std::vector<unsigned char>*>(closure)->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Returns 2 for a bad command line, 1 when a size is unknown or an output cannot be written, and 0
// on success. The resources folder must already exist, as it is not created here.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <resources folder> <table source>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];

  FILE* table = std::fopen(argv[2], "w");
  if (!table) {
    std::perror(argv[2]);
    return 1;
  }
  std::fprintf(table,
               "// Generated by vg_artwork_generator: the editor's bitmaps as PNG bytes.\n"
               "#include \"platform/vstgui/CBitmap.h\"\n\nnamespace {\n");
  // The ids must be distinct, because each one names an array in the generated source and a repeat
  // would define that array twice.
  for (const long id : kQVLBitmapIds) {
    const Size size = SizeOf(id);
    if (size.w < 1 || size.h < 1) {
      std::fprintf(stderr, "no size for bitmap %ld\n", id);
      return 1;
    }
    Image image(size.w, size.h);
    Draw(id, image.cr);
    cairo_surface_flush(image.surface);
    const std::string path = folder + "/" + QVLBitmapFileName(id);
    if (cairo_surface_write_to_png(image.surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    // Encodes the same surface a second time, into memory, for the array in the generated source.
    std::vector<unsigned char> bytes;
    cairo_surface_write_to_png_stream(image.surface, Collect, &bytes);
    std::fprintf(table, "const unsigned char kBitmap%ld[] = {", id);
    // A line break goes before bytes 0, 24, 48 and so on. The comma after the last byte is valid
    // in a C++ initialiser.
    for (size_t i = 0; i < bytes.size(); ++i)
      std::fprintf(table, "%s%u,", i % 24 ? "" : "\n", bytes[i]);
    std::fprintf(table, "\n};\n");
  }
  // The table needs a second pass because its rows name the arrays, and sizeof needs them
  // complete, so they must all come earlier in the generated source.
  std::fprintf(table, "const VSTGUI::QVLBitmapResource kTable[] = {\n");
  for (const long id : kQVLBitmapIds)
    std::fprintf(table, "    {%ld, kBitmap%ld, sizeof kBitmap%ld},\n", id, id, id);
  std::fprintf(table,
               "};\n}  // namespace\n\nnamespace VSTGUI {\n"
               "const QVLBitmapResource* QVLBuiltinBitmapResources(size_t* count) {\n"
               "  if (count) *count = sizeof kTable / sizeof kTable[0];\n"
               "  return kTable;\n}\n}  // namespace VSTGUI\n");
  // Closing writes out what is still buffered, so a full disk may show up only here; the result
  // therefore decides the exit code.
  const bool ok = std::fclose(table) == 0;
  // Cairo's font caches hold fontconfig objects, so they must be released before fontconfig shuts
  // down. By now every Image has gone out of scope, which this reset requires.
  cairo_debug_reset_static_data();
  FcFini();
  return ok ? 0 : 1;
}
