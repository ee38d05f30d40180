// A host tempo ramp leaves the sound alone: the drive algorithm never reads the tempo, and a
// set-up with unchanged rate and block size keeps its filter states and knob glides.
#include <gtest/gtest.h>

#include "tests/protools/PTTestSupport.h"

namespace {

using namespace pttest;

TEST(TempoRampTest, RampRendersLikeAConstantTempo) {
  auto [host, ramp, steady] = LoadWithTwoInstances(kStereo, kStereo, 48000);
  ASSERT_TRUE(ramp && steady);
  for (CQVLPTSimInstance* instance : {ramp, steady}) {
    instance->SetNormalised(2, 2.0 / 7.0);
    instance->SetNormalised(4, 0.7);
  }
  host->Pump();
  const int64_t length = 24000;
  ramp->SetTempoMap([&](int64_t t) { return 120.0 + 20.0 * static_cast<double>(t) / length; });
  steady->SetTempoMap([](int64_t) { return 120.0; });
  const std::vector<std::vector<float>> in = {Signal(length, 21), Signal(length, 22)};
  std::vector<std::vector<float>> outRamp, outSteady;
  ASSERT_EQ(ramp->RenderSignal(in, outRamp, {512}), 0);
  ASSERT_EQ(steady->RenderSignal(in, outSteady, {512}), 0);
  EXPECT_GT(Process(ramp)->dsp->currentAlgorithm->tempo.load(), 139.0);
  EXPECT_EQ(outRamp, outSteady);
}

}  // namespace
