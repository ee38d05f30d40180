// Where each pedal model puts its foot switch and knobs inside the pedal view. Flavour-free:
// knob tags are offsets from the first parameter index, positions are ids of the control
// positions table. The editor's control set and the artwork generator both read it, so the
// pedal pictures and the controls drawn over them cannot drift apart.
#pragma once

namespace Quorvale {

struct QVLKnobPlace {
  long tagOffset;  // parameter index - first parameter index (2..7)
  long position;   // id in the control positions table
  long dx;         // shift of the knob's rectangle, pixels
  long dy;
};

struct QVLPedalLayout {
  const char* name;   // the model's label in the Model parameter
  long switchX;       // foot switch origin in the pedal view
  long switchY;
  long switchType;    // 0, 1 or 2: bitmap 100, 101 or 102
  long strip;         // knob strip bitmap, 0 for a model without knobs
  int knobCount;
  QVLKnobPlace knobs[6];
};

constexpr int kQVLPedalModelCount = 8;

constexpr QVLPedalLayout kQVLPedalLayouts[kQVLPedalModelCount] = {
    {"Treble Booster", 67, 167, 0, 0, 0, {}},
    {"XXL Distortion+", 67, 167, 0, 300, 2, {{2, 11, -5, 0}, {3, 12, 5, 0}}},
    {"BAT Distortion", 67, 167, 0, 302, 3, {{2, 14, 0, 0}, {4, 15, 0, 0}, {3, 16, 0, 0}}},
    {"Over Drive", 0, 138, 1, 301, 3, {{2, 14, 0, 0}, {4, 15, 0, 0}, {3, 16, 0, 0}}},
    {"Super Drive", 0, 138, 1, 301, 3, {{2, 14, 0, 0}, {4, 15, 0, 0}, {3, 16, 0, 0}}},
    {"9 Screamer", 48, 170, 2, 303, 3, {{2, 14, 0, 0}, {4, 15, 0, 0}, {3, 16, 0, 0}}},
    {"808 Screamer", 48, 170, 2, 303, 3, {{2, 14, 0, 0}, {4, 15, 0, 0}, {3, 16, 0, 0}}},
    {"Metal Tone", 0, 138, 1, 301, 6,
     {{2, 14, 0, 0}, {3, 15, 0, 0}, {4, 16, 0, 0}, {5, 14, 0, 50}, {6, 15, 0, 50},
      {7, 16, 0, 50}}},
};

// Bitmap of a foot switch type: 101 for 1, 102 for 2, 100 for any other.
constexpr long QVLFootSwitchBitmap(long type) {
  return type == 1 ? 101 : (type == 2 ? 102 : 100);
}

// The pedal view's origin in the main view.
constexpr long kQVLPedalViewLeft = 2;
constexpr long kQVLPedalViewTop = 19;

}  // namespace Quorvale
