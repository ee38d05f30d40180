// The model chains' arithmetic: a stage runs its design exactly (checked against a direct-form
// filter of the same design in double precision), the treble booster's 0.3, the flushing of
// subnormal input, and knob glides that end at every rate.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine/pedals/QVLPedalFilterDesigns.h"
#include "tests/engine/pedals/DrivePedalTestSupport.h"

namespace {

using namespace drivepedaltest;

// Direct form I in double precision.
std::vector<double> Filter(const double b[6], const double a[6], const std::vector<float>& x) {
  std::vector<double> y(x.size());
  for (size_t n = 0; n < x.size(); ++n) {
    double acc = 0;
    for (size_t k = 0; k < 6 && k <= n; ++k) acc += b[k] * x[n - k];
    for (size_t k = 1; k < 6 && k <= n; ++k) acc -= a[k] * y[n - k];
    y[n] = acc;
  }
  return y;
}

// At 192 kHz the chains run on the host buffers, so model 0 is its input filter times 0.3.
TEST(DrivePedalChain, TrebleBoosterIsItsInputFilterTimesPointThree) {
  double b[6] = {}, a[6] = {};
  QVLPedalFilterDesigns::DesignCoefsInputFilter(b, a, 0, 192000.0);
  Rig rig(192000.0, 512, 0);
  Stereo in;
  in.l = Noise(2048, 0.5f, 21);
  in.r = in.l;
  in.l[0] = 1.0f;
  const Stereo out = rig.Run(in, 512);
  const std::vector<double> expected = Filter(b, a, in.l);
  double peak = 0, worst = 0;
  for (size_t n = 0; n < expected.size(); ++n) {
    peak = std::max(peak, std::fabs(0.3 * expected[n]));
    worst = std::max(worst, std::fabs(out.l[n] - 0.3 * expected[n]));
  }
  ASSERT_GT(peak, 0.1);
  EXPECT_LT(worst, 1e-5 * peak);  // a single-precision stage against the exact recursion
}

// Model 2's input gain is below 1 (about 0.42 at 192 kHz): a normal input sample can scale to a
// subnormal value, which enters the chain as 0 and leaves every state at rest.
TEST(DrivePedalChain, InputWhoseScaledValueIsSubnormalEntersAsZero) {
  double b[6] = {}, a[6] = {};
  QVLPedalFilterDesigns::DesignCoefsInputFilter(b, a, 2, 192000.0);
  const float gain = std::fabs(static_cast<float>(b[0]));
  ASSERT_LT(gain, 0.5f);
  for (const auto& c : {std::pair<float, bool>{2.0f * FLT_MIN, true},
                        std::pair<float, bool>{1048576.0f * FLT_MIN, false}}) {
    ASSERT_EQ(c.second, gain * c.first < FLT_MIN);
    Rig rig(192000.0, 64, 2);
    Stereo in(64);
    in.l[0] = in.r[0] = c.first;
    const Stereo out = rig.Block(in);
    if (c.second) {
      EXPECT_EQ(Peak(out.l), 0.0) << c.first;
      EXPECT_TRUE(rig.alg->FilterStatesAreClear());
    } else {
      EXPECT_GT(Peak(out.l), 0.0) << c.first;
    }
  }
}

// A single-precision glide can stall short of its target once a step is below half a unit in the
// last place; from 192 kHz on that happens more than 1e-4 away, and the knob would redesign its
// filter on every sample for good. Every glide must end.
TEST(DrivePedalChain, KnobGlidesEndAtEveryRate) {
  for (double rate : {44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0}) {
    Rig rig(rate, 256, 7);
    for (double target : {1.0, 0.999, 0.75, 0.6, 0.5, 0.33, 0.01, 0.0}) {
      for (int k = 0; k < 6; ++k) rig.SetKnob(k, target);
      rig.Run(Stereo(static_cast<size_t>(0.5 * rate)), 256);
      const unsigned long designs = rig.alg->GetDesignCount();
      rig.Block(Stereo(256));
      EXPECT_EQ(rig.alg->GetDesignCount(), designs) << rate << " Hz, target " << target;
      for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(rig.alg->GetSmoothedKnob(k), target, 1e-4) << rate << " " << target;
    }
  }
}

// Model 7 applies the level knob as a plain multiplier of its smoothed value.
TEST(DrivePedalChain, MetalLevelIsAPlainMultiplier) {
  Rig full(48000.0, 256, 7), half(48000.0, 256, 7);
  full.SetKnob(1, 1.0);
  half.SetKnob(1, 0.5);
  full.Settle(48000.0, 256);
  half.Settle(48000.0, 256);
  Stereo in;
  in.l = Noise(2048, 0.3f, 22);
  in.r = in.l;
  const Stereo a = full.Run(in, 256), b = half.Run(in, 256);
  const double ratio = half.alg->GetSmoothedKnob(1) / full.alg->GetSmoothedKnob(1);
  for (size_t n = 0; n < a.size(); ++n)
    ASSERT_NEAR(b.l[n], ratio * a.l[n], 1e-6 * (1.0 + std::fabs(a.l[n]))) << n;
}

// A model number outside the "Model" list (a preset stored with such a value) runs as model 4
// throughout: its chain, designs, limiter and knob glides, bit for bit.
TEST(DrivePedalChain, ModelNumbersOutsideTheListRunAsModelFour) {
  for (int odd : {8, 9, 1000}) {
    Rig fallback(48000.0, 256, 4), rig(48000.0, 256, 4);
    const std::vector<float> values = {1, static_cast<float>(odd), 70, 100, 35, 16, 67, 35};
    rig.alg->AddAudioPreset(new CQVLAudioPreset("odd", values, false));
    rig.alg->LoadAudioPreset(std::string("odd"));  // stores the model number unclamped
    std::vector<float> four = values;
    four[1] = 4;
    fallback.alg->AddAudioPreset(new CQVLAudioPreset("four", four, false));
    fallback.alg->LoadAudioPreset(std::string("four"));
    Stereo in;
    in.l = Noise(6000, 0.5f, 31);
    in.r = Noise(6000, 0.5f, 32);
    const Stereo a = rig.Run(in, 256), b = fallback.Run(in, 256);
    EXPECT_EQ(rig.alg->GetModel(), odd);
    EXPECT_TRUE(a.l == b.l && a.r == b.r) << odd;
    EXPECT_GT(Peak(a.l), 0.01) << odd;
  }
}

}  // namespace
