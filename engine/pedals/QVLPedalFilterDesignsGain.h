// The gain-stage filters of models 1, 2 and 7 from the tapered gain knob. Inline: they are
// redesigned once per sample while the gain knob glides, and inlined where the stage stores them
// the results stay in registers. Threads: pure functions, any thread.
#pragma once

#include "engine/pedals/CQVLAnalogSimulation.h"
#include "engine/pedals/QVLPedalFilterDesignsDetail.h"

namespace QVLPedalFilterDesigns {

namespace GainNetworks {

// Gain potentiometers (ohms).
inline constexpr double kRpotGainXXL = 1000000.0;   // model 1
inline constexpr double kRpotGainBAT = 150000.0;    // model 2
inline constexpr double kRpotGainMetal = 220000.0;  // model 7

}  // namespace GainNetworks

// The gain-stage filter of models 1, 2 and 7 as pairs (b[k], a[k]) (see DesignCoefsGainFilter);
// any other model gives the unused stand-in, b = 0 and a = 1.
QVL_DESIGN_INLINE QVLAnalogSimulationDetail::QVLDesignPairs GainFilterDesign(float pot, int model,
                                                                            double fs) {
  using QVLAnalogSimulationDetail::MakeNumDen;
  using QVLAnalogSimulationDetail::TransformNumDen;
  QVLAnalogSimulationDetail::QVLNumDen p[6] = {};  // numerator and denominator by entry
  switch (model) {
    case 1: {
      const double Rg = static_cast<double>(pot) * GainNetworks::kRpotGainXXL;
      p[S(1)] = MakeNumDen((Rg * 4.7e-8 + 0.047 + 0.0002209) * 1.3, Rg * 4.7e-8 + 0.0002209);
      p[S(0)] = MakeNumDen(1.3, 1.0);
      return TransformNumDen<1>(p, fs);
    }
    case 2: {
      const double Rg = static_cast<double>(pot) * GainNetworks::kRpotGainBAT;
      p[S(3)] = MakeNumDen(2.721488e-17 * Rg, 2.721488e-17 * Rg);
      p[S(2)] = MakeNumDen(
          Rg * 2.632e-13 + 2.721488e-7 + Rg * 1.034e-14 + Rg * 4.8598e-10 + Rg * 5.7904e-9,
          Rg * 2.632e-13 + Rg * 1.034e-14 + 2.721488e-7);
      p[S(1)] = MakeNumDen(Rg * 4.7e-6 + Rg * 1e-10 + Rg * 2.2e-6 + 1.034e-4 + 0.002632,
                           Rg * 1e-10 + 0.0027354);
      p[S(0)] = MakeNumDen(1.0, 1.0);
      return TransformNumDen<3>(p, fs);
    }
    case 7: {
      const double Rg = static_cast<double>(pot) * GainNetworks::kRpotGainMetal;
      p[S(3)] = MakeNumDen(0.0, 1.551e-05);
      p[S(2)] = MakeNumDen(Rg * 3.3e-5 + 0.033 + 0.033, 0.147551);
      p[S(1)] = MakeNumDen(3.3, 214.6);
      p[S(0)] = MakeNumDen(0.0, 20000.0);
      return TransformNumDen<3>(p, fs);
    }
    default: {  // models 3 to 6 clip without a gain-stage filter
      QVLAnalogSimulationDetail::QVLDesignPairs unused = {};
      unused.c[0] = MakeNumDen(0.0, 1.0);
      return unused;
    }
  }
}

}  // namespace QVLPedalFilterDesigns
