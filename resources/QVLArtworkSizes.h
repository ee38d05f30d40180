// Sizes of the editor's bitmaps in pixels. Every control takes its size from its bitmap, so
// these decide the layout together with the positions table: the editor is 166 x 301, the
// pedal 162 x 235, and the knobs, switches and menus fit their places without overlapping.
#pragma once

namespace Quorvale {

constexpr int kEditorW = 166, kEditorH = 301;          // 500
constexpr int kPedalW = 162, kPedalH = 235;            // one frame of 600
constexpr int kSwitch100W = 28, kSwitch100H = 56;      // two frames each
constexpr int kSwitch101W = 162, kSwitch101H = 194;
constexpr int kSwitch102W = 66, kSwitch102H = 80;
constexpr int kLEDSize = 16;                           // 201: four square frames
constexpr int kKnob300 = 23, kKnob30x = 22;            // square frames
constexpr int kKnobFrames = 101;
constexpr int kMenuW = 134, kMenuH = 20;               // 103, 111
constexpr int kSmallMenuW = 24, kSmallMenuH = 20;      // 104 to 107
constexpr int kSaveViewW = 166, kSaveViewH = 23;       // 502
constexpr int kButtonW = 13, kButtonH = 36;            // 108, 109: two frames each
constexpr int kAboutW = 166, kAboutH = 301;            // 900

}  // namespace Quorvale
