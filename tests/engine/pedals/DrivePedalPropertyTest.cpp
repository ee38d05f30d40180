// Properties every pedal model keeps, run over one table of models and rates: bad input is
// recovered from by the next block, silence stays silence, knob moves do not click, mono callers
// hear the same as stereo ones, in-place processing equals separate buffers, identical channels
// stay identical, and level 0 is silent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

#include "tests/QVLTestHelpers.h"
#include "tests/engine/pedals/DrivePedalTestSupport.h"

namespace {

using namespace drivepedaltest;

using qvltest::BitwiseEqual;

constexpr size_t kBlock = 256;

class DrivePedalProperty : public ::testing::TestWithParam<std::tuple<int, double>> {
 protected:
  int Model() const { return std::get<0>(GetParam()); }
  double Rate() const { return std::get<1>(GetParam()); }
  Stereo NoiseBlock(size_t n, uint32_t seed, float amplitude = 0.3f) const {
    Stereo s;
    s.l = Noise(n, amplitude, seed);
    s.r = Noise(n, amplitude, seed + 100);
    return s;
  }
};

TEST_P(DrivePedalProperty, BadInputIsRecoveredFromByTheNextBlock) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  for (float value : bad) {
    for (int channel : {0, 1}) {
      // The reference hears only silence until the last block: all its states are zero then,
      // which is what clearing the states gives the other one.
      Rig hit(Rate(), kBlock, Model()), reference(Rate(), kBlock, Model());
      hit.Settle(Rate(), kBlock);
      reference.Settle(Rate(), kBlock);
      hit.Block(NoiseBlock(kBlock, 1));
      reference.Block(Stereo(kBlock));

      Stereo poisoned = NoiseBlock(kBlock, 2);
      (channel == 0 ? poisoned.l : poisoned.r)[100] = value;
      const Stereo during = hit.Block(poisoned);
      reference.Block(Stereo(kBlock));
      EXPECT_TRUE(AllFinite(during.l) && AllFinite(during.r)) << value << " ch " << channel;

      const Stereo next = NoiseBlock(kBlock, 3);
      const Stereo after = hit.Block(next);
      const Stereo expected = reference.Block(next);
      EXPECT_TRUE(BitwiseEqual(after.l, expected.l)) << value << " ch " << channel;
      EXPECT_TRUE(BitwiseEqual(after.r, expected.r)) << value << " ch " << channel;
      EXPECT_GT(Peak(after.l), 0.0);
    }
  }
}

TEST_P(DrivePedalProperty, SilenceInGivesSilenceOut) {
  // From construction on, while every knob still glides.
  Rig rig(Rate(), kBlock, Model());
  const Stereo out = rig.Run(Stereo(static_cast<size_t>(0.05 * Rate())), kBlock);
  EXPECT_EQ(Peak(out.l), 0.0);
  EXPECT_EQ(Peak(out.r), 0.0);
}

TEST_P(DrivePedalProperty, InPlaceEqualsSeparateBuffers) {
  Rig separate(Rate(), kBlock, Model()), inPlace(Rate(), kBlock, Model());
  for (uint32_t block = 0; block < 20; ++block) {
    const Stereo in = NoiseBlock(kBlock, 10 + block, 0.5f);
    const Stereo out = separate.Block(in);
    Stereo buffers = in;
    float* io[2] = {buffers.l.data(), buffers.r.data()};
    inPlace.alg->ProcessReplacing(io, io, inPlace.inMeters, inPlace.outMeters, kBlock);
    ASSERT_TRUE(BitwiseEqual(out.l, buffers.l)) << block;
    ASSERT_TRUE(BitwiseEqual(out.r, buffers.r)) << block;
    if (block == 10) {  // a knob move in the middle
      separate.SetKnob(0, 0.9);
      inPlace.SetKnob(0, 0.9);
    }
  }
}

TEST_P(DrivePedalProperty, MonoCallerHearsWhatStereoChannelZeroHears) {
  // A mono caller passes its one input twice and a scratch buffer for the second output.
  Rig stereo(Rate(), kBlock, Model()), mono(Rate(), kBlock, Model());
  std::vector<float> scratch(kBlock);
  for (uint32_t block = 0; block < 20; ++block) {
    const Stereo in = NoiseBlock(kBlock, 40 + block, 0.5f);
    const Stereo out = stereo.Block(in);
    std::vector<float> buffer = in.l;  // in place, as hosts often do
    float* ins[2] = {buffer.data(), buffer.data()};
    float* outs[2] = {buffer.data(), scratch.data()};
    mono.alg->ProcessReplacing(ins, outs, mono.inMeters, mono.outMeters, kBlock);
    ASSERT_TRUE(BitwiseEqual(out.l, buffer)) << block;
  }
}

TEST_P(DrivePedalProperty, IdenticalChannelsStayIdenticalOnceKnobsRest) {
  Rig rig(Rate(), kBlock, Model());
  rig.Settle(Rate(), kBlock);
  for (uint32_t block = 0; block < 10; ++block) {
    Stereo in;
    in.l = Noise(kBlock, 0.7f, 70 + block);
    in.r = in.l;
    const Stereo out = rig.Block(in);
    ASSERT_TRUE(BitwiseEqual(out.l, out.r)) << block;
  }
}

TEST_P(DrivePedalProperty, LevelZeroIsSilentAndFinite) {
  auto run = [&](double level) {
    Rig rig(Rate(), kBlock, Model());
    rig.SetKnob(1, level);
    rig.Settle(Rate(), kBlock);
    Stereo in;
    in.l = Sine(8 * kBlock, 500.0, Rate(), 0.5f);
    in.r = in.l;
    const Stereo out = rig.Run(in, kBlock);
    EXPECT_TRUE(AllFinite(out.l) && AllFinite(out.r)) << level;
    return out.l;
  };
  const std::vector<float> full = run(1.0), silent = run(0.0);
  ASSERT_GT(Peak(full, 4 * kBlock), 1e-3);
  if (Model() == 0) {
    EXPECT_TRUE(BitwiseEqual(silent, full)) << "the treble booster has no level knob";
  } else {
    // The glide stops within 1e-4 of 0, so what remains is at least 60 dB down.
    EXPECT_LE(Peak(silent, 4 * kBlock), 1e-3 * Peak(full, 4 * kBlock));
  }
}

// A knob glides: the output changes no faster than it does at rest. Measured with the largest
// second difference of the output, which a sudden step of a gain or filter would make jump.
// (Gliding knobs stay within 1.5 times the value at rest, the level filters of models 5 and 6,
// whose poles move with the level, within 2.5 times.) The same measure over two separately set-up
// pedals spliced at the change point, what an unsmoothed level knob would give, jumps by 50 to
// 5000 times.
TEST_P(DrivePedalProperty, KnobMovesDoNotClick) {
  struct Move {
    int knob;
    double from, to;
  };
  static const std::vector<Move> kMoves[kNumModels] = {
      {},  // model 0: no knob reaches the sound
      {{0, 0.3, 0.7}, {1, 0.3, 0.9}},
      {{0, 0.3, 0.7}, {1, 0.3, 0.9}, {2, 0.3, 0.7}},
      {{0, 0.3, 0.7}, {1, 0.3, 0.9}, {2, 0.3, 0.7}},
      {{0, 0.3, 0.7}, {1, 0.3, 0.9}, {2, 0.3, 0.7}},
      {{0, 0.3, 0.7}, {1, 0.3, 0.9}, {2, 0.3, 0.7}},
      {{0, 0.3, 0.7}, {1, 0.3, 0.9}, {2, 0.3, 0.7}},
      {{0, 0.3, 0.7}, {1, 0.3, 0.9}, {2, 0.3, 0.7}, {3, 0.3, 0.7}, {4, 0.4, 0.6}, {5, 0.4, 0.6}},
  };
  const std::vector<Move>& moves = kMoves[Model()];
  const size_t half = static_cast<size_t>(0.1 * Rate());
  auto jerk = [](const std::vector<float>& y, size_t from, size_t to) {
    double m = 0;
    for (size_t i = std::max<size_t>(from, 2); i < to; ++i)
      m = std::max(m, std::fabs(double(y[i]) - 2.0 * y[i - 1] + y[i - 2]));
    return m;
  };
  Stereo in;
  in.l = Sine(2 * half, 220.0, Rate(), 0.2f);
  in.r = in.l;
  for (const Move& m : moves) {
    Rig rig(Rate(), kBlock, Model()), end(Rate(), kBlock, Model());
    rig.SetKnob(m.knob, m.from);
    end.SetKnob(m.knob, m.to);
    rig.Settle(Rate(), kBlock);
    end.Settle(Rate(), kBlock);
    Stereo a, b;
    a.l.assign(in.l.begin(), in.l.begin() + half);
    a.r = a.l;
    b.l.assign(in.l.begin() + half, in.l.end());
    b.r = b.l;
    const Stereo before = rig.Run(a, kBlock);
    end.Run(a, kBlock);
    rig.SetKnob(m.knob, m.to);
    const Stereo after = rig.Run(b, kBlock);
    const Stereo afterEnd = end.Run(b, kBlock);

    std::vector<float> glide = before.l, splice = before.l;
    glide.insert(glide.end(), after.l.begin(), after.l.end());
    splice.insert(splice.end(), afterEnd.l.begin(), afterEnd.l.end());
    const double rest = std::max(jerk(glide, half / 2, half), jerk(glide, 2 * half - half / 2, 2 * half));
    const double moving = jerk(glide, half, half + half / 2);
    EXPECT_LE(moving, 3.0 * rest) << "knob " << m.knob + 1;
    if (m.knob == 1) {
      EXPECT_GT(jerk(splice, half, half + 8), 5.0 * moving) << "level step";
    }
  }
}

std::string Name(const ::testing::TestParamInfo<std::tuple<int, double>>& info) {
  return "Model" + std::to_string(std::get<0>(info.param)) + "At" +
         std::to_string(static_cast<long>(std::get<1>(info.param)));
}

INSTANTIATE_TEST_SUITE_P(AllModels, DrivePedalProperty,
                         ::testing::Combine(::testing::Range(0, kNumModels),
                                            ::testing::Values(48000.0, 192000.0)),
                         Name);

}  // namespace
