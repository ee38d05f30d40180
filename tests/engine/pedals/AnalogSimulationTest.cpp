/*
 * Checks the bilinear transform, the two knob tapers and the parameter-smoothing filter of the
 * analog simulation against independently derived values. The transform is compared with a long
 * double expansion, with the analog frequency response and with closed forms, then tried on edge
 * cases. Its inputs hold six coefficients with the highest power of s first, so index 5 - p
 * belongs to s^p. Its outputs run the other way, index k belonging to z^-k, and are scaled so that
 * a[0] is 1. The tests share no state and can run in any order.
 */
#include "engine/pedals/CQVLAnalogSimulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace {

using Poly = std::vector<long double>;  // coefficient k of z^-k

// Multiplies two polynomials by convolution; both must have at least one coefficient. For example
// {1, -1} times {1, 1} gives {1, 0, -1}.
Poly Multiply(const Poly& x, const Poly& y) {
  Poly r(x.size() + y.size() - 1, 0.0L);
  for (size_t i = 0; i < x.size(); ++i)
    for (size_t j = 0; j < y.size(); ++j) r[i + j] += x[i] * y[j];
  return r;
}

// Reference transform by brute-force expansion: sum of c_p K^p (1 - z^-1)^p (1 + z^-1)^(N-p).
// Returns the unnormalised coefficients (N + 1 of them) and the sum of term magnitudes, used to
// scale the tolerance.
Poly Expand(const double* poly, int N, long double K, long double* magnitude) {
  // Each power p passes through N linear factors, so every product ends with N + 1 coefficients
  // and can be added term by term. For N = 1 the result is {c0 + c1 K, c0 - c1 K}.
  Poly sum(N + 1, 0.0L);
  *magnitude = 0.0L;
  for (int p = 0; p <= N; ++p) {
    long double term = poly[5 - p];
    for (int i = 0; i < p; ++i) term *= K;
    Poly f{term};
    for (int i = 0; i < p; ++i) f = Multiply(f, {1.0L, -1.0L});
    for (int i = p; i < N; ++i) f = Multiply(f, {1.0L, 1.0L});
    for (int k = 0; k <= N; ++k) sum[k] += f[k];
    *magnitude += std::fabs(term) * std::pow(2.0L, N);
  }
  return sum;
}

TEST(AnalogSimulationBilinear, EveryOrderMatchesPolynomialExpansion) {
  // A fixed seed repeats the same prototypes on each run, so a failing trial can be reproduced
  // from its trace.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> mag(0.2, 3.0);
  std::bernoulli_distribution sign(0.5);
  for (double fs : {44100.0, 176400.0, 192000.0}) {
    const double K = 2.0 * fs;
    for (int N = 0; N <= 5; ++N) {
      for (int trial = 0; trial < 20; ++trial) {
        double num[6] = {0, 0, 0, 0, 0, 0};
        double den[6] = {0, 0, 0, 0, 0, 0};
        // Coefficients of s^p of the size of K^-p, so that every power matters.
        for (int p = 0; p <= N; ++p) {
          // The K^p in the expansion cancels this factor, leaving each term between 0.2 and 3 in
          // size. Being at least 0.2 also keeps the leading denominator coefficient away from
          // zero, so the order is exactly N.
          const double scale = std::pow(K, -p);
          num[5 - p] = (sign(rng) ? 1 : -1) * mag(rng) * scale;
          den[5 - p] = (sign(rng) ? 1 : -1) * mag(rng) * scale;
        }
        double b[6], a[6];
        for (int k = 0; k < 6; ++k) b[k] = a[k] = 99.0;  // must be overwritten
        CQVLAnalogSimulation::BilinearTransform(b, a, num, den, fs);

        long double magB, magA;
        const Poly B = Expand(num, N, K, &magB);
        const Poly A = Expand(den, N, K, &magA);
        const long double A0 = A[0];
        // Skip prototypes whose A0 nearly cancels; they test rounding, not the transform.
        if (std::fabs(A0) < 1e-3L * magA) continue;
        // Rounding error grows as A0 becomes small beside the terms that form it, so the tolerance
        // grows with that ratio. The skip above limits the ratio to 1000, which holds tolA to
        // 1e-10 at most.
        const double tolB = static_cast<double>(1e-13L * magB / std::fabs(A0));
        const double tolA = static_cast<double>(1e-13L * magA / std::fabs(A0));
        SCOPED_TRACE(::testing::Message() << "fs " << fs << " order " << N << " trial " << trial);
        EXPECT_EQ(a[0], 1.0);
        for (int k = 0; k <= N; ++k) {
          EXPECT_NEAR(b[k], static_cast<double>(B[k] / A0), tolB) << "b[" << k << "]";
          if (k > 0) {
            EXPECT_NEAR(a[k], static_cast<double>(A[k] / A0), tolA) << "a[" << k << "]";
          }
        }
        // Entries above the order must be written as exact zeros; the 99 put there beforehand
        // would otherwise remain.
        for (int k = N + 1; k < 6; ++k) {
          EXPECT_EQ(b[k], 0.0) << "b[" << k << "]";
          EXPECT_EQ(a[k], 0.0) << "a[" << k << "]";
        }
      }
    }
  }
}

// The transform maps s = j K tan(w/2) onto z = e^(jw): the digital response must equal the
// analog one at the warped frequency, for every order.
TEST(AnalogSimulationBilinear, FrequencyResponseFollowsTheWarpedAnalogResponse) {
  using C = std::complex<double>;
  const double fs = 176400.0, K = 2.0 * fs;
  // A fifth-order prototype with poles and zeros in the audio band (arbitrary but fixed).
  const double num[6] = {1e-24, 3e-19, 2e-14, 5e-10, 0.002, 1.0};
  const double den[6] = {2e-24, 4e-19, 3e-14, 6e-10, 0.003, 2.0};
  for (int N = 0; N <= 5; ++N) {
    // Cuts the prototype down to its powers up to N, so one set of numbers covers each order.
    // Order 0 leaves the plain gain 1 / 2.
    double nn[6] = {0, 0, 0, 0, 0, 0}, dd[6] = {0, 0, 0, 0, 0, 0};
    for (int p = 0; p <= N; ++p) {
      nn[5 - p] = num[5 - p];
      dd[5 - p] = den[5 - p];
    }
    double b[6], a[6];
    CQVLAnalogSimulation::BilinearTransform(b, a, nn, dd, fs);
    for (double f : {20.0, 1000.0, 10000.0, 40000.0}) {
      const double w = 2.0 * M_PI * f / fs;
      // The analog side is evaluated at the warped frequency, not at 2 pi f. At 40000 Hz that is
      // about 305,000 rad/s instead of 251,000, so comparing at the unwarped frequency would fail.
      const C s(0.0, K * std::tan(w / 2.0));
      C hs_n = 0.0, hs_d = 0.0, hz_n = 0.0, hz_d = 0.0;
      for (int i = 0; i < 6; ++i) {
        // Horner's scheme: the highest power comes first in the analog arrays, so this loop runs
        // upwards, while the digital one below starts at k = 5 and runs down.
        hs_n = hs_n * s + nn[i];
        hs_d = hs_d * s + dd[i];
      }
      const C zinv = std::exp(C(0.0, -w));
      for (int k = 5; k >= 0; --k) {
        hz_n = hz_n * zinv + b[k];
        hz_d = hz_d * zinv + a[k];
      }
      const C hs = hs_n / hs_d, hz = hz_n / hz_d;
      // Takes the size of the complex difference, so an error in phase fails as well as one in
      // magnitude.
      EXPECT_NEAR(std::abs(hz - hs), 0.0, 1e-9 * std::abs(hs)) << "order " << N << " f " << f;
    }
  }
}

TEST(AnalogSimulationBilinear, FirstAndSecondOrderClosedForms) {
  struct Case {
    double num[6];
    double den[6];
    double fs;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 1.0}, {0, 0, 0, 0, 4.7e-4, 1.0}, 44100.0},         // RC low-pass
      {{0, 0, 0, 0, 4.7e-8, 0}, {0, 0, 0, 0, 2.209e-4, 1.0}, 176400.0},   // R1 C1 current
      {{0, 0, 0, 0, 10000, 0}, {0, 0, 0, 1.01e-05, 10100.0211, 1000001}, 176400.0},
      {{0, 0, 0, 0.0030906, 0, 0}, {0, 0, 0, 0.00324774252, 3.742712, 319.3}, 192000.0},
      {{0, 0, 0, 2.0, -3.0, 5.0}, {0, 0, 0, 1e-9, 2e-5, 1.0}, 48000.0},
  };
  for (const Case& c : cases) {
    double b[6], a[6];
    CQVLAnalogSimulation::BilinearTransform(b, a, c.num, c.den, c.fs);
    const double K = 2.0 * c.fs;
    const double P0 = c.num[5], P1 = c.num[4], P2 = c.num[3];
    const double Q0 = c.den[5], Q1 = c.den[4], Q2 = c.den[3];
    // The entries that the formulas below leave alone keep their zeros, so the final loop also
    // checks the coefficients above the order.
    double eb[6] = {0, 0, 0, 0, 0, 0}, ea[6] = {1, 0, 0, 0, 0, 0};
    // With no s^2 term in the denominator the first-order form applies. The RC low-pass at 44100
    // Hz has Q1 K = 41.454, so A0 = 42.454, both b coefficients are about 0.02355 and a[1] is
    // about -0.9529.
    if (Q2 == 0.0) {
      const double A0 = Q1 * K + Q0;
      eb[0] = (P1 * K + P0) / A0;
      eb[1] = (P0 - P1 * K) / A0;
      ea[1] = (Q0 - Q1 * K) / A0;
    } else {
      const double A0 = Q2 * K * K + Q1 * K + Q0;
      eb[0] = (P2 * K * K + P1 * K + P0) / A0;
      // The middle coefficient has no P1 term, because (1 - z^-1)(1 + z^-1) = 1 - z^-2 contains no
      // z^-1.
      eb[1] = 2 * (P0 - P2 * K * K) / A0;
      eb[2] = (P2 * K * K - P1 * K + P0) / A0;
      ea[1] = 2 * (Q0 - Q2 * K * K) / A0;
      ea[2] = (Q2 * K * K - Q1 * K + Q0) / A0;
    }
    for (int k = 0; k < 6; ++k) {
      // The last case has a b[0] of about 1.5e9, where an absolute 1e-13 is far below double
      // precision. The tolerance therefore follows b[0] once that exceeds 1.
      const double scale = std::max(1.0, std::fabs(eb[0]));
      EXPECT_NEAR(b[k], eb[k], 1e-13 * scale) << "b[" << k << "] den[4] " << c.den[4];
      EXPECT_NEAR(a[k], ea[k], 1e-13) << "a[" << k << "] den[4] " << c.den[4];
    }
    EXPECT_EQ(a[0], 1.0);
  }
}

TEST(AnalogSimulationBilinear, OrderZeroIsAPlainGain) {
  const double num[6] = {7, 6, 5, 4, 3, 1.5};  // only num[5] counts
  const double den[6] = {0, 0, 0, 0, 0, 4.0};
  // Filled with nines to show that the transform writes all six entries even at order 0.
  double b[6] = {9, 9, 9, 9, 9, 9}, a[6] = {9, 9, 9, 9, 9, 9};
  CQVLAnalogSimulation::BilinearTransform(b, a, num, den, 48000.0);
  EXPECT_EQ(b[0], 1.5 / 4.0);
  EXPECT_EQ(a[0], 1.0);
  for (int k = 1; k < 6; ++k) {
    EXPECT_EQ(b[k], 0.0);
    EXPECT_EQ(a[k], 0.0);
  }
}

TEST(AnalogSimulationBilinear, NumeratorTermsAboveTheOrderAreIgnored) {
  // The highest non-zero denominator power is s^2, which sets the order to 2 for both calls.
  const double den[6] = {0, 0, 0, 1e-9, 2e-5, 1.0};
  const double plain[6] = {0, 0, 0, 1e-9, 0, 0.5};
  double extra[6] = {0, 0, 0, 1e-9, 0, 0.5};
  extra[2] = 123.0;  // s^3
  extra[0] = -5.0;   // s^5
  double b1[6], a1[6], b2[6], a2[6];
  CQVLAnalogSimulation::BilinearTransform(b1, a1, plain, den, 96000.0);
  CQVLAnalogSimulation::BilinearTransform(b2, a2, extra, den, 96000.0);
  for (int k = 0; k < 6; ++k) {
    // Compared exactly: the dropped s^3 and s^5 terms must not enter the arithmetic at all.
    EXPECT_EQ(b1[k], b2[k]) << k;
    EXPECT_EQ(a1[k], a2[k]) << k;
  }
}

TEST(AnalogSimulationBilinear, NaNInTheDenominatorCountsAsNonZeroForTheOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double num[6] = {0, 0, 0, 0, 0, 1.0};
  const double den[6] = {0, nan, 0, 0, 0, 1.0};  // order 4
  double b[6], a[6];
  CQVLAnalogSimulation::BilinearTransform(b, a, num, den, 48000.0);
  // Still exactly 1 although the NaN spoils the normalising sum, so a[0] cannot come from dividing
  // that sum by itself.
  EXPECT_EQ(a[0], 1.0);
  EXPECT_TRUE(std::isnan(a[1]));  // the order-4 expansion was used
  EXPECT_EQ(a[5], 0.0);
  EXPECT_EQ(b[5], 0.0);
}

TEST(AnalogSimulationTaper, LogPotValues) {
  struct Case {
    float position;
    double expected;
    double tolerance;
  };
  // The rows with zero tolerance fix the ends: positions at or below 0, and NaN, give exactly 0,
  // and 0.9995 already gives exactly 1 while 0.999 is still on the curve. Half travel gives only
  // about 0.076.
  const Case cases[] = {
      {-1.0f, 0.0, 0.0},       {0.0f, 0.0, 0.0},          {0.5f, 0.075557, 1e-6},
      {0.9f, 0.634, 5e-4},     {0.999f, 0.998636, 2e-6},    {0.9995f, 1.0, 0.0},
      {1.0f, 1.0, 0.0},        {1.5f, 1.0, 0.0},          {1e30f, 1.0, 0.0},
      {-std::numeric_limits<float>::infinity(), 0.0, 0.0},
      {std::numeric_limits<float>::quiet_NaN(), 0.0, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CQVLAnalogSimulation::GetLogPot(c.position, 10.0f), c.expected, c.tolerance)
        << c.position;
  // The second argument does not change the result.
  EXPECT_EQ(CQVLAnalogSimulation::GetLogPot(0.3f, 10.0f), CQVLAnalogSimulation::GetLogPot(0.3f, 0.0f));
}

TEST(AnalogSimulationTaper, AntiLogPotValues) {
  struct Case {
    float position;
    double expected;
    double tolerance;
  };
  // Half travel gives about 0.924, close to one minus the 0.076 of the log taper, so this curve
  // rises early where the other rises late.
  const Case cases[] = {
      {-1.0f, 0.0, 0.0}, {0.0f, 0.0, 0.0}, {0.5f, 0.924, 5e-4},
      {1.0f, 1.0, 0.0},  {2.0f, 1.0, 0.0}, {std::numeric_limits<float>::quiet_NaN(), 0.0, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CQVLAnalogSimulation::GetAntiLogPot(c.position, 10.0f), c.expected, c.tolerance)
        << c.position;
}

// Both tapers rise monotonically from 0 to 1 across and beyond the knob range, without a jump at
// either end.
TEST(AnalogSimulationTaper, TapersAreMonotonicAndBounded) {
  double prevLog = -1.0, prevAnti = -1.0;
  // Steps of 0.001 from -0.2 to 1.2, taken from an integer so that no rounding error builds up
  // along the way.
  for (int i = -200; i <= 1200; ++i) {
    const float x = static_cast<float>(i) / 1000.0f;
    const double l = CQVLAnalogSimulation::GetLogPot(x, 10.0f);
    const double r = CQVLAnalogSimulation::GetAntiLogPot(x, 10.0f);
    ASSERT_GE(l, prevLog) << x;
    ASSERT_GE(r, prevAnti) << x;
    ASSERT_GE(l, 0.0);
    ASSERT_LE(l, 1.0);
    ASSERT_GE(r, 0.0);
    ASSERT_LE(r, 1.0);
    prevLog = l;
    prevAnti = r;
  }
}

TEST(AnalogSimulationSmoother, DesignAtCommonRates) {
  struct Case {
    float fs;
    float b0;
    float a1;
  };
  const Case cases[] = {{44100.0f, 0.00079091f, -0.998418f}, {48000.0f, 0.00072669f, -0.998547f}};
  for (const Case& c : cases) {
    CQVLAnalogSimulation sim;
    sim.SetParameterFilter(0.09f, c.fs);
    // The tolerances are half a unit in the last decimal place given in the table: eight places
    // for b0, six for a1.
    EXPECT_NEAR(sim.smoothB0, c.b0, 5e-9) << c.fs;
    EXPECT_NEAR(sim.smoothA1, c.a1, 5e-7) << c.fs;
    EXPECT_EQ(sim.smoothB1overB0, 1.0f);
    // Unity gain at DC: b0 (1 + 1) / (1 + a1).
    EXPECT_NEAR(2.0 * sim.smoothB0 / (1.0 + sim.smoothA1), 1.0, 2e-3);
    // A one-pole low-pass whose response is down 3 dB at 1 / 0.09 Hz.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI / (0.09 * c.fs));  // z^-1
    // The size of b0 (1 + z^-1) / (1 + a1 z^-1) at about 11.1 Hz, worked out in double from the
    // float coefficients. Half power there means a gain of about 0.707.
    const double gain = std::abs(double(sim.smoothB0) * (1.0 + z1) / (1.0 + double(sim.smoothA1) * z1));
    EXPECT_NEAR(gain, std::sqrt(0.5), 2e-3) << c.fs;
  }
}

}  // namespace
