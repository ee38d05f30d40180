// Input, gain-stage, tone and output filters of the pedal models, from their circuits' analog
// transfer functions. The coefficients are the circuits' component values already multiplied out
// into sums per power of s; the potentiometer parts Ra (wiper to one end) and Rb (wiper to the
// other end) stay symbolic.
#include "engine/pedals/QVLPedalFilterDesigns.h"

#include "engine/pedals/CQVLAnalogSimulation.h"
#include "engine/pedals/QVLPedalFilterDesignsDetail.h"

namespace QVLPedalFilterDesigns {

namespace {

// Tone potentiometers (ohms).
constexpr double kRpotToneBAT = 100000.0;       // model 2, used as a variable resistor
constexpr double kRpotToneScreamer = 20000.0;   // models 3, 5, 6
constexpr double kRpotToneSuper = 22000.0;      // model 4

// Level potentiometers (ohms).
constexpr double kRpotLevelXXL = 10000.0;       // model 1
constexpr double kRpotLevelBAT = 100000.0;      // model 2
constexpr double kRpotLevelOD = 100000.0;       // model 3
constexpr double kRpotLevelSuper = 10000.0;     // model 4
constexpr double kRpotLevelScreamer = 100000.0; // models 5, 6

// Input networks, fixed per model: numerator and denominator, entry 0 the coefficient of s^5.
struct InputNetwork {
  double num[6];
  double den[6];
};
constexpr InputNetwork kInputNetworks[8] = {
    // 0: treble booster, inverting band-pass (third order)
    {{0, 0, 0, -198.27984, -21093.6, 0}, {0, 0, 9.7196e-07, 1.3289344, 14114.688, 8243400}},
    // 1: band-pass
    {{0, 0, 0, 0, 10000, 0}, {0, 0, 0, 1.01e-05, 10100.0211, 1000001}},
    // 2: band-pass
    {{0, 0, 0, 0, 2.2e-09, 0}, {0, 0, 0, 2.2e-15, 4.4242e-09, 2.222e-06}},
    // 3: band-pass
    {{0, 0, 0, 0, 0.051, 0}, {0, 0, 0, 2.397e-09, 0.051100047, 1}},
    // 4: second-order high-pass
    {{0, 0, 0, 0.014725194, 0, 0}, {0, 0, 0, 0.01525681606284, 7.93496538, 445}},
    // 5: second-order high-pass
    {{0, 0, 0, 0.0030906, 0, 0}, {0, 0, 0, 0.00324774252, 3.742712, 319.3}},
    // 6: the same network as model 5
    {{0, 0, 0, 0.0030906, 0, 0}, {0, 0, 0, 0.00324774252, 3.742712, 319.3}},
    // 7: second-order high-pass
    {{0, 0, 0, 0.000705, 0, 0}, {0, 0, 0, 0.0007903755, 0.53882, 11}},
};

}  // namespace

void DesignCoefsInputFilter(double b[6], double a[6], int model, double fs) {
  if (model < 0 || model > 7) {
    DesignUnusedFilter(b, a);
    return;
  }
  CQVLAnalogSimulation::BilinearTransform(b, a, kInputNetworks[model].num,
                                          kInputNetworks[model].den, fs);
}

void DesignCoefsGainFilter(double b[6], double a[6], float pot, int model, double fs) {
  if (model == 0) return;  // the booster has no gain stage
  QVLAnalogSimulationDetail::UnpackDesign(GainFilterDesign(pot, model, fs), b, a);
}

void DesignCoefsToneFilter(double b[6], double a[6], float tone, int model, double fs) {
  AnalogPrototype p;
  switch (model) {
    case 0:
    case 1:
      return;  // no tone control
    case 2: {
      const double Ra = static_cast<double>(tone) * kRpotToneBAT;
      p.num[S(1)] = 0.022;
      p.den[S(2)] = 1.452e-10 * Ra + 2.178e-07;
      p.den[S(1)] = 5.06e-08 * Ra + 0.0440759;
      p.den[S(0)] = 2.0;
      break;
    }
    case 3:
    case 5:
    case 6: {
      const PotParts pot(tone, kRpotToneScreamer);
      const double Ra = pot.Ra, Rb = pot.Rb;
      p.num[S(2)] = 4.4e-12 * Ra * Rb + 9.68e-10 * (Ra + Rb);
      p.num[S(1)] = 0.0022 * Ra * Rb + 2.68402 * Ra + 0.48402 * Rb;
      p.num[S(0)] = 10000.0 * (Ra + Rb);
      p.den[S(3)] = 9.68e-16 * Ra * Rb + 2.1296e-13 * (Ra + Rb);
      p.den[S(2)] = 4.8400484e-07 * Ra * Rb + 0.0001064854648 * Ra + 0.0001064898648 * Rb;
      p.den[S(1)] = 0.00242 * Ra * Rb + 2.732422 * Ra + 4.932422 * Rb;
      p.den[S(0)] = 11000.0 * (Ra + Rb);
      break;
    }
    case 4: {
      const PotParts pot(tone, kRpotToneSuper);
      const double Ra = pot.Ra, Rb = pot.Rb;
      p.num[S(2)] = 5.94e-05 * Ra * Rb + 0.027918 * (Ra + Rb);
      p.num[S(1)] = 0.594 * Ra * Rb + 8419.18 * Ra + 2479.18 * Rb;
      p.num[S(0)] = 22000000.0 * (Ra + Rb);
      p.den[S(3)] = 1.0692e-08 * Ra * Rb + 5.02524e-06 * (Ra + Rb);
      p.den[S(2)] = 0.000166347 * Ra * Rb + 0.47418309 * Ra + 1.06818309 * Rb;
      p.den[S(1)] = 0.59427 * Ra * Rb + 6440.3069 * Ra + 12380.3069 * Rb;
      p.den[S(0)] = (22000000.0 + 10000.0) * (Ra + Rb);
      break;
    }
    default:  // the metal model has its own equaliser
      DesignUnusedFilter(b, a);
      return;
  }
  CQVLAnalogSimulation::BilinearTransform(b, a, p.num, p.den, fs);
}

void DesignCoefsOutputFilter(double b[6], double a[6], float level, int model, double fs) {
  AnalogPrototype p;
  switch (model) {
    case 0:
      return;  // no level control
    case 1: {  // a plain voltage divider: the level itself
      const PotParts pot(level, kRpotLevelXXL);
      p.num[S(0)] = pot.Ra;
      p.den[S(0)] = pot.Ra + pot.Rb;
      break;
    }
    case 2: {  // divider behind a coupling capacitor, corner at 11 rad/s
      const PotParts pot(level, kRpotLevelBAT);
      p.num[S(1)] = 0.1 * pot.Ra;
      p.den[S(1)] = 0.1 * (pot.Ra + pot.Rb);
      p.den[S(0)] = pot.Ra + pot.Rb + 10000.0;
      break;
    }
    case 3: {  // corner at 1 / 0.11 rad/s
      const PotParts pot(level, kRpotLevelOD);
      p.num[S(1)] = 1e-06 * pot.Ra;
      p.den[S(1)] = 1e-06 * (pot.Ra + pot.Rb) + 0.01;
      p.den[S(0)] = 1.0;
      break;
    }
    case 4: {
      const PotParts pot(level, kRpotLevelSuper);
      const double Ra = pot.Ra, Rb = pot.Rb;
      p.num[S(3)] = 1.4241e-05 * Ra;
      p.den[S(3)] = 3.008658e-11 * Ra * Rb + 1.5238891686e-05 * Ra + 1.509748476e-05 * Rb +
                    0.070958178372;
      p.den[S(2)] = 2.8388e-10 * Ra * Rb + 0.000244560176 * Ra + 0.00021313936 * Rb + 16.099239752;
      p.den[S(1)] = 0.00088788 * Ra + 0.000604 * Rb + 215.97816;
      p.den[S(0)] = 604.0;
      break;
    }
    case 5: {
      const PotParts pot(level, kRpotLevelScreamer);
      const double Ra = pot.Ra, Rb = pot.Rb;
      p.num[S(3)] = 1.5453e-06 * Ra;
      p.den[S(3)] = 4.745479e-12 * Ra * Rb + 1.56304675954e-06 * Ra + 1.55830128054e-06 * Rb +
                    0.00155830128054;
      p.den[S(2)] = 4.57e-12 * Ra * Rb + 9.646465054e-05 * Ra + 4.900529054e-05 * Rb + 15.6320180959;
      p.den[S(1)] = 9.14e-05 * Ra + 4.57e-05 * Rb + 490.0986054;
      p.den[S(0)] = 457.0;
      break;
    }
    case 6: {
      const PotParts pot(level, kRpotLevelScreamer);
      const double Ra = pot.Ra, Rb = pot.Rb;
      p.num[S(3)] = 1.5453e-07 * Ra;
      p.den[S(3)] = 6.567e-13 * Ra * Rb + 1.717251474e-07 * Ra + 1.710684474e-07 * Rb +
                    0.0001710684474;
      p.den[S(2)] = 4.57e-12 * Ra * Rb + 1.468907054e-05 * Ra + 8.11750054e-06 * Rb + 1.71880197454;
      p.den[S(1)] = 9.14e-05 * Ra + 4.57e-05 * Rb + 81.2207054;
      p.den[S(0)] = 457.0;
      break;
    }
    default:  // the metal model applies its level as a plain multiplier
      DesignUnusedFilter(b, a);
      return;
  }
  CQVLAnalogSimulation::BilinearTransform(b, a, p.num, p.den, fs);
}

}  // namespace QVLPedalFilterDesigns
