// Sizes of the editor's bitmaps in pixels. Every control takes its size from its bitmap, so
// these decide the layout together with the positions table: the editor is 166 x 301, the
// pedal 162 x 235, and the knobs, switches and menus fit their places without overlapping.
#pragma once

namespace Quorvale {

constexpr int kEditorW = 166, kEditorH = 301;          // editor background
constexpr int kPedalW = 162, kPedalH = 235;            // one frame of the pedal skins
constexpr int kFootSwitch0W = 28, kFootSwitch0H = 56;  // foot switches: two frames each
constexpr int kFootSwitch1W = 162, kFootSwitch1H = 194;
constexpr int kFootSwitch2W = 66, kFootSwitch2H = 80;
constexpr int kLEDSize = 16;                           // LED: four square frames
constexpr int kKnobXXL = 23, kKnob = 22;               // knob strips: square frames
constexpr int kKnobFrames = 101;
constexpr int kMenuW = 134, kMenuH = 20;               // preset and model menu
constexpr int kSmallMenuW = 24, kSmallMenuH = 20;      // save and help menus
constexpr int kSaveViewW = 166, kSaveViewH = 23;       // save view background
constexpr int kButtonW = 13, kButtonH = 36;            // OK and Cancel: two frames each
constexpr int kAboutW = 166, kAboutH = 301;            // about view background

}  // namespace Quorvale
