// Filter designs of the drive-pedal models: each one builds the analog transfer function of a
// stage of a pedal's circuit (six-entry polynomials in s, entry 0 the coefficient of s^5, entry 5
// the constant) and turns it into a digital filter with the bilinear transform at the rate fs at
// which the model chains run (oversampling factor x base sample rate).
//
// Every design writes two arrays of six doubles, b (numerator) and a (denominator), entry k the
// coefficient of z^-k, a[0] = 1. A design that has nothing to do for a model (model 0's gain,
// tone and output filters, model 1's tone filter) returns at once and leaves b and a exactly as
// the caller passed them. Models that a design does not cover leave the prototype all zero and
// produce a result that no chain runs.
//
// The drive-pedal algorithm forwards its member operations of the same names to these functions,
// passing fs = L x sample rate; StoreFilterDesign turns a design into the form its filter stages
// keep (gain, numerator / gain, denominator).
//
// Threads: every function is pure (no state, no allocation, no lock) and may run on any thread;
// the algorithm calls them on the audio thread, up to once per sample while a knob glides.
#pragma once

namespace QVLPedalFilterDesigns {

// Input filter, fixed per model (0 to 7); any other model gives an all-zero prototype.
void DesignCoefsInputFilter(double b[6], double a[6], int model, double fs);

// Gain-stage filter of models 1, 2 and 7. pot is the tapered gain knob (0 to 1): the caller
// passes GetLogPot(1 - knob) for model 1 and GetLogPot(knob) otherwise. Model 0: b and a
// untouched; models 3 to 6 and out-of-range models: b = 0, a = 1 (result unused). The design
// itself is GainFilterDesign, inline in QVLPedalFilterDesignsGain.h.
void DesignCoefsGainFilter(double b[6], double a[6], float pot, int model, double fs);

// Tone filter of models 2 to 6 from the untapered tone knob (0 to 1). Models 0 and 1: b and a
// untouched; model 7 and out-of-range models: all-zero prototype (result unused).
void DesignCoefsToneFilter(double b[6], double a[6], float tone, int model, double fs);

// Output (level) filter of models 1 to 6 from the untapered level knob (0 to 1). Model 0: b and a
// untouched; model 7 and out-of-range models: all-zero prototype (result unused). At level 0 the
// numerator of models 1 to 6 is zero, so b[0] = 0 (silence; see StoreFilterDesign).
void DesignCoefsOutputFilter(double b[6], double a[6], float level, int model, double fs);

// The metal model's bass/treble equaliser, DesignCoefsBTFilter(b, a, bass, treble, fs), flat at
// (0.5, 0.5), and its mid equaliser, DesignCoefsMidFilter(b, a, level, frequency, fs), inverting
// (gain -1 at DC at every setting), all knobs 0 to 1: inline in QVLPedalFilterDesignsMetal.h,
// included at the end of this file.

// The three fixed filters of the metal model: the mid boost before the gain stage, the filter
// right after the limiter and the one after that.
void DesignCoefsOP1Filter(double b[6], double a[6], double fs);
void DesignCoefsPostDistFilter(double b[6], double a[6], double fs);
void DesignCoefsOP3Filter(double b[6], double a[6], double fs);

// First-order high-pass after the output stage of model 1, whose limiter network holds a DC
// offset for minutes once the input stops (its C2 is drained only by the diodes). The corner,
// kDCBlockerCorner, lies far below the guitar's lowest note (82 Hz) and any speaker's range:
// from 100 Hz up the response changes by less than 0.01 dB, and an offset decays with a time
// constant of 40 ms.
constexpr double kDCBlockerCorner = 4.0;  // Hz
void DesignCoefsDCBlocker(double b[6], double a[6], double fs);

// Stores the first `order` (1 to 5) orders of a design in a filter stage's form, in the stage's
// precision T (float or double): gain = b[0]; numerator[k-1] = b[k] / b[0] (divided in double,
// then converted to T); denominator[k-1] = a[k]. When b[0] is 0 the whole stage is silent and the
// ratios are stored as 0 rather than 0/0, which would poison the stage's states with NaN.
template <typename T>
inline void StoreFilterDesign(const double b[6], const double a[6], int order, T& gain,
                              T numerator[], T denominator[]) {
  gain = static_cast<T>(b[0]);
  if (b[0] != 0.0) {
    for (int k = 1; k <= order; ++k) numerator[k - 1] = static_cast<T>(b[k] / b[0]);
  } else {
    for (int k = 1; k <= order; ++k) numerator[k - 1] = T(0);
  }
  for (int k = 1; k <= order; ++k) denominator[k - 1] = static_cast<T>(a[k]);
}

}  // namespace QVLPedalFilterDesigns

#include "engine/pedals/QVLPedalFilterDesignsGain.h"
#include "engine/pedals/QVLPedalFilterDesignsMetal.h"

namespace QVLPedalFilterDesigns {

// StoreFilterDesign for a design given as pairs (b[k], a[k]): the same values, without the
// arrays in between.
template <typename T>
QVL_DESIGN_INLINE void StoreFilterDesign(const QVLAnalogSimulationDetail::QVLDesignPairs& d,
                                         int order, T& gain, T numerator[], T denominator[]) {
  using QVLAnalogSimulationDetail::DenOf;
  using QVLAnalogSimulationDetail::NumOf;
  using QVLAnalogSimulationDetail::MakeNumDen;
  const double b0 = NumOf(d.c[0]);
  gain = static_cast<T>(b0);
  if (b0 != 0.0) {
    // Two ratios per division: the divider is what a gliding design waits for most.
    const QVLAnalogSimulationDetail::QVLNumDen divisor = MakeNumDen(b0, b0);
    int k = 1;
    for (; k + 1 <= order; k += 2) {
      const QVLAnalogSimulationDetail::QVLNumDen ratios =
          MakeNumDen(NumOf(d.c[k]), NumOf(d.c[k + 1])) / divisor;
      numerator[k - 1] = static_cast<T>(NumOf(ratios));
      numerator[k] = static_cast<T>(DenOf(ratios));
    }
    if (k == order) numerator[k - 1] = static_cast<T>(NumOf(d.c[k]) / b0);
  } else {
    for (int k = 1; k <= order; ++k) numerator[k - 1] = T(0);
  }
  for (int k = 1; k <= order; ++k) denominator[k - 1] = static_cast<T>(DenOf(d.c[k]));
}

}  // namespace QVLPedalFilterDesigns
