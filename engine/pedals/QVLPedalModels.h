// What makes each pedal model, in one table indexed by model number: the chain it runs, which
// knob filters it designs, its diode limiter circuit and how the gain knob reaches it, its gain
// taper, its fixed filters and its DC blocker. The processing code reads only this table; a
// model's filter designs (QVLPedalFilterDesigns) and its knob names (params/) are indexed by the
// same number. Any thread (constant data).
#pragma once

#include "params/QVLFretForgeModels.h"

namespace QVLPedalModels {

// The per-sample chains; several models may share one.
enum class EQVLChain { kBooster, kXXLDistortion, kBATDistortion, kOverDrive, kScreamerDrive,
                       kMetal, kCount };

// The diode limiter's circuit (component names of its schematic). With the gain knob as its
// potentiometer, Rpot is the potentiometer's full value, scaled by GetLogPot(knob 1) and set
// again whenever knob 1 moves; otherwise Rpot is fixed.
struct QVLLimiterCircuit {
  bool present;
  int type;
  double R1, R2, Rpot, C1, C2;
  bool potIsGainKnob;
};

// The knob filter stages a chain runs; the others are not designed while the model stays.
struct QVLKnobStages {
  bool gain, tone, output, bassTreble, mid;
};

struct QVLPedalModel {
  EQVLChain chain;
  QVLLimiterCircuit limiter;
  QVLKnobStages stages;
  bool gainTaperReversed;  // the gain stage's pot is GetLogPot(1 - knob 1), else GetLogPot(knob 1)
  bool fixedFilters;       // the three fixed filters around the metal model's limiter
  bool dcBlocker;          // a DC blocker after the output stage
};

inline constexpr QVLPedalModel kQVLPedalModels[] = {
    // 0 "Treble Booster": the input network alone, no clipping stage
    {EQVLChain::kBooster, {false, 0, 0, 0, 0, 0, 0, false},
     {false, false, false, false, false}, false, false, false},
    // 1 "XXL Distortion+"
    {EQVLChain::kXXLDistortion, {true, 2, 10000, 1000, 1000, 1e-6, 1e-9, false},
     {true, false, true, false, false}, true, false, true},
    // 2 "BAT Distortion"
    {EQVLChain::kBATDistortion, {true, 2, 1000, 1000, 1000, 4.7e-6, 1e-11, false},
     {true, true, true, false, false}, false, false, false},
    // 3 "Over Drive"
    {EQVLChain::kOverDrive, {true, 1, 4700, 51000, 500000, 4.7e-8, 5.1e-11, true},
     {false, true, true, false, false}, false, false, false},
    // 4 "Super Drive"
    {EQVLChain::kScreamerDrive, {true, 1, 4700, 51000, 1000000, 4.7e-8, 5.1e-11, true},
     {false, true, true, false, false}, false, false, false},
    // 5 "9 Screamer"
    {EQVLChain::kScreamerDrive, {true, 0, 4700, 51000, 500000, 4.7e-8, 5.1e-11, true},
     {false, true, true, false, false}, false, false, false},
    // 6 "808 Screamer"
    {EQVLChain::kScreamerDrive, {true, 0, 4700, 51000, 500000, 4.7e-8, 5.1e-11, true},
     {false, true, true, false, false}, false, false, false},
    // 7 "Metal Tone"
    {EQVLChain::kMetal, {true, 2, 2200, 1000, 1000, 1e-5, 1e-11, false},
     {true, false, false, true, true}, false, true, false},
};

inline constexpr int kQVLNumPedalModels =
    static_cast<int>(sizeof(kQVLPedalModels) / sizeof(kQVLPedalModels[0]));
static_assert(kQVLNumPedalModels == Quorvale::kQVLNumModels,
              "one pedal model per entry of the \"Model\" list");

// A model number outside the table (a preset stored with a value no list entry has) runs as this
// model, with its designs, limiter and knob names.
inline constexpr int kQVLFallbackModel = 4;

// The table index a model number runs as.
constexpr int QVLPedalModelIndex(int model) {
  return model >= 0 && model < kQVLNumPedalModels ? model : kQVLFallbackModel;
}

constexpr const QVLPedalModel& QVLPedalModelOf(int model) {
  return kQVLPedalModels[QVLPedalModelIndex(model)];
}

}  // namespace QVLPedalModels
