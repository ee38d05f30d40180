// The pedal models as the parameters present them: the entries of the "Model" list and the names
// each model gives the six knobs. The sound engine's per-model table is checked against the
// number of entries here. Any thread (constant data; the name lookup allocates).
#pragma once

#include <string>
#include <vector>

namespace Quorvale {

inline constexpr const char* kQVLModelNames[] = {
    "Treble Booster", "XXL Distortion+", "BAT Distortion", "Over Drive",
    "Super Drive",    "9 Screamer",      "808 Screamer",   "Metal Tone"};
inline constexpr int kQVLNumModels =
    static_cast<int>(sizeof(kQVLModelNames) / sizeof(kQVLModelNames[0]));
inline constexpr int kQVLNumKnobs = 6;

// The knob names a model uses, in key order (the knobs after them are unused); model 9 gives the
// generic "Parameter N" names, any other number none.
std::vector<std::string> QVLKnobNamesOf(int model);

}  // namespace Quorvale
