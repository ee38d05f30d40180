// The clipping stage of the drive pedals: a gain network with diodes, in three circuit types.
//   type 0: overdrive stage, one diode per polarity in the feedback network; output = input +
//           feedback voltage.
//   type 1: the same with two diodes in series for negative voltages.
//   type 2: distortion stage; output = the voltage across the diodes, from a two-state network of
//           R1, C1 and C2.
// The diodes' implicit equation is never solved per sample: the clipping curves (diode voltage
// against input voltage, -5 V to +5 V, for series resistances of 100 and 1000100 ohms) are
// solved by Newton's method once and kept as cubic splines. Per sample the limiter runs the
// linear part of the circuit in closed form and blends the two curves with a weight that
// depends on the feedback network's effective resistance at the current rate.
//
// The curves depend on nothing, so they are solved once (on first construction, thread-safe)
// and each limiter takes its own copy; ReleaseSolvedCurves frees the solved set when the module
// is left, and the next construction solves it again.
//
// Threads: construction and destruction allocate: set-up only (where the algorithm is built).
// SetValues, SetSampleRate, DesignFilter, Process, ProcessOverdrive, ProcessDist and suspend run
// on the audio thread (no allocation, no lock). approximateCircuit allocates (set-up only).
// Channels run from 0 to channels - 1; a routine given another channel returns 0 and changes
// nothing.
#pragma once

#include <cmath>

#include "engine/pedals/CQVLAnalogSimulation.h"
#include "engine/pedals/CQVLSplineInterpolation.h"
#include "engine/pedals/QVLFastSinh.h"

class CQVLFQDiodeLimiterSimulation final : public CQVLAnalogSimulation {
 public:
  CQVLFQDiodeLimiterSimulation(double sampleRate, long channels);
  ~CQVLFQDiodeLimiterSimulation();
  CQVLFQDiodeLimiterSimulation(const CQVLFQDiodeLimiterSimulation&) = delete;
  CQVLFQDiodeLimiterSimulation& operator=(const CQVLFQDiodeLimiterSimulation&) = delete;
  // Frees the solved curves that new limiters copy (set-up thread; limiters made before keep
  // their own copies). A module calls it when it is left, so nothing it solved outlives it.
  static void ReleaseSolvedCurves();

  // Stores the circuit and redesigns the input network (when R1, C1 or the rate changed), the
  // weight and, for types 0 to 2, the routine, the network coefficients and the curve pair.
  // Another type keeps routine, coefficients and curves.
  void SetValues(long type, double R1, double R2, double Rpot, double C1, double C2);
  // Stores the rate, then SetValues with the stored circuit.
  void SetSampleRate(double fs);

  // One output sample of a channel through the current routine.
  double Process(double x, long channel) { return (this->*process)(x, channel); }
  // The two routines (inline, so that the model chains that know their limiter's type can call
  // them directly).
  double ProcessOverdrive(double x, long channel);  // types 0 and 1
  double ProcessDist(double x, long channel);       // type 2

  // Clears the input-filter state and both network states of every channel.
  void suspend();
  // The input network C1 s / (1 + R1 C1 s) transformed at fs into b and a (six doubles each).
  void DesignFilter(double* b, double* a);
  // Solves one clipping curve: the diode voltage for input voltages -5 V to +5 V in steps of
  // 0.01 V through the series resistance R, as a uniform spline over 100 x the voltage. Sets the
  // diode counts for types 0, 1 and 2.
  void approximateCircuit(long type, double R, CQVLSplineInterpolation* curve);
  // Newton's method for the voltage v across the diodes driven by input a through R, from the
  // starting value c0: F(v) = a - v - 2 Is R sinh(v / (nVt N)), N the diode count of the
  // current iterate's polarity. Stops once a step is at most 1e-5 or after 99 steps, returning
  // the iterate from which the last step started.
  double SolveFuncDist(double a, double R, double c0);

  // The weight curve's points at x = 0, 1, ..., 100.
  static const double kWeightCurve[101];

  // State, written only by the operations above (public for inspection).
  double (CQVLFQDiodeLimiterSimulation::*process)(double, long);  // current routine
  double inB0, inB1overB0, inA1;  // input network (types 0 and 1)
  double* inState;                // input-filter state per channel
  double fs;                      // rate at which the limiter runs, Hz
  long type;
  double R1, R2, Rpot, C1, C2;    // ohms, farads
  double Npos, Nneg;              // diodes in series for positive and negative voltages
  double Is, nVt;                 // saturation current (A), thermal voltage term (V)
  double k[12];                   // network coefficients k0 .. k11
  double* s1;                     // network states per channel (types 0, 1: s2 holds the
  double* s2;                     // previous output)
  double splineScale;             // a voltage v is looked up in a curve at splineScale x v
  int gridPoints;
  CQVLSplineInterpolation* curveType0Low;   // types 0 and 2, 100 ohms
  CQVLSplineInterpolation* curveType0High;  // types 0 and 2, 1000100 ohms
  CQVLSplineInterpolation* curveType1Low;   // type 1, 100 ohms
  CQVLSplineInterpolation* curveType1High;  // type 1, 1000100 ohms
  CQVLSplineInterpolation* curveA;          // current pair: 100 ohms ...
  CQVLSplineInterpolation* curveB;          // ... and 1000100 ohms
  CQVLSplineInterpolation* weightCurve;     // over 0 to 100
  long channels;
  double w;                                 // current weight of curve A

 private:
  // The input network and the sample period depend on R1, C1 and fs only: they are designed
  // again when one of these changes (the overdrive models set the circuit again on every step
  // of a gliding gain knob, with only the potentiometer changed).
  double designedR1, designedC1, designedFs;
  double period;  // 1 / fs

  struct SolveCurvesTag {};
  // Solves the five curves itself (no per-channel state): the prototype every limiter copies.
  explicit CQVLFQDiodeLimiterSimulation(SolveCurvesTag);
  // The prototype, solved when there is none; the caller holds the prototype's lock.
  static const CQVLFQDiodeLimiterSimulation& Prototype();
  void SetDefaults();
};

inline double CQVLFQDiodeLimiterSimulation::ProcessOverdrive(double x, long ch) {
  if (ch < 0 || ch >= channels) return 0.0;
  // Input current through R1 and C1.
  const double v = x * inB0;
  const double i = v + inState[ch];
  inState[ch] = v * inB1overB0 - i * inA1;
  // Feedback network (R2 + Rpot parallel to C2), its voltage limited by the diodes.
  const double u = splineScale * (k[1] * s2[ch] + k[2] * i);
  double a, b;
  curveA->ProcessPair(*curveB, u, a, b);
  const double y = w * a + (1.0 - w) * b;
  s2[ch] = y;
  return x + y;
}

inline double CQVLFQDiodeLimiterSimulation::ProcessDist(double x, long ch) {
  if (ch < 0 || ch >= channels) return 0.0;
  const double u = k[0] * s1[ch] + k[1] * s2[ch] + k[2] * x;  // diode voltage if not conducting
  double a, b;
  curveA->ProcessPair(*curveB, splineScale * u, a, b);
  const double y = w * a + (1.0 - w) * b;
  const double N = y > 0.0 ? Npos : Nneg;
  const double iD = -2.0 * Is * QVLFastSinh(y / (nVt * N));
  const double old1 = s1[ch], old2 = s2[ch];
  s1[ch] = k[4] * old1 + k[5] * old2 + k[8] * x + k[10] * iD;
  s2[ch] = k[6] * old1 + k[7] * old2 + k[9] * x + k[11] * iD;
  return y;
}
