// Where each pedal model puts its foot switch and knobs inside the pedal view. Flavour-free:
// knob tags are offsets from the first parameter index, positions are ids of the control
// positions table. The editor's control set and the artwork generator both read it, so the
// pedal pictures and the controls drawn over them cannot drift apart; the models are those of
// the "Model" list (params/QVLFretForgeModels.h), which the engine's model table follows too.
#pragma once

#include "editor/QVLBitmapIds.h"
#include "params/QVLFretForgeModels.h"

namespace Quorvale {

struct QVLKnobPlace {
  long tagOffset;  // parameter index - first parameter index (2..7)
  long position;   // id in the control positions table
  long dx;         // shift of the knob's rectangle, pixels
  long dy;
};

struct QVLPedalLayout {
  long switchX;       // foot switch origin in the pedal view
  long switchY;
  long switchType;    // 0, 1 or 2: bitmap kQVLBitmapFootSwitch0, 1 or 2
  long strip;         // knob strip bitmap, 0 for a model without knobs
  int knobCount;
  QVLKnobPlace knobs[6];
};

// One layout per entry of the "Model" list, in model order (the entry's name is the model's
// label); the list decides how many models there are.
constexpr QVLPedalLayout kQVLPedalLayouts[] = {
    // 0 "Treble Booster"
    {67, 167, 0, 0, 0, {}},
    // 1 "XXL Distortion+"
    {67, 167, 0, kQVLBitmapKnobStripXXL, 2, {{2, 11, -5, 0}, {3, 12, 5, 0}}},
    // 2 "BAT Distortion"
    {67, 167, 0, kQVLBitmapKnobStripBAT, 3, {{2, 14, 0, 0}, {4, 15, 0, 0}, {3, 16, 0, 0}}},
    // 3 "Over Drive"
    {0, 138, 1, kQVLBitmapKnobStripDrive, 3, {{2, 14, 0, 0}, {4, 15, 0, 0}, {3, 16, 0, 0}}},
    // 4 "Super Drive"
    {0, 138, 1, kQVLBitmapKnobStripDrive, 3, {{2, 14, 0, 0}, {4, 15, 0, 0}, {3, 16, 0, 0}}},
    // 5 "9 Screamer"
    {48, 170, 2, kQVLBitmapKnobStripScreamer, 3, {{2, 14, 0, 0}, {4, 15, 0, 0}, {3, 16, 0, 0}}},
    // 6 "808 Screamer"
    {48, 170, 2, kQVLBitmapKnobStripScreamer, 3, {{2, 14, 0, 0}, {4, 15, 0, 0}, {3, 16, 0, 0}}},
    // 7 "Metal Tone"
    {0, 138, 1, kQVLBitmapKnobStripDrive, 6,
     {{2, 14, 0, 0}, {3, 15, 0, 0}, {4, 16, 0, 0}, {5, 14, 0, 50}, {6, 15, 0, 50},
      {7, 16, 0, 50}}},
};

constexpr int kQVLPedalModelCount = kQVLNumModels;
static_assert(sizeof kQVLPedalLayouts / sizeof kQVLPedalLayouts[0] == kQVLPedalModelCount,
              "one pedal layout per entry of the \"Model\" list");

// Bitmap of a foot switch type: types 1 and 2 have their own, any other type that of type 0.
constexpr long QVLFootSwitchBitmap(long type) {
  return type == 1 ? kQVLBitmapFootSwitch1
                   : (type == 2 ? kQVLBitmapFootSwitch2 : kQVLBitmapFootSwitch0);
}

// The pedal view's origin in the main view.
constexpr long kQVLPedalViewLeft = 2;
constexpr long kQVLPedalViewTop = 19;

}  // namespace Quorvale
