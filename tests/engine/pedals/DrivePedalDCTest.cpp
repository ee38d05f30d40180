// No model leaves DC on its output once the input stops: 2 s after a loud burst the mean of the
// last 0.5 s stays below -100 dBFS, at every common rate.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <tuple>

#include "engine/pedals/QVLPedalFilterDesigns.h"
#include "tests/engine/pedals/DrivePedalTestSupport.h"

namespace {

using namespace drivepedaltest;

class DrivePedalDC : public ::testing::TestWithParam<std::tuple<int, double>> {};

TEST_P(DrivePedalDC, NoOffsetIsLeftTwoSecondsAfterALoudInputStops) {
  const int model = std::get<0>(GetParam());
  const double rate = std::get<1>(GetParam());
  Rig rig(rate, 512, model);
  rig.alg->LoadAudioPreset(static_cast<long>(model));  // the model's factory preset
  Stereo burst;
  burst.l = Noise(static_cast<size_t>(0.5 * rate), 1.0f, 21);
  burst.r = Noise(static_cast<size_t>(0.5 * rate), 1.0f, 22);
  rig.Run(burst, 512);
  const Stereo tail = rig.Run(Stereo(static_cast<size_t>(2.0 * rate)), 512);
  const size_t from = static_cast<size_t>(1.5 * rate);
  for (const std::vector<float>* channel : {&tail.l, &tail.r}) {
    double sum = 0;
    for (size_t i = from; i < channel->size(); ++i) sum += (*channel)[i];
    const double mean = sum / static_cast<double>(channel->size() - from);
    const double dB = 20.0 * std::log10(std::fabs(mean) + 1e-30);
    EXPECT_LT(std::fabs(mean), 1e-5) << "model " << model << " at " << rate << " Hz: DC " << mean
                                     << " (" << dB << " dBFS)";
    if (std::getenv("VG_PRINT_DC"))
      std::printf("model %d  %6.0f Hz  DC %+.3e  (%7.1f dBFS)\n", model, rate, mean, dB);
  }
}

INSTANTIATE_TEST_SUITE_P(AllModels, DrivePedalDC,
                         ::testing::Combine(::testing::Range(0, kNumModels),
                                            ::testing::Values(44100.0, 48000.0, 96000.0)),
                         [](const ::testing::TestParamInfo<std::tuple<int, double>>& info) {
                           return "Model" + std::to_string(std::get<0>(info.param)) + "At" +
                                  std::to_string(static_cast<long>(std::get<1>(info.param)));
                         });

// Model 1's DC blocker hardly touches the sound: a small sine from 100 Hz up comes out within
// 0.05 dB of the level it has with the blocker left out.
TEST(DrivePedalDCBlocker, SmallSignalsFrom100HzUpKeepTheirLevel) {
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    for (double frequency : {100.0, 1000.0, 10000.0}) {
      const size_t n = static_cast<size_t>(rate);
      Stereo in;
      in.l = Sine(n, frequency, rate, 1e-3f);
      in.r = in.l;
      double rms[2] = {0, 0};
      for (int on = 0; on < 2; ++on) {
        Rig rig(rate, 512, 1);
        rig.alg->SetDCBlocking(on == 1);
        rig.Settle(rate, 512);
        const Stereo out = rig.Run(in, 512);
        for (size_t i = n / 2; i < n; ++i) rms[on] += double(out.l[i]) * out.l[i];
      }
      const double dB = 10.0 * std::log10(rms[1] / rms[0]);
      EXPECT_LT(std::fabs(dB), 0.05) << frequency << " Hz at " << rate << " Hz";
    }
  }
}

// The corner lies at or below 5 Hz at every rate a chain runs at: |H| at 5 Hz is at least -3 dB,
// and DC is blocked.
TEST(DrivePedalDCBlocker, CornerAtMostFiveHertz) {
  for (double fs : {96000.0, 150000.0, 176400.0, 192000.0, 384000.0}) {
    double b[6] = {}, a[6] = {};
    QVLPedalFilterDesigns::DesignCoefsDCBlocker(b, a, fs);
    auto magnitude = [&](double f) {
      const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / fs);  // z^-1
      return std::abs((b[0] + b[1] * z1) / (a[0] + a[1] * z1));
    };
    EXPECT_GE(magnitude(5.0), std::sqrt(0.5)) << fs;
    EXPECT_LT(magnitude(1.0), 0.5) << fs;
    EXPECT_NEAR(b[0] + b[1], 0.0, 1e-15) << fs;
  }
}

}  // namespace
