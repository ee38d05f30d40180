#include "engine/pedals/FIRlinearphase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<double> Design(FIRlinearphase& fir, int L) {
  std::vector<double> h(L + 2, 777.0);  // guard entries past the end must stay untouched
  fir.getCoeffs(h.data());
  EXPECT_EQ(h[L], 777.0);
  EXPECT_EQ(h[L + 1], 777.0);
  h.resize(L);
  return h;
}

// Truncated ideal low-pass, the design's closed form: sin(pi m F) / (pi m), F at m = 0.
double Ideal(int n, int L, double F) {
  const double m = n - (L - 1) / 2.0;
  return m == 0.0 ? F : std::sin(M_PI * m * F) / (M_PI * m);
}

TEST(FIRlinearphase, ShortFiltersAtHalfNyquist) {
  FIRlinearphase five(5, 0.5);
  const std::vector<double> h5 = Design(five, 5);
  const double e5[5] = {0.0, 0.318310, 0.5, 0.318310, 0.0};
  double sum = 0.0;
  for (int n = 0; n < 5; ++n) {
    EXPECT_NEAR(h5[n], e5[n], 1e-6) << n;
    sum += h5[n];
  }
  EXPECT_NEAR(sum, 1.13662, 1e-5);

  FIRlinearphase six(6, 0.5);
  const std::vector<double> h6 = Design(six, 6);
  const double e6[6] = {-0.090032, 0.150053, 0.450158, 0.450158, 0.150053, -0.090032};
  for (int n = 0; n < 6; ++n) EXPECT_NEAR(h6[n], e6[n], 1e-6) << n;
}

TEST(FIRlinearphase, LengthTwentyAtQuarterNyquist) {
  FIRlinearphase fir(20, 0.25);
  const std::vector<double> h = Design(fir, 20);
  EXPECT_NEAR(h[9], 0.243624, 1e-6);
  EXPECT_NEAR(h[10], 0.243624, 1e-6);
  EXPECT_NEAR(h[0], 0.030956, 1e-6);
  EXPECT_NEAR(h[19], 0.030956, 1e-6);
}

// Every length and frequency the oversampling uses (L = 5 x factor, F = 1/factor) and a few
// others: exactly symmetric and equal to the truncated ideal low-pass.
TEST(FIRlinearphase, MatchesTruncatedIdealLowPassAndIsSymmetric) {
  const struct {
    int L;
    double F;
  } cases[] = {{1, 0.5}, {2, 0.5}, {3, 0.3}, {10, 0.5}, {15, 1.0 / 3.0}, {20, 0.25},
               {21, 0.1}, {40, 0.125}, {64, 0.7}, {101, 0.05}};
  for (const auto& c : cases) {
    FIRlinearphase fir(c.L, c.F);
    const std::vector<double> h = Design(fir, c.L);
    for (int n = 0; n < c.L; ++n) {
      EXPECT_NEAR(h[n], Ideal(n, c.L, c.F), 1e-12) << "L " << c.L << " n " << n;
      EXPECT_EQ(h[n], h[c.L - 1 - n]) << "L " << c.L << " n " << n;
    }
  }
}

TEST(FIRlinearphase, LengthAndFrequencyChangesRedesign) {
  FIRlinearphase fir(5, 0.5);
  fir.setFilterLength(6);  // odd to even: half-integer cosine frequencies
  const std::vector<double> h6 = Design(fir, 6);
  for (int n = 0; n < 6; ++n) EXPECT_NEAR(h6[n], Ideal(n, 6, 0.5), 1e-12) << n;

  fir.setFilterLength(7);  // and back to odd
  fir.setNormalisedFrequency(0.2);
  const std::vector<double> h7 = Design(fir, 7);
  for (int n = 0; n < 7; ++n) EXPECT_NEAR(h7[n], Ideal(n, 7, 0.2), 1e-12) << n;

  EXPECT_TRUE(fir.isOdd(7));
  EXPECT_FALSE(fir.isOdd(8));
  EXPECT_TRUE(fir.isOdd(-3));
}

TEST(FIRlinearphase, FloatCoefficientsAreTheRoundedDoubleDesign) {
  FIRlinearphase fir(33, 1.0 / 3.0);
  const std::vector<double> hd = Design(fir, 33);
  std::vector<float> hf(34, 5.0f);
  fir.getCoeffs(hf.data());
  for (int n = 0; n < 33; ++n) EXPECT_EQ(hf[n], static_cast<float>(hd[n])) << n;
  EXPECT_EQ(hf[33], 5.0f);
}

TEST(FIRlinearphase, EmptyLengthWritesNothing) {
  FIRlinearphase fir(0, 0.5);
  double h = 3.0;
  fir.getCoeffs(&h);
  EXPECT_EQ(h, 3.0);
  float hf = 3.0f;
  fir.getCoeffs(&hf);
  EXPECT_EQ(hf, 3.0f);
}

}  // namespace
