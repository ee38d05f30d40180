// Block processing of the drive-pedal algorithm: bypass and meters, the flags, oversampling
// set-up, knob smoothing and redesign, model switches, and blocks of unusual length.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "tests/QVLTestHelpers.h"
#include "tests/engine/pedals/DrivePedalTestSupport.h"

namespace {

using namespace drivepedaltest;

using qvltest::BitwiseEqual;

TEST(DrivePedalProcessing, BypassCopiesExactlyAndMetersThePeaks) {
  Rig rig(48000.0, 256, 7);
  rig.alg->bypass.store(true);
  Stereo in;
  in.l = Noise(300, 0.8f, 1);
  in.r = Noise(300, 0.3f, 2);
  in.l[17] = -0.95f;  // the peak is taken from the magnitude
  in.r[0] = std::numeric_limits<float>::denorm_min();
  Stereo out = rig.Block(in);
  EXPECT_TRUE(BitwiseEqual(out.l, in.l));
  EXPECT_TRUE(BitwiseEqual(out.r, in.r));
  EXPECT_EQ(rig.inMeters[0], 0.95f);
  EXPECT_EQ(rig.outMeters[0], 0.95f);
  EXPECT_EQ(rig.inMeters[1], static_cast<float>(Peak(in.r)));
  EXPECT_EQ(rig.outMeters[1], rig.inMeters[1]);
  EXPECT_EQ(rig.alg->lastInputMeters, rig.inMeters);
  EXPECT_EQ(rig.alg->lastOutputMeters, rig.outMeters);
  // No set-up ran: the raised flags wait for the next processed block.
  EXPECT_TRUE(rig.alg->paramsChanged.load());
  EXPECT_TRUE(rig.alg->setupChanged.load());
  EXPECT_FALSE(rig.alg->HasResamplers());

  // In place, too.
  Stereo inPlace = in;
  float* bufs[2] = {inPlace.l.data(), inPlace.r.data()};
  rig.alg->ProcessReplacing(bufs, bufs, rig.inMeters, rig.outMeters, 300);
  EXPECT_TRUE(BitwiseEqual(inPlace.l, in.l));

  // Processing: the meters stay 0.
  rig.alg->bypass.store(false);
  rig.Block(in);
  for (float m : {rig.inMeters[0], rig.inMeters[1], rig.outMeters[0], rig.outMeters[1]})
    EXPECT_EQ(m, 0.0f);
  EXPECT_FALSE(rig.alg->paramsChanged.load());
  EXPECT_FALSE(rig.alg->setupChanged.load());
}

struct RateCase {
  double rate;
  int L;
};

class DrivePedalOversampling : public ::testing::TestWithParam<RateCase> {};

TEST_P(DrivePedalOversampling, FactorAndHighRate) {
  const RateCase c = GetParam();
  Rig rig(48000.0, 128, 3);
  rig.SetRate(c.rate);
  Stereo none;
  rig.Block(none);  // a block of 0 frames still sets the algorithm up
  EXPECT_EQ(rig.alg->GetOversamplingFactor(), c.L);
  EXPECT_DOUBLE_EQ(rig.alg->GetHighRate(), c.L * c.rate);
  EXPECT_EQ(rig.alg->HasResamplers(), c.L > 1);

  // And it runs there: a loud block stays finite and non-silent.
  Stereo in;
  in.l = Sine(1000, 440.0, c.rate, 0.5f);
  in.r = in.l;
  Stereo out = rig.Run(in, 128);
  EXPECT_TRUE(AllFinite(out.l) && AllFinite(out.r));
  EXPECT_GT(Peak(out.l, 500), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Rates, DrivePedalOversampling,
                         ::testing::Values(RateCase{22050, 8}, RateCase{32000, 6},
                                           RateCase{44100, 4}, RateCase{48000, 4},
                                           RateCase{50000, 3}, RateCase{88200, 2},
                                           RateCase{96000, 2}, RateCase{176400, 1},
                                           RateCase{192000, 1}, RateCase{8000, 24},
                                           RateCase{11025, 16}, RateCase{44100.5, 4},
                                           RateCase{60000, 3}, RateCase{352800, 1},
                                           RateCase{384000, 1}));

TEST(DrivePedalProcessing, RateThatIsNoFinitePositiveNumberKeepsThePreviousRate) {
  Rig rig(44100.0, 64, 7);
  Stereo none;
  rig.Block(none);
  ASSERT_DOUBLE_EQ(rig.alg->GetHighRate(), 176400.0);
  for (double bad : {std::nan(""), 0.0, -48000.0, std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    rig.SetRate(bad);
    rig.Block(none);
    EXPECT_EQ(rig.alg->GetOversamplingFactor(), 4) << bad;
    EXPECT_DOUBLE_EQ(rig.alg->GetHighRate(), 176400.0) << bad;
    Stereo in;
    in.l = Noise(200, 0.5f, 3);
    in.r = in.l;
    Stereo out = rig.Block(in);
    EXPECT_TRUE(AllFinite(out.l) && AllFinite(out.r)) << bad;
    EXPECT_GT(Peak(out.l), 0.0) << bad;
  }
}

TEST(DrivePedalProcessing, ZeroFrameBlockRunsInitAndWritesNothing) {
  Rig rig(96000.0, 32, 5);
  float sentinel[2][4] = {{9, 9, 9, 9}, {9, 9, 9, 9}};
  float in[2][4] = {};
  float* ins[2] = {in[0], in[1]};
  float* outs[2] = {sentinel[0], sentinel[1]};
  rig.alg->ProcessReplacing(ins, outs, rig.inMeters, rig.outMeters, 0);
  EXPECT_EQ(rig.alg->GetModel(), 5);
  EXPECT_EQ(rig.alg->GetOversamplingFactor(), 2);
  EXPECT_FALSE(rig.alg->paramsChanged.load());
  EXPECT_FALSE(rig.alg->setupChanged.load());
  for (float m : {rig.inMeters[0], rig.inMeters[1], rig.outMeters[0], rig.outMeters[1]})
    EXPECT_EQ(m, 0.0f);
  for (auto& row : sentinel)
    for (float v : row) EXPECT_EQ(v, 9.0f);
}

// After a set-up the knobs restart from about 0: at 44100 Hz the smoother has b0 = 0.00079091
// and a1 = -0.998418, so k steps from rest reach target (1 - (1 - b0) (-a1)^(k - 1)); one frame
// at L = 4 is 2 x 4 steps.
TEST(DrivePedalProcessing, KnobsGlideUpFromNearZeroAfterARateChange) {
  Rig rig(48000.0, 256, 0);
  rig.Settle(48000.0, 256);
  const float target = rig.alg->GetKnobTarget(0);
  ASSERT_FLOAT_EQ(target, 0.425f);
  ASSERT_NEAR(rig.alg->GetSmoothedKnob(0), target, 1e-4);

  rig.SetRate(44100.0);
  Stereo one(1);
  rig.Block(one);
  const double b0 = 0.00079091, a1 = -0.998418;
  const double expected = target * (1.0 - (1.0 - b0) * std::pow(-a1, 7));
  EXPECT_NEAR(rig.alg->GetSmoothedKnob(0), expected, 1e-3 * expected);

  // Then it rises steadily towards the target.
  float previous = rig.alg->GetSmoothedKnob(0);
  for (int i = 0; i < 40; ++i) {
    Stereo block(64);
    rig.Block(block);
    const float now = rig.alg->GetSmoothedKnob(0);
    EXPECT_GE(now, previous);
    EXPECT_LE(now, target + 1e-4f);
    previous = now;
  }
  EXPECT_NEAR(previous, target, 1e-3);
}

TEST(DrivePedalProcessing, KnobChangeWithinTheThresholdCausesNoGlide) {
  // Knob filters each chain runs: model 3 tone and output; model 7 gain, bass/treble and mid
  // (its level is a plain multiplier). Stages a chain does not run are not designed.
  const struct {
    int model;
    unsigned long knobFilters;
  } cases[] = {{3, 2}, {7, 3}};
  for (const auto& c : cases) {
    const int model = c.model;
    Rig rig(48000.0, 256, model);
    rig.Settle(48000.0, 256);
    Stereo block(256);
    rig.Block(block);
    const unsigned long settled = rig.alg->GetDesignCount();
    rig.Block(block);
    EXPECT_EQ(rig.alg->GetDesignCount(), settled) << "settled knobs redesign nothing";

    // Every Init forces one redesign of each knob filter the chain runs on its first sample:
    // one design per filter, not one per sample.
    const float s = rig.alg->GetSmoothedKnob(1);
    rig.SetKnob(1, s + 5e-5);
    rig.Block(block);
    EXPECT_EQ(rig.alg->GetDesignCount(), settled + c.knobFilters) << model;
    EXPECT_NEAR(rig.alg->GetSmoothedKnob(1), s, 1e-6) << model;

    // Beyond the threshold the knob glides and its filter follows sample by sample (model 3's
    // output filter; model 7's gain filter).
    const int knob = model == 7 ? 0 : 1;
    rig.SetKnob(knob, rig.alg->GetSmoothedKnob(knob) + 0.01);
    rig.Block(block);
    EXPECT_GT(rig.alg->GetDesignCount(), settled + c.knobFilters + 200) << model;
  }
}

TEST(DrivePedalProcessing, MetalModelTrebleAdvancesBassToo) {
  // The bass knob sits just inside the threshold of a new target; only a moving treble makes it
  // take steps towards it under model 7. Under other models the tone knob (the same knob 3)
  // takes only the one forced step.
  for (int model : {7, 6}) {
    Rig rig(48000.0, 256, model);
    rig.Settle(48000.0, 256);
    const float bass = rig.alg->GetSmoothedKnob(2);
    const float bassTarget = bass + 8e-5f;
    rig.SetKnob(2, bassTarget);
    rig.SetKnob(3, 0.95);
    Stereo block(256);
    rig.Block(block);
    const float moved = std::fabs(rig.alg->GetSmoothedKnob(2) - bass);
    if (model == 7) {
      // (A single-precision smoother stalls once its step falls below half a unit in the last
      // place, about 4e-5 short of the target here.)
      EXPECT_GT(moved, 1e-5f);
      EXPECT_GT(rig.alg->GetSmoothedKnob(3), 0.5f);
    } else {
      EXPECT_LT(moved, 1e-6f);
      EXPECT_EQ(rig.alg->GetSmoothedKnob(3), -0.1f) << "knob 4 only follows under model 7";
    }
  }
}

TEST(DrivePedalProcessing, ModelSwitchClearsStatesButKeepsSmoothedKnobs) {
  for (int from : {0, 1, 7}) {
    const int to = from == 7 ? 4 : 7;
    Rig rig(48000.0, 256, from);
    rig.Settle(48000.0, 256);
    Stereo in;
    in.l = Noise(1024, 0.5f, 4);
    in.r = Noise(1024, 0.5f, 5);
    rig.Run(in, 256);
    ASSERT_FALSE(rig.alg->FilterStatesAreClear());
    float before[6];
    for (int k = 0; k < 6; ++k) before[k] = rig.alg->GetSmoothedKnob(k);

    rig.SetModel(to);
    Stereo none;
    rig.Block(none);
    EXPECT_EQ(rig.alg->GetModel(), to);
    EXPECT_TRUE(rig.alg->FilterStatesAreClear()) << from << " -> " << to;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(rig.alg->GetSmoothedKnob(k), before[k]);

    // No glide from 0 afterwards: each knob the old model followed stays at its target.
    // (Knob 4 is followed by model 7 only: switching to it starts that one from -0.1.)
    rig.Run(in, 256);
    for (int k = 0; k < 6; ++k) {
      if (k == 3 && from != 7) continue;
      EXPECT_NEAR(rig.alg->GetSmoothedKnob(k), rig.alg->GetKnobTarget(k), 2e-4) << k;
    }
  }
}

TEST(DrivePedalProcessing, StagesAModelDoesNotRunAreDesignedBeforeTheNextModelRunsThem) {
  // A pedal that spends a glide under another model (which leaves the filters it does not run
  // undesigned) and comes back sounds exactly like one that stayed. Before and after the detour
  // both hear silence, so no state remembers the detour; knob targets change on every block,
  // the model only together with them (every change forces one smoother step).
  // The metal model steps treble together with bass, other models never do: while one of the
  // two models is the metal one, bass and treble rest, and treble has settled under the metal
  // model before. The metal model itself cannot come back bitwise (its settled treble takes a
  // smoother step at every change under it, and none under the detour); that every change
  // under it designs its equalisers is counted in KnobChangeWithinTheThresholdCausesNoGlide.
  for (int model = 0; model < kNumModels - 1; ++model) {
    for (int detour = 0; detour < kNumModels; ++detour) {
      if (detour == model) continue;
      const bool toneGlides = model != 7 && detour != 7;
      Rig stayed(48000.0, 256, 7), travelled(48000.0, 256, 7);
      for (Rig* rig : {&stayed, &travelled}) {
        rig->Settle(48000.0, 256);
        rig->SetModel(model);
        rig->Settle(48000.0, 256);
      }
      const Stereo silence(256);
      Stereo in;
      in.l = Noise(256, 0.5f, 8);
      in.r = Noise(256, 0.5f, 9);
      for (int block = 0; block < 16; ++block) {
        if (block == 0) travelled.SetModel(detour);
        if (block == 6) travelled.SetModel(model);
        for (int k = 0; k < 6; ++k) {
          if ((k == 2 || k == 3) && !toneGlides) continue;
          const double target = 0.5 + 0.4 * std::sin(0.7 * block + k);
          stayed.SetKnob(k, target);
          travelled.SetKnob(k, target);
        }
        const Stereo& x = block < 8 ? silence : in;
        const Stereo a = stayed.Block(x), b = travelled.Block(x);
        ASSERT_TRUE(BitwiseEqual(a.l, b.l) && BitwiseEqual(a.r, b.r))
            << "model " << model << " after " << detour << ", block " << block;
      }
    }
  }
}

TEST(DrivePedalProcessing, BlockLongerThanTheSetUpRunsInPieces) {
  for (int model = 0; model < kNumModels; ++model) {
    Rig pieces(48000.0, 64, model), reference(48000.0, 64, model);
    pieces.Settle(48000.0, 64);
    reference.Settle(48000.0, 64);
    Stereo in;
    in.l = Noise(1000, 0.4f, 6);
    in.r = Noise(1000, 0.4f, 7);
    const Stereo longBlock = pieces.Block(in);  // 1000 frames against buffers for 64
    const Stereo chunked = reference.Run(in, 64);
    EXPECT_TRUE(BitwiseEqual(longBlock.l, chunked.l)) << model;
    EXPECT_TRUE(BitwiseEqual(longBlock.r, chunked.r)) << model;
    EXPECT_GT(Peak(longBlock.l), 0.0) << model;
  }
}

TEST(DrivePedalProcessing, ZeroBlockSizeStillProcessesEveryFrame) {
  Rig zero(96000.0, 0, 5), reference(96000.0, 128, 5);
  zero.Settle(96000.0, 128);
  reference.Settle(96000.0, 128);
  Stereo in;
  in.l = Noise(300, 0.4f, 11);
  in.r = Noise(300, 0.4f, 12);
  const Stereo a = zero.Block(in), b = reference.Block(in);
  EXPECT_TRUE(BitwiseEqual(a.l, b.l));
  EXPECT_TRUE(BitwiseEqual(a.r, b.r));
}

TEST(DrivePedalProcessing, BlockSizeChangeResizesTheWorkBuffers) {
  Rig rig(44100.0, 16, 2);
  rig.Settle(44100.0, 16);
  rig.SetBlockSize(512);
  rig.Settle(44100.0, 512);
  Stereo in;
  in.l = Noise(512, 0.3f, 8);
  in.r = in.l;
  const Stereo out = rig.Block(in);
  EXPECT_TRUE(AllFinite(out.l));
  EXPECT_TRUE(BitwiseEqual(out.l, out.r));
}

// On the decaying tail after the input stops, nothing subnormal comes out: the treble booster
// reaches the subnormal range within a fraction of a second, the overdrive after about 9 s.
TEST(DrivePedalProcessing, DecayingTailNeverComesOutSubnormal) {
  for (const auto& c : {std::pair<int, double>{0, 1.0}, std::pair<int, double>{3, 12.0}}) {
    Rig rig(48000.0, 512, c.first);
    rig.Settle(48000.0, 512);
    Stereo in;
    in.l = Noise(4096, 0.5f, 9);
    in.r = in.l;
    rig.Run(in, 512);
    Stereo silence(512), out;
    long subnormal = 0;
    double quietest = 1.0;
    for (long block = 0; block < static_cast<long>(c.second * 48000.0 / 512); ++block) {
      rig.Block(silence, out);
      for (float v : out.l) subnormal += (v != 0.0f && std::fabs(v) < FLT_MIN);
      quietest = std::min(quietest, Peak(out.l));
    }
    EXPECT_EQ(subnormal, 0) << "model " << c.first;
    EXPECT_LT(quietest, 1e-37) << "the tail reached the subnormal range, model " << c.first;
  }
}

#if defined(__SSE__)
TEST(DrivePedalProcessing, CallersFloatingPointModeIsRestored) {
  // The control bits (rounding, masks, flush-to-zero, denormals-are-zero), not the sticky
  // exception flags in the low six bits.
  auto control = [] { return _mm_getcsr() & ~0x3Fu; };
  const unsigned saved = _mm_getcsr();
  for (unsigned mode : {saved & ~0x8040u, saved | 0x8040u}) {
    _mm_setcsr(mode);
    Rig rig(48000.0, 64, 4);
    Stereo in;
    in.l = Noise(64, 0.5f, 10);
    in.r = in.l;
    rig.Block(in);
    EXPECT_EQ(control(), mode & ~0x3Fu);
    rig.alg->bypass.store(true);
    rig.Block(in);
    EXPECT_EQ(control(), mode & ~0x3Fu);
  }
  _mm_setcsr(saved);
}
#endif

}  // namespace

// The distortion chains run both channels at once; each channel must get exactly what the
// chain's one-channel samples give: while knobs glide (the channels' samples see successive
// designs), when they settle within a block, across block boundaries of odd lengths, after a
// model change and at rates with and without oversampling.
TEST(DrivePedalProcessing, BothChannelsAtOnceGiveWhatEachChannelGivesAlone) {
  struct Case {
    int model;
    double rate;
    size_t chunk;
  };
  const Case cases[] = {{1, 48000, 512}, {2, 44100, 37},  {7, 48000, 1},
                        {7, 96000, 300}, {1, 192000, 64}, {7, 250000, 129}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " at " << c.rate << " Hz");
    const size_t n = static_cast<size_t>(0.25 * c.rate);
    Stereo in;
    in.l = Noise(n, 0.8f, 1);
    in.r = Sine(n, 196.0, c.rate, 0.5f);
    Stereo outputs[2];
    for (int lanes = 0; lanes < 2; ++lanes) {
      Rig rig(c.rate, 512, c.model == 7 ? 2 : 7);  // starts on another model, then changes
      rig.alg->SetStereoLanes(lanes == 1);
      rig.Run(Stereo(256), 256);
      rig.SetModel(c.model);
      for (int knob = 0; knob < 6; ++knob) rig.SetKnob(knob, 0.2 + 0.1 * knob);
      const Stereo first = rig.Run(in, c.chunk);  // glides from the change on
      for (int knob = 0; knob < 6; ++knob) rig.SetKnob(knob, 0.9 - 0.1 * knob);
      const Stereo second = rig.Run(in, c.chunk + 3);  // glides again, then settles mid-block
      for (const Stereo* part : {&first, &second}) {
        outputs[lanes].l.insert(outputs[lanes].l.end(), part->l.begin(), part->l.end());
        outputs[lanes].r.insert(outputs[lanes].r.end(), part->r.begin(), part->r.end());
      }
    }
    EXPECT_TRUE(BitwiseEqual(outputs[1].l, outputs[0].l)) << "left";
    EXPECT_TRUE(BitwiseEqual(outputs[1].r, outputs[0].r)) << "right";
    EXPECT_GT(Peak(outputs[1].l), 0.01);
  }
}
