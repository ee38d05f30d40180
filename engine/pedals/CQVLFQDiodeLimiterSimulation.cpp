/*
 * Models a diode clipper whose nonlinear curves are solved numerically once and afterwards held as
 * splines. Two diode arrangements, each at a low and a high series resistance, are solved into one
 * shared prototype behind a lock, and the sample-rate constructor copies its splines. SetValues
 * then turns component values and the sample rate into coefficients, picks the curve pair for the
 * type and derives the weight between the two. SetDefaults has to run first in both constructors,
 * because the solver and SetValues read members it fills.
 */
#include "engine/pedals/CQVLFQDiodeLimiterSimulation.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

const double CQVLFQDiodeLimiterSimulation::kWeightCurve[101] = {
    1,      0.4991, 0.4244, 0.3805, 0.3494, 0.3252, 0.3054, 0.2887, 0.2742, 0.2614,
    0.25,   0.2397, 0.2302, 0.2215, 0.2135, 0.206,  0.199,  0.1924, 0.1862, 0.1804,
    0.1748, 0.1695, 0.1644, 0.1596, 0.155,  0.1506, 0.1463, 0.1422, 0.1383, 0.1344,
    0.1308, 0.1272, 0.1238, 0.1204, 0.1172, 0.114,  0.111,  0.108,  0.1051, 0.1023,
    0.0995, 0.0968, 0.0942, 0.0917, 0.0892, 0.0867, 0.0843, 0.082,  0.0797, 0.0775,
    0.0753, 0.0731, 0.071,  0.069,  0.0669, 0.0649, 0.063,  0.0611, 0.0592, 0.0573,
    0.0555, 0.0537, 0.0519, 0.0502, 0.0485, 0.0468, 0.0451, 0.0435, 0.0419, 0.0403,
    0.0387, 0.0372, 0.0357, 0.0342, 0.0327, 0.0312, 0.0298, 0.0284, 0.027,  0.0256,
    0.0242, 0.0229, 0.0216, 0.0202, 0.0189, 0.0177, 0.0164, 0.0151, 0.0139, 0.0127,
    0.0114, 0.0102, 0.0091, 0.0079, 0.0067, 0.0056, 0.0044, 0.0033, 0.0022, 0.0011,
    0};

namespace {
constexpr double kLowR = 100.0;       // series resistance of curve A
constexpr double kHighR = 1000100.0;  // series resistance of curve B

// The same number, zeros of either sign told apart (a NaN is never the same).
bool Same(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }
}  // namespace

void CQVLFQDiodeLimiterSimulation::SetDefaults() {
  process = &CQVLFQDiodeLimiterSimulation::ProcessOverdrive;
  inB0 = inB1overB0 = inA1 = 0.0;
  Is = 1e-16;
  nVt = 0.022;
  type = 0;
  R1 = 4700.0;
  R2 = 50000.0;
  Rpot = 500000.0;
  C1 = 1e-5;
  C2 = 5e-11;
  Npos = Nneg = 1.0;
  for (double& c : k) c = 0.0;
  splineScale = 100.0;
  gridPoints = 1001;
  w = 1.0;
  // NaN compares unequal to everything in Same, so the first SetValues call is certain to design
  // the input filter.
  designedR1 = designedC1 = designedFs = std::nan("");  // nothing designed yet
  period = 0.0;
}

// Builds the prototype only: with zero channels and null state arrays it serves as a source of
// curves, not for audio.
CQVLFQDiodeLimiterSimulation::CQVLFQDiodeLimiterSimulation(SolveCurvesTag)
    : inState(nullptr), fs(44100.0), s1(nullptr), s2(nullptr), channels(0) {
  SetDefaults();
  curveType0Low = new CQVLSplineInterpolation();
  curveType0High = new CQVLSplineInterpolation();
  curveType1Low = new CQVLSplineInterpolation();
  curveType1High = new CQVLSplineInterpolation();
  weightCurve = new CQVLSplineInterpolation();
  approximateCircuit(0, kLowR, curveType0Low);
  approximateCircuit(0, kHighR, curveType0High);
  approximateCircuit(1, kLowR, curveType1Low);
  approximateCircuit(1, kHighR, curveType1High);
  double x[101];
  for (int i = 0; i <= 100; ++i) x[i] = i;
  weightCurve->Build(x, kWeightCurve, 1.0, 101);
  curveA = curveType0Low;
  curveB = curveType0High;
}

namespace {
std::mutex gPrototypeLock;
// Guarded by gPrototypeLock; a module unloaded without being left frees it with its statics.
std::unique_ptr<const CQVLFQDiodeLimiterSimulation> gPrototype;
}  // namespace

// The caller must hold gPrototypeLock and keep it while using the reference, since
// ReleaseSolvedCurves can destroy the object. The first call pays for solving all four curves.
const CQVLFQDiodeLimiterSimulation& CQVLFQDiodeLimiterSimulation::Prototype() {
  if (!gPrototype) gPrototype.reset(new CQVLFQDiodeLimiterSimulation(SolveCurvesTag{}));
  return *gPrototype;
}

// Existing limiters keep their own spline objects; the next one constructed solves the curves
// again.
void CQVLFQDiodeLimiterSimulation::ReleaseSolvedCurves() {
  std::lock_guard<std::mutex> lock(gPrototypeLock);
  gPrototype.reset();
}

CQVLFQDiodeLimiterSimulation::CQVLFQDiodeLimiterSimulation(double sampleRate, long numChannels)
    : fs(sampleRate), channels(numChannels < 0 ? 0 : numChannels) {
  SetDefaults();
  inState = new double[channels > 0 ? channels : 1]();
  s1 = new double[channels > 0 ? channels : 1]();
  s2 = new double[channels > 0 ? channels : 1]();
  {
    // Held until the last copy is made, so the prototype cannot be released halfway through.
    std::lock_guard<std::mutex> lock(gPrototypeLock);
    const CQVLFQDiodeLimiterSimulation& proto = Prototype();
    curveType0Low = new CQVLSplineInterpolation(*proto.curveType0Low);
    curveType0High = new CQVLSplineInterpolation(*proto.curveType0High);
    curveType1Low = new CQVLSplineInterpolation(*proto.curveType1Low);
    curveType1High = new CQVLSplineInterpolation(*proto.curveType1High);
    weightCurve = new CQVLSplineInterpolation(*proto.weightCurve);
  }
  curveA = curveType0Low;
  curveB = curveType0High;
  SetValues(type, R1, R2, Rpot, C1, C2);
  suspend();
}

// curveA and curveB only point at two of the owned splines, so they are not deleted themselves.
CQVLFQDiodeLimiterSimulation::~CQVLFQDiodeLimiterSimulation() {
  delete[] inState;
  delete[] s1;
  delete[] s2;
  delete curveType0Low;
  delete curveType0High;
  delete curveType1Low;
  delete curveType1High;
  delete weightCurve;
}

// Admittance of R1 in series with C1, s*C1 / (s*R1*C1 + 1): a first-order high-pass that turns
// input voltage into current. With 4700 ohms and 1e-5 F the corner is about 3.4 Hz.
void CQVLFQDiodeLimiterSimulation::DesignFilter(double* b, double* a) {
  const double num[6] = {0, 0, 0, 0, C1, 0};
  const double den[6] = {0, 0, 0, 0, R1 * C1, 1.0};
  BilinearTransform(b, a, num, den, fs);
}

void CQVLFQDiodeLimiterSimulation::SetValues(long newType, double newR1, double newR2,
                                             double newRpot, double newC1, double newC2) {
  type = newType;
  R1 = newR1;
  R2 = newR2;
  Rpot = newRpot;
  C1 = newC1;
  C2 = newC2;

  // A gliding gain knob changes only Rpot and calls this repeatedly, so the bilinear transform is
  // skipped unless R1, C1 or the rate differs from the last design.
  if (!Same(R1, designedR1) || !Same(C1, designedC1) || !Same(fs, designedFs)) {
    double b[6], a[6];
    DesignFilter(b, a);
    inB0 = b[0];
    inB1overB0 = b[1] / b[0];
    inA1 = a[1];
    period = 1.0 / fs;
    designedR1 = R1;
    designedC1 = C1;
    designedFs = fs;
  }

  const double T = period;
  // A type outside 0 to 2 keeps the previous process, k values and curves.
  if (type == 0 || type == 1) {
    process = &CQVLFQDiodeLimiterSimulation::ProcessOverdrive;
    const double Reff = R2 + Rpot;
    k[1] = Reff * C2 / (T + Reff * C2);
    // Backward-Euler resistance of Reff in parallel with C2. For 550 kOhm and 5e-11 F at 192 kHz,
    // Reff * C2 is 27.5 us against T of 5.2 us, giving about 87.6 kOhm.
    k[2] = k[3] = Reff * T / (T + Reff * C2);
    curveA = type == 0 ? curveType0Low : curveType1Low;
    curveB = type == 0 ? curveType0High : curveType1High;
    Npos = 1.0;
    // Must match the values approximateCircuit used for the chosen curves; 2.0 doubles the diode
    // voltage scale on the negative side, making type 1 asymmetric.
    Nneg = type == 0 ? 1.0 : 2.0;
  } else if (type == 2) {
    process = &CQVLFQDiodeLimiterSimulation::ProcessDist;
    const double G = 1.0 / R1, m = 2.0 * fs * C1, l = 2.0 * fs * C2;
    // m and l are the trapezoidal-rule conductances of C1 and C2, and t is the common denominator.
    // k[3] is then the resistance of C2 in parallel with the R1-C1 series branch; R2 and Rpot play
    // no part in this type.
    const double t = l * G + l * m + G * m;
    k[0] = -G / t;
    k[1] = k[3] = (m + G) / t;
    k[2] = G * m / t;
    k[4] = (l * m + G * m - l * G) / t;
    k[5] = -2.0 * G * m / t;
    k[6] = -2.0 * l * G / t;
    k[7] = (l * m + l * G - G * m) / t;
    k[8] = k[9] = 2.0 * m * l * G / t;
    k[10] = -2.0 * G * m / t;
    k[11] = 2.0 * l * (m + G) / t;
    curveA = curveType0Low;
    curveB = curveType0High;
    Npos = Nneg = 1.0;
  }

  // Weight of the 100-ohm curve from the effective resistance k3.
  const double e = k[3];
  double arg;
  if (e < kLowR) {
    arg = 0.0;
  } else if (e > kHighR) {
    arg = 1000.0;
  } else {
    // One table step is 1000 ohms: 87.6 kOhm gives 87.5, between the entries 0.0151 and 0.0139, so
    // curve A weighs little there.
    arg = (e - kLowR) / 1000.0;
  }
  w = weightCurve->Process(arg);
}

// Signal states are not cleared here; the pedal's Init calls Suspend just before this.
void CQVLFQDiodeLimiterSimulation::SetSampleRate(double newFs) {
  fs = newFs;
  SetValues(type, R1, R2, Rpot, C1, C2);
}

void CQVLFQDiodeLimiterSimulation::suspend() {
  for (long ch = 0; ch < channels; ++ch) inState[ch] = s1[ch] = s2[ch] = 0.0;
}

// Newton's method for the diode voltage c at which the current through R equals the diode current
// 2 * Is * sinh(c / nvtN). dF is at most -1 for positive R, so the division cannot hit zero. The
// scale is chosen again at each step from the sign of c.
double CQVLFQDiodeLimiterSimulation::SolveFuncDist(double a, double R, double c0) {
  double c = c0;
  for (int steps = 1;; ++steps) {
    const double nvtN = nVt * (c > 0.0 ? Npos : Nneg);
    const double F = (a - c) + (-2.0 * Is) * std::sinh(c / nvtN) * R;
    const double dF = (-2.0 * Is) * std::cosh(c / nvtN) / nvtN * R - 1.0;
    const double next = c - F / dF;
    if (std::fabs(next - c) <= 1e-5 || steps >= 99) return c;
    c = next;
  }
}

// Sets Npos and Nneg as a side effect, because SolveFuncDist reads them from the object.
void CQVLFQDiodeLimiterSimulation::approximateCircuit(long curveType, double R,
                                                      CQVLSplineInterpolation* curve) {
  if (curveType == 0 || curveType == 2) {
    Npos = Nneg = 1.0;
  } else if (curveType == 1) {
    Npos = 1.0;
    Nneg = 2.0;
  }
  const int n = gridPoints;  // 1001: -5 V .. +5 V in steps of 0.01 V
  // An odd point count puts the centre exactly on 0 V, where the solution is 0.
  const int centre = n / 2;
  std::vector<double> x(n), r(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = i * (10.0 / (n - 1)) - 5.0;
    r[i] = splineScale * x[i];
  }
  // Continue from the centre outwards, each solution the next starting value.
  y[centre] = SolveFuncDist(x[centre], R, 0.0);
  // A neighbour's solution is at most about 0.01 V away. Started from 0 at 5 V and 100 ohms,
  // Newton would overshoot to nearly 5 V and come back only about 0.022 V per step, running into
  // the 99-step limit.
  for (int i = centre + 1; i < n; ++i) y[i] = SolveFuncDist(x[i], R, y[i - 1]);
  y[centre] = SolveFuncDist(x[centre], R, 0.0);
  for (int i = centre - 1; i >= 0; --i) y[i] = SolveFuncDist(x[i], R, y[i + 1]);
  // The knots are scaled volts, -500 to 500 with a spacing of 1, so 0.5 V lies at 50.
  curve->Build(r.data(), y.data(), (10.0 / (n - 1)) * splineScale, n);
}
