#include "engine/pedals/CQVLFQDiodeLimiterSimulation.h"
#include "tests/engine/pedals/DiodeLimiterCircuits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

using diodetest::Configure;
using diodetest::kCircuits;
using diodetest::CircuitCase;
using Limiter = CQVLFQDiodeLimiterSimulation;
constexpr double kIs = 1e-16, kNVt = 0.022;

// Root of a - v - 2 Is R sinh(v / (nVt N)) = 0 by bisection (N by the sign of v).
double DiodeVoltage(double a, double R, double Npos, double Nneg) {
  auto F = [&](double v) {
    const double N = v > 0.0 ? Npos : Nneg;
    return a - v - 2.0 * kIs * R * std::sinh(v / (kNVt * N));
  };
  double lo = -std::fabs(a) - 1.0, hi = std::fabs(a) + 1.0;  // F(lo) > 0 > F(hi)
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (F(mid) > 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// Steady-state complex gain of a routine for a small sine at f.
std::complex<double> MeasureGain(Limiter& lim, double f, double amplitude) {
  lim.suspend();
  const int n = static_cast<int>(lim.fs);  // one second to settle, one to measure
  double re = 0.0, im = 0.0;
  for (int i = 0; i < 2 * n; ++i) {
    const double ph = 2.0 * M_PI * f * i / lim.fs;
    const double y = lim.Process(amplitude * std::sin(ph), 0);
    if (i >= n) {
      re += y * std::sin(ph);
      im += y * std::cos(ph);
    }
  }
  return {2.0 * re / (n * amplitude), 2.0 * im / (n * amplitude)};
}

TEST(DiodeLimiter, ZeroInGivesZeroOut) {
  Limiter lim(176400.0, 2);
  for (const CircuitCase& c : kCircuits) {
    Configure(lim, c);
    lim.suspend();
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(lim.Process(0.0, 0), 0.0) << "type " << c.type;
      ASSERT_EQ(lim.Process(0.0, 1), 0.0) << "type " << c.type;
    }
  }
}

TEST(DiodeLimiter, TypicalOverdriveWeight) {
  Limiter lim(44100.0, 2);
  lim.SetSampleRate(176400.0);
  lim.SetValues(0, 4700, 51000, 500000, 4.7e-8, 5.1e-11);
  const double T = 1.0 / 176400.0, Reff = 551000.0;
  EXPECT_NEAR(lim.k[3], Reff * T / (T + Reff * 5.1e-11), 1e-6);
  EXPECT_NEAR(lim.k[3], 92500.0, 50.0);
  // Weight argument 92.4: between the table's 0.0091 (92) and 0.0079 (93).
  EXPECT_GT(lim.w, 0.0079);
  EXPECT_LT(lim.w, 0.0091);
  EXPECT_NEAR(lim.w, 0.0091 + 0.394 * (0.0079 - 0.0091), 2e-4);
}

TEST(DiodeLimiter, WeightFollowsTheEffectiveResistance) {
  Limiter lim(176400.0, 1);
  // C2 = 0 makes k3 = Reff: below 100 the 100-ohm curve alone, above 1000100 the other alone.
  const struct {
    double Reff;
    double w;
    double tolerance;
  } cases[] = {{50.0, 1.0, 0.0},       {100.0 + 1000.0 * 10, 0.25, 1e-12},
               {100100.0, 0.0, 1e-9},  {5e6, 0.0, 1e-9}};
  for (const auto& c : cases) {
    lim.SetValues(0, 4700, c.Reff, 0.0, 4.7e-8, 0.0);
    EXPECT_NEAR(lim.w, c.w, c.tolerance) << c.Reff;
  }
  // The weight curve itself at and far beyond its last point.
  CQVLSplineInterpolation curve;
  double x[101];
  for (int i = 0; i <= 100; ++i) x[i] = i;
  curve.Build(x, Limiter::kWeightCurve, 1.0, 101);
  EXPECT_NEAR(curve.Process(100.0), 0.0, 1e-12);
  EXPECT_NEAR(curve.Process(1000.0), 0.0, 1e-12);
  EXPECT_EQ(curve.Process(0.0), 1.0);
}

TEST(DiodeLimiter, ClippingCurvesFollowTheDiodeEquation) {
  Limiter lim(176400.0, 1);
  const struct {
    long type;
    double R, Npos, Nneg, plus5, minus5;
  } cases[] = {{0, 100.0, 1, 1, 0.741, -0.741},       {0, 1000100.0, 1, 1, 0.540, -0.540},
               {1, 100.0, 1, 2, 0.741, -1.474},       {1, 1000100.0, 1, 2, 0.540, -1.073},
               {2, 100.0, 1, 1, 0.741, -0.741}};
  for (const auto& c : cases) {
    CQVLSplineInterpolation curve;
    lim.approximateCircuit(c.type, c.R, &curve);
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " R " << c.R);
    // Saturation: beyond the tabulated range the end values hold.
    EXPECT_NEAR(curve.Process(500.0), c.plus5, 1e-3);
    EXPECT_NEAR(curve.Process(-500.0), c.minus5, 1e-3);
    EXPECT_NEAR(curve.Process(1e6), curve.Process(500.0), 1e-9);
    EXPECT_EQ(curve.Process(-1e6), curve.Process(-500.0));
    // On and between the grid (u = 100 x voltage) against an independent root.
    for (double v : {-5.0, -3.21, -1.0, -0.6, -0.3, -0.005, 0.0, 0.1, 0.55, 0.7, 2.0, 4.99}) {
      const double expected = DiodeVoltage(v, c.R, c.Npos, c.Nneg);
      EXPECT_NEAR(curve.Process(100.0 * v), expected, 2e-5) << v;
    }
  }
}

TEST(DiodeLimiter, NewtonStopsAtTheIterateBeforeTheLastStep) {
  Limiter lim(176400.0, 1);
  auto step = [](double a, double R, double c, double N) {
    const double F = (a - c) + (-2.0 * kIs) * std::sinh(c / (kNVt * N)) * R;
    const double dF = (-2.0 * kIs) * std::cosh(c / (kNVt * N)) / (kNVt * N) * R - 1.0;
    return -F / dF;
  };
  // Converging case: the next step from the result is at most 1e-5, and the result is close
  // to the root.
  for (double a : {0.05, 0.5, 0.8, -0.6}) {
    const double v = lim.SolveFuncDist(a, 100.0, 0.0);
    EXPECT_LE(std::fabs(step(a, 100.0, v, 1.0)), 1e-5) << a;
    EXPECT_NEAR(v, DiodeVoltage(a, 100.0, 1, 1), 1e-5) << a;
  }
  // From far away the 99-step cap ends it: 99 steps computed, 98 applied.
  double c = 5.0;
  for (int i = 0; i < 98; ++i) c += step(5.0, 100.0, c, 1.0);
  const double capped = lim.SolveFuncDist(5.0, 100.0, 5.0);
  EXPECT_NEAR(capped, c, 1e-12);
  EXPECT_GT(capped, 1.0);  // far from the root 0.741: not converged
}

TEST(DiodeLimiter, SuspendStartsFromZeroState) {
  std::mt19937 rng(3);
  std::normal_distribution<double> noise(0.0, 0.5);
  for (const CircuitCase& c : kCircuits) {
    Limiter used(176400.0, 2), fresh(176400.0, 2);
    Configure(used, c);
    Configure(fresh, c);
    for (int i = 0; i < 500; ++i) {
      used.Process(noise(rng), 0);
      used.Process(noise(rng), 1);
    }
    used.suspend();
    for (int i = 0; i < 200; ++i) {
      const double x = noise(rng);
      for (long ch = 0; ch < 2; ++ch)
        ASSERT_EQ(used.Process(x, ch), fresh.Process(x, ch)) << "type " << c.type << " i " << i;
    }
  }
}

TEST(DiodeLimiter, SameSampleRateReproducesCoefficientsAndWeight) {
  for (const CircuitCase& c : kCircuits) {
    Limiter lim(176400.0, 2);
    Configure(lim, c);
    double k[12];
    std::copy(lim.k, lim.k + 12, k);
    const double w = lim.w, b0 = lim.inB0, ratio = lim.inB1overB0, a1 = lim.inA1;
    lim.SetSampleRate(176400.0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(lim.k[i], k[i]) << i;
    EXPECT_EQ(lim.w, w);
    lim.SetSampleRate(192000.0);
    EXPECT_NE(lim.k[2], k[2]);
    lim.SetSampleRate(176400.0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(lim.k[i], k[i]) << i;
    EXPECT_EQ(lim.w, w);
    EXPECT_EQ(lim.inB0, b0);
    EXPECT_EQ(lim.inB1overB0, ratio);
    EXPECT_EQ(lim.inA1, a1);
    EXPECT_EQ(lim.type, c.type);
    EXPECT_EQ(lim.R1, c.R1);
  }
}

TEST(DiodeLimiter, InputNetworkIsTheBilinearCurrentThroughR1AndC1) {
  Limiter lim(96000.0, 1);
  lim.SetValues(1, 4700, 51000, 1e5, 4.7e-8, 5.1e-11);
  const double K = 2.0 * 96000.0, RC = 4700 * 4.7e-8;
  EXPECT_NEAR(lim.inB0, 4.7e-8 * K / (RC * K + 1.0), 1e-18);
  EXPECT_NEAR(lim.inB1overB0, -1.0, 1e-15);
  EXPECT_NEAR(lim.inA1, (1.0 - RC * K) / (1.0 + RC * K), 1e-15);
  double b[6], a[6];
  lim.DesignFilter(b, a);
  EXPECT_EQ(b[0], lim.inB0);
  EXPECT_EQ(a[1], lim.inA1);
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(b[2], 0.0);
}

TEST(DiodeLimiter, OtherTypesKeepRoutineCoefficientsAndCurves) {
  Limiter lim(176400.0, 1);
  Configure(lim, kCircuits[0]);  // type 2
  double k[12];
  std::copy(lim.k, lim.k + 12, k);
  const double w = lim.w;
  CQVLSplineInterpolation* A = lim.curveA;
  lim.SetValues(7, 2200, 10, 10, 1e-5, 1e-12);
  EXPECT_EQ(lim.process, &Limiter::ProcessDist);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(lim.k[i], k[i]) << i;
  EXPECT_EQ(lim.curveA, A);
  EXPECT_EQ(lim.w, w);  // from the unchanged k3
  EXPECT_EQ(lim.type, 7);
  EXPECT_EQ(lim.R1, 2200.0);
  const double K = 2.0 * 176400.0;
  EXPECT_NEAR(lim.inB0, 1e-5 * K / (2200 * 1e-5 * K + 1.0), 1e-18);  // network redesigned

  lim.SetValues(1, 4700, 51000, 1000, 4.7e-8, 5.1e-11);
  EXPECT_EQ(lim.process, &Limiter::ProcessOverdrive);
  EXPECT_EQ(lim.curveA, lim.curveType1Low);
  EXPECT_EQ(lim.curveB, lim.curveType1High);
  EXPECT_EQ(lim.Nneg, 2.0);
  lim.SetValues(0, 4700, 51000, 1000, 4.7e-8, 5.1e-11);
  EXPECT_EQ(lim.curveA, lim.curveType0Low);
  EXPECT_EQ(lim.Nneg, 1.0);
}

// Below the diodes' knee the type 2 network is the trapezoidal discretisation of the circuit:
// the voltage across C2 fed through R1 and C1 in series, exact at the warped frequency.
TEST(DiodeLimiter, DistortionSmallSignalMatchesTheCircuit) {
  const double fs = 176400.0;
  Limiter lim(fs, 1);
  for (const CircuitCase& c : {kCircuits[0], kCircuits[1]}) {
    Configure(lim, c);
    for (double f : {50.0, 1000.0, 10000.0}) {
      const std::complex<double> s(0.0, 2.0 * fs * std::tan(M_PI * f / fs));
      const std::complex<double> zC2 = 1.0 / (s * c.C2);
      const std::complex<double> expected = zC2 / (c.R1 + 1.0 / (s * c.C1) + zC2);
      const std::complex<double> got = MeasureGain(lim, f, 1e-4);
      EXPECT_NEAR(std::abs(got - expected), 0.0, 1e-4 * std::abs(expected)) << f;
    }
  }
}

// Below the knee the overdrive stage is 1 + Zf / Zin with Zf = (R2 + Rpot) || C2 and
// Zin = R1 + 1/(s C1); the feedback network's backward-Euler step leaves a small error.
TEST(DiodeLimiter, OverdriveSmallSignalFollowsTheCircuit) {
  const double fs = 176400.0;
  Limiter lim(fs, 1);
  for (const CircuitCase& c : {kCircuits[2], kCircuits[3]}) {
    Configure(lim, c);
    for (double f : {100.0, 1000.0}) {
      const std::complex<double> s(0.0, 2.0 * M_PI * f);
      const double Reff = c.R2 + c.Rpot;
      const std::complex<double> zf = Reff / (1.0 + s * Reff * c.C2);
      const std::complex<double> expected = 1.0 + zf / (c.R1 + 1.0 / (s * c.C1));
      const std::complex<double> got = MeasureGain(lim, f, 1e-6);
      EXPECT_NEAR(std::abs(got - expected), 0.0, 0.01 * std::abs(expected)) << f;
    }
  }
}

TEST(DiodeLimiter, LargeInputsStayBounded) {
  for (const CircuitCase& c : kCircuits) {
    Limiter lim(176400.0, 1);
    Configure(lim, c);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> big(-1e6, 1e6);
    for (int i = 0; i < 5000; ++i) {
      const double x = (i % 100 < 50) ? big(rng) : 20.0 * std::sin(i * 0.05);
      const double y = lim.Process(x, 0);
      ASSERT_TRUE(std::isfinite(y));
      const double feedback = c.type == 2 ? y : y - x;  // the diode voltage in both cases
      ASSERT_LE(std::fabs(feedback), 1.48 + 1e-9 * std::fabs(x)) << "type " << c.type;
    }
  }
}

TEST(DiodeLimiter, ChannelsAreIndependentAndOutOfRangeChannelsAreIgnored) {
  Limiter a(176400.0, 2), b(176400.0, 2);
  Configure(a, kCircuits[3]);
  Configure(b, kCircuits[3]);
  for (int i = 0; i < 300; ++i) {
    const double x = 0.3 * std::sin(i * 0.1);
    a.Process(5.0 * x, 1);  // only a's channel 1 is disturbed
    EXPECT_EQ(a.Process(-7.0, 2), 0.0);
    EXPECT_EQ(a.Process(-7.0, -1), 0.0);
    ASSERT_EQ(a.Process(x, 0), b.Process(x, 0)) << i;
  }
}

}  // namespace
