// The built-in demo phrase: length, level, tuning, and that it never changes.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/render/CQVLDemoPhrase.h"

namespace {

// Pitch by autocorrelation over lags of 50-400 Hz, refined by a parabola through the peak.
double Pitch(const std::vector<float>& x, size_t begin, size_t end, double rate) {
  const long minLag = static_cast<long>(rate / 400.0), maxLag = static_cast<long>(rate / 50.0);
  std::vector<double> r(static_cast<size_t>(maxLag + 2), 0.0);
  for (long lag = minLag - 1; lag <= maxLag + 1; ++lag) {
    double sum = 0.0, e0 = 0.0, e1 = 0.0;
    for (size_t i = begin; i + lag < end; ++i) {
      sum += static_cast<double>(x[i]) * x[i + lag];
      e0 += static_cast<double>(x[i]) * x[i];
      e1 += static_cast<double>(x[i + lag]) * x[i + lag];
    }
    r[lag] = sum / std::sqrt(e0 * e1);
  }
  long best = minLag;
  for (long lag = minLag; lag <= maxLag; ++lag)
    if (r[lag] > r[best]) best = lag;
  const double a = r[best - 1], b = r[best], c = r[best + 1];
  const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
  return rate / (best + offset);
}

double Rms(const std::vector<float>& x, double from, double to, double rate) {
  double sum = 0.0;
  const size_t a = static_cast<size_t>(from * rate), b = static_cast<size_t>(to * rate);
  for (size_t i = a; i < b; ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / static_cast<double>(b - a));
}

class DemoPhraseRates : public ::testing::TestWithParam<int> {};

TEST_P(DemoPhraseRates, HasItsLengthPeakAndTuning) {
  const double rate = GetParam();
  const std::vector<float> phrase = CQVLDemoPhrase::Synthesise(rate);
  ASSERT_EQ(phrase.size(), static_cast<size_t>(std::llround(5.5 * rate)));
  float peak = 0.0f;
  for (float s : phrase) {
    ASSERT_TRUE(std::isfinite(s));
    peak = std::max(peak, std::fabs(s));
  }
  EXPECT_NEAR(peak, 0.5f, 1e-6f);
  // The low E string alone at the start is in tune (82.41 Hz) at every rate.
  EXPECT_NEAR(Pitch(phrase, static_cast<size_t>(0.05 * rate), static_cast<size_t>(0.40 * rate), rate),
              82.4069, 82.4069 * 0.003);
  // It is a phrase, not a click: every half second up to the fade carries sound, and the
  // fade ends in silence.
  for (double t = 0.0; t < 5.0; t += 0.5) EXPECT_GT(Rms(phrase, t, t + 0.5, rate), 0.01) << t;
  EXPECT_LT(std::fabs(phrase.back()), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Rates, DemoPhraseRates, ::testing::Values(22050, 44100, 48000, 96000));

TEST(DemoPhrase, IsTheSameEveryTime) {
  EXPECT_EQ(CQVLDemoPhrase::Synthesise(48000.0), CQVLDemoPhrase::Synthesise(48000.0));
}

}  // namespace
