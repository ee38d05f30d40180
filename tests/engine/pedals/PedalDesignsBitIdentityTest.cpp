// The designs that run once per sample while knobs glide are computed with the numerator and the
// denominator side by side in vector lanes, with table rows of zeros left out and inlined up to
// the stage. None of this may change a single bit: the engine's output keeps a rounding
// difference for good (the metal model's limiter network holds charge without a leak). These
// tests hold every gliding design, and the generic transform, bit for bit against a plain scalar
// computation: every table row summed, numerator and denominator transformed one after the
// other, stored through the arrays b and a.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/pedals/CQVLAnalogSimulation.h"
#include "engine/pedals/QVLPedalFilterDesigns.h"

namespace {

namespace D = QVLPedalFilterDesigns;

// ---- the plain scalar computation ----

// Bilinear transform, s = 2 fs (1 - z^-1) / (1 + z^-1), of the order of the denominator, each
// polynomial scaled by the powers of K and expanded on its own.
void ScalarExpand(int N, const double* g, double* c) {
  switch (N) {
    case 0: c[0] = g[0]; break;
    case 1: c[0] = g[1] + g[0]; c[1] = g[0] - g[1]; break;
    case 2:
      c[0] = g[2] + g[1] + g[0];
      c[1] = 2.0 * (g[0] - g[2]);
      c[2] = g[2] - g[1] + g[0];
      break;
    case 3:
      c[0] = g[3] + g[2] + g[1] + g[0];
      c[1] = -3.0 * g[3] - g[2] + g[1] + 3.0 * g[0];
      c[2] = 3.0 * g[3] - g[2] - g[1] + 3.0 * g[0];
      c[3] = -g[3] + g[2] - g[1] + g[0];
      break;
    case 4:
      c[0] = g[4] + g[3] + g[2] + g[1] + g[0];
      c[1] = -4.0 * g[4] - 2.0 * g[3] + 2.0 * g[1] + 4.0 * g[0];
      c[2] = 6.0 * g[4] - 2.0 * g[2] + 6.0 * g[0];
      c[3] = -4.0 * g[4] + 2.0 * g[3] - 2.0 * g[1] + 4.0 * g[0];
      c[4] = g[4] - g[3] + g[2] - g[1] + g[0];
      break;
    default:
      c[0] = g[5] + g[4] + g[3] + g[2] + g[1] + g[0];
      c[1] = -5.0 * g[5] - 3.0 * g[4] - g[3] + g[2] + 3.0 * g[1] + 5.0 * g[0];
      c[2] = 10.0 * g[5] + 2.0 * g[4] - 2.0 * g[3] - 2.0 * g[2] + 2.0 * g[1] + 10.0 * g[0];
      c[3] = -10.0 * g[5] + 2.0 * g[4] + 2.0 * g[3] - 2.0 * g[2] - 2.0 * g[1] + 10.0 * g[0];
      c[4] = 5.0 * g[5] - 3.0 * g[4] + g[3] + g[2] - 3.0 * g[1] + 5.0 * g[0];
      c[5] = -g[5] + g[4] - g[3] + g[2] - g[1] + g[0];
      break;
  }
}

void ScalarTransform(double* b, double* a, const double* num, const double* den, double fs) {
  const double K = 2.0 * fs;
  int N = 0;
  for (int i = 0; i < 5; ++i) {
    if (den[i] != 0.0) {
      N = 5 - i;
      break;
    }
  }
  double P[6] = {num[5], 0, 0, 0, 0, 0};
  double Q[6] = {den[5], 0, 0, 0, 0, 0};
  double Kp = K;
  for (int p = 1; p <= N; ++p) {
    if (p > 1) Kp = Kp * K;
    P[p] = num[5 - p] * Kp;
    Q[p] = den[5 - p] * Kp;
  }
  double B[6] = {}, A[6] = {};
  ScalarExpand(N, P, B);
  ScalarExpand(N, Q, A);
  for (int k = 0; k < 6; ++k) b[k] = a[k] = 0.0;
  for (int k = 0; k <= N; ++k) b[k] = B[k] / A[0];
  for (int k = 1; k <= N; ++k) a[k] = A[k] / A[0];
  a[0] = 1.0;
}

// The bass/treble and mid networks, every row of every column summed in row order.
constexpr double kBT[9][4] = {
    {2.2748e-19, 2.2e-15, 0, 0},        {5.505016e-15, 7.5988e-11, 2.2e-07, 0},
    {5.00456e-16, 2.7588e-11, 2.2e-07, 0}, {2.775256e-14, 5.4274e-11, 1e-08, 0},
    {2.2748e-14, 5.874e-12, 1e-08, 0},  {5.61511632e-10, 3.0238868e-06, 0.0056694, 1},
    {6.1055632e-11, 2.8946588e-06, 0.0054494, 1}, {5.505016e-10, 2.4169508e-06, 0.0008294, 1},
    {5.00456e-11, 2.2877228e-06, 0.0006094, 1}};

void ScalarBTPolynomial(double poly[6], double Ba, double Bb, double Ta, double Tb) {
  const double product[9] = {Ba * Bb * Ta * Tb, Ba * Bb * Ta, Ba * Bb * Tb, Ba * Ta * Tb,
                             Bb * Ta * Tb,      Ba * Ta,      Ba * Tb,      Bb * Ta,
                             Bb * Tb};
  for (int column = 0; column < 4; ++column) {
    double sum = 0.0;
    for (int row = 0; row < 9; ++row) sum += kBT[row][column] * product[row];
    poly[2 + column] = sum;
  }
}

void ScalarBT(double* b, double* a, float bass, float treble, double fs) {
  const double Ba = static_cast<double>(bass) * 100000.0, Bb = 100000.0 - Ba;
  const double Ta = static_cast<double>(treble) * 100000.0, Tb = 100000.0 - Ta;
  double num[6] = {}, den[6] = {};
  ScalarBTPolynomial(num, Ba, Bb, Ta, Tb);
  ScalarBTPolynomial(den, Bb, Ba, Tb, Ta);
  ScalarTransform(b, a, num, den, fs);
}

constexpr double kMid[9][5] = {
    {1.87296692e-09, 2.471402692e-07, 0, 0, 0},
    {1.87296692e-09, 2.471402692e-07, 0, 0, 0},
    {1.2361581672e-06, 0.002036079497672, 0.2471402692, 0, 0},
    {1.75341584e-10, 1.15541165358e-05, 0.0003362098, 0, 0},
    {1.75341584e-10, 1.83451653584e-06, 0.0003362098, 0, 0},
    {1.1572544544e-07, 0.0045935904976544, 2.05641500384, 336.2098, 0},
    {4.1037392e-12, 5.40289493392e-07, 0.00471573748, 0.047, 0},
    {4.1037392e-12, 8.5329493392e-08, 0.00471573748, 0.047, 0},
    {2.708467872e-09, 0.00021055800483872, 3.19771623019, 4746.75748, 47000}};

void ScalarMidPolynomial(double poly[6], double L, double Ma, double Mb, double s2L,
                         double s2One, double sign) {
  const double L2 = L * L;
  const double product[9] = {L2 * Ma, L2 * Mb, L2, L * Ma, L * Mb, L, Ma, Mb, 1.0};
  for (int column = 0; column < 5; ++column) {
    double sum = 0.0;
    for (int row = 0; row < 9; ++row) {
      double entry = kMid[row][column];
      if (column == 2 && row == 5) entry = s2L;
      if (column == 2 && row == 8) entry = s2One;
      sum += entry * product[row];
    }
    poly[1 + column] = sign * sum;
  }
}

void ScalarMid(double* b, double* a, float level, float frequency, double fs) {
  const double Ma = static_cast<double>(level) * 100000.0, Mb = 100000.0 - Ma;
  const double L = CQVLAnalogSimulation::GetLogPot(1.0f - frequency, 10.0f);
  double num[6] = {}, den[6] = {};
  ScalarMidPolynomial(num, L, Ma, Mb, kMid[5][2], kMid[8][2], 1.0);
  ScalarMidPolynomial(den, L, Mb, Ma, 11.77601500384, 3.65267623019, -1.0);
  ScalarTransform(b, a, num, den, fs);
}

// The gain stage of models 1, 2 and 7 as their prototypes read.
void ScalarGain(double* b, double* a, float pot, int model, double fs) {
  double num[6] = {}, den[6] = {};
  if (model == 1) {
    const double Rg = static_cast<double>(pot) * 1000000.0;
    num[4] = (Rg * 4.7e-8 + 0.047 + 0.0002209) * 1.3;
    num[5] = 1.3;
    den[4] = Rg * 4.7e-8 + 0.0002209;
    den[5] = 1.0;
  } else if (model == 2) {
    const double Rg = static_cast<double>(pot) * 150000.0;
    num[2] = 2.721488e-17 * Rg;
    num[3] = Rg * 2.632e-13 + 2.721488e-7 + Rg * 1.034e-14 + Rg * 4.8598e-10 + Rg * 5.7904e-9;
    num[4] = Rg * 4.7e-6 + Rg * 1e-10 + Rg * 2.2e-6 + 1.034e-4 + 0.002632;
    num[5] = 1.0;
    den[2] = 2.721488e-17 * Rg;
    den[3] = Rg * 2.632e-13 + Rg * 1.034e-14 + 2.721488e-7;
    den[4] = Rg * 1e-10 + 0.0027354;
    den[5] = 1.0;
  } else {
    const double Rg = static_cast<double>(pot) * 220000.0;
    num[3] = Rg * 3.3e-5 + 0.033 + 0.033;
    num[4] = 3.3;
    den[2] = 1.551e-05;
    den[3] = 0.147551;
    den[4] = 214.6;
    den[5] = 20000.0;
  }
  ScalarTransform(b, a, num, den, fs);
}

// ---- comparison ----

bool SameBits(const double* x, const double* y, int n) {
  return std::memcmp(x, y, sizeof(double) * static_cast<size_t>(n)) == 0;
}

template <typename T>
bool SameBits(const T* x, const T* y, int n) {
  return std::memcmp(x, y, sizeof(T) * static_cast<size_t>(n)) == 0;
}

// The stage form through the arrays and directly from the pairs, in the stage's precision.
template <typename T, int kOrder>
void ExpectSameStage(const double* b, const double* a,
                     const QVLAnalogSimulationDetail::QVLDesignPairs& pairs, const char* what) {
  T gain1, c1[kOrder], a1[kOrder], gain2, c2[kOrder], a2[kOrder];
  D::StoreFilterDesign(b, a, kOrder, gain1, c1, a1);
  D::StoreFilterDesign(pairs, kOrder, gain2, c2, a2);
  EXPECT_TRUE(SameBits(&gain1, &gain2, 1) && SameBits(c1, c2, kOrder) && SameBits(a1, a2, kOrder))
      << what;
}

// Knob values as the smoother gives them while gliding: from -0.1 (after a set-up) to targets
// across the range and back, in single precision, plus the ends and a few beyond.
std::vector<float> GlideValues() {
  std::vector<float> v = {-0.1f, 0.0f, 1.0f, 0.5f, 1e-7f, 0.9999f, 1.1f, -0.0f};
  const float b0 = 0.00072669f, a1 = -0.998547f;
  float smoothed = -0.1f, state = 0.0f;
  for (float target : {0.83f, 0.02f, 0.5f, 1.0f, 0.0f}) {
    for (int step = 0; step < 3000; ++step) {
      const float x = target * b0;
      smoothed = x + state;
      state = x - smoothed * a1;
      if (step % 7 == 0) v.push_back(smoothed);
    }
  }
  return v;
}

constexpr double kRates[] = {176400.0, 192000.0, 150000.0, 96000.0, 44100.0};

TEST(GlidingDesignBitIdentity, BassTrebleEqualsThePlainComputationAcrossAGlide) {
  const std::vector<float> v = GlideValues();
  for (double fs : kRates) {
    for (size_t i = 0; i < v.size(); ++i) {
      const float bass = v[i], treble = v[(i * 7 + 3) % v.size()];
      double b[6], a[6], rb[6], ra[6];
      D::DesignCoefsBTFilter(b, a, bass, treble, fs);
      ScalarBT(rb, ra, bass, treble, fs);
      ASSERT_TRUE(SameBits(b, rb, 6) && SameBits(a, ra, 6))
          << "bass " << bass << " treble " << treble << " at " << fs;
      ExpectSameStage<double, 3>(rb, ra, D::BTFilterDesign(bass, treble, fs), "bass/treble");
    }
  }
}

TEST(GlidingDesignBitIdentity, MidEqualsThePlainComputationAcrossAGlide) {
  const std::vector<float> v = GlideValues();
  for (double fs : kRates) {
    for (size_t i = 0; i < v.size(); ++i) {
      const float level = v[i], frequency = v[(i * 5 + 1) % v.size()];
      double b[6], a[6], rb[6], ra[6];
      D::DesignCoefsMidFilter(b, a, level, frequency, fs);
      ScalarMid(rb, ra, level, frequency, fs);
      ASSERT_TRUE(SameBits(b, rb, 6) && SameBits(a, ra, 6))
          << "level " << level << " frequency " << frequency << " at " << fs;
      ExpectSameStage<double, 4>(rb, ra, D::MidFilterDesign(level, frequency, fs), "mid");
    }
  }
}

TEST(GlidingDesignBitIdentity, GainStagesEqualThePlainComputationAcrossAGlide) {
  const std::vector<float> v = GlideValues();
  for (int model : {1, 2, 7}) {
    for (double fs : kRates) {
      for (float knob : v) {
        const float pot = static_cast<float>(CQVLAnalogSimulation::GetLogPot(knob, 10.0f));
        double b[6], a[6], rb[6], ra[6];
        D::DesignCoefsGainFilter(b, a, pot, model, fs);
        ScalarGain(rb, ra, pot, model, fs);
        ASSERT_TRUE(SameBits(b, rb, 6) && SameBits(a, ra, 6))
            << "model " << model << " pot " << pot << " at " << fs;
        ExpectSameStage<float, 3>(rb, ra, D::GainFilterDesign(pot, model, fs), "gain");
      }
    }
  }
}

// The generic transform (every other design) against the scalar one for prototypes of every
// order, with zero entries and signs mixed.
TEST(GlidingDesignBitIdentity, BilinearTransformEqualsThePlainComputationAtEveryOrder) {
  std::mt19937_64 random(20261219);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-20, 8), coin(0, 3);
  for (int trial = 0; trial < 20000; ++trial) {
    double num[6], den[6];
    const int order = trial % 6;
    for (int i = 0; i < 6; ++i) {
      num[i] = coin(random) == 0 ? 0.0 : std::ldexp(mantissa(random), exponent(random));
      den[i] = i < 5 - order ? 0.0 : std::ldexp(mantissa(random), exponent(random));
    }
    if (den[5 - order] == 0.0) den[5 - order] = 1.0;
    const double fs = kRates[trial % 5];
    double b[6], a[6], rb[6], ra[6];
    CQVLAnalogSimulation::BilinearTransform(b, a, num, den, fs);
    ScalarTransform(rb, ra, num, den, fs);
    ASSERT_TRUE(SameBits(b, rb, 6) && SameBits(a, ra, 6)) << "trial " << trial;
  }
}

}  // namespace
