// The eight pedal model chains: per sample, knob smoothing first, then the model's filter stages
// around the diode limiter, each stage in its own precision.
#include <cstdint>
#include <cstring>

#include "engine/pedals/CQVLDrivePedalsSimulationDSP.h"
#include "engine/pedals/CQVLFQDiodeLimiterSimulation.h"
#include "engine/pedals/QVLStereoStages.h"

namespace {

// Runs the first kRun orders of a stage in the compute precision C; states are stored back in the
// stage's own precision T (a float stage run in double keeps float states).
template <int kRun, typename C, typename T, int kHeld>
inline C RunStage(QVLFilterStage<T, kHeld>& stage, C u, long channel) {
  static_assert(kRun >= 1 && kRun <= kHeld, "a chain runs at most the orders a stage holds");
  T* s = stage.s[channel];
  const C v = static_cast<C>(stage.gain) * u;
  const C y = v + static_cast<C>(s[0]);
  for (int k = 0; k < kRun - 1; ++k)
    s[k] = static_cast<T>(static_cast<C>(stage.c[k]) * v - static_cast<C>(stage.a[k]) * y +
                          static_cast<C>(s[k + 1]));
  s[kRun - 1] = static_cast<T>(static_cast<C>(stage.c[kRun - 1]) * v -
                               static_cast<C>(stage.a[kRun - 1]) * y);
  return y;
}

// Zero and subnormal floats (all exponent bits clear) become exactly 0.
inline float FlushSubnormal(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return (bits & 0x7f800000u) == 0 ? 0.0f : x;
}

// The input stage, single precision, with its scaled input and its output flushed to zero when
// subnormal, so that a decaying tail never enters the chain as subnormal numbers.
template <int kRun>
inline float RunInputStage(QVLFilterStage<float, 3>& stage, float u, long channel) {
  static_assert(kRun >= 1 && kRun <= 3, "the input stage holds three orders");
  float* s = stage.s[channel];
  const float v = FlushSubnormal(stage.gain * u);
  const float y = FlushSubnormal(v + s[0]);
  for (int k = 0; k < kRun - 1; ++k) s[k] = stage.c[k] * v - stage.a[k] * y + s[k + 1];
  s[kRun - 1] = stage.c[kRun - 1] * v - stage.a[kRun - 1] * y;
  return y;
}

}  // namespace

// One sample of each chain: knob smoothing first (it may redesign stages before this sample
// runs through them), then the chain's stages in order. Each chain calls its limiter routine
// directly: the model table gives the distortion chains a limiter of type 2, the overdrive
// chains one of type 0 or 1.

// Model 0: the input network alone, scaled by 0.3.
inline float CQVLDrivePedalsSimulationDSP::SampleKVBooster(float x, long channel) {
  CQVLDrivePedalsSimulationDSP::SlowInit();
  const float y = RunInputStage<3>(inputFilter, x, channel);
  return static_cast<float>(static_cast<double>(y) * 0.3);
}

// Model 1: input network, first-order gain stage, limiter, level, DC blocker.
inline float CQVLDrivePedalsSimulationDSP::SampleMXR(float x, long channel) {
  CQVLDrivePedalsSimulationDSP::SlowInit();
  const float in = RunInputStage<2>(inputFilter, x, channel);
  const float gained = RunStage<1>(gainFilter, in, channel);
  const double clipped = limiter->ProcessDist(gained, channel);
  const double level = RunStage<1>(outputFilter, clipped, channel);
  return static_cast<float>(dcBlocking ? RunStage<1>(dcBlocker, level, channel) : level);
}

// Model 2: input network, third-order gain stage, limiter, filter, volume.
inline float CQVLDrivePedalsSimulationDSP::SampleProCoRat(float x, long channel) {
  CQVLDrivePedalsSimulationDSP::SlowInit();
  const float in = RunInputStage<3>(inputFilter, x, channel);
  const float gained = RunStage<3>(gainFilter, in, channel);
  const float clipped = static_cast<float>(limiter->ProcessDist(gained, channel));
  const float toned = RunStage<3>(toneFilter, clipped, channel);
  return static_cast<float>(RunStage<1>(outputFilter, static_cast<double>(toned), channel));
}

// Model 3: input network, limiter (the gain knob is its potentiometer), tone, first-order level.
inline float CQVLDrivePedalsSimulationDSP::SampleOD1(float x, long channel) {
  CQVLDrivePedalsSimulationDSP::SlowInit();
  const float in = RunInputStage<2>(inputFilter, x, channel);
  const float clipped = static_cast<float>(limiter->ProcessOverdrive(in, channel));
  const float toned = RunStage<3>(toneFilter, clipped, channel);
  return static_cast<float>(RunStage<1>(outputFilter, static_cast<double>(toned), channel));
}

// Models 4, 5 and 6 share one chain; their designs and limiter circuits differ.
inline float CQVLDrivePedalsSimulationDSP::SampleSD1(float x, long channel) {
  CQVLDrivePedalsSimulationDSP::SlowInit();
  const float in = RunInputStage<2>(inputFilter, x, channel);
  const float clipped = static_cast<float>(limiter->ProcessOverdrive(in, channel));
  const float toned = RunStage<3>(toneFilter, clipped, channel);
  return static_cast<float>(RunStage<3>(outputFilter, static_cast<double>(toned), channel));
}

// Model 7: input network, mid boost, gain stage in double precision, limiter, the two fixed
// filters after it, bass/treble and mid equalisers, then the level knob as a plain multiplier.
inline float CQVLDrivePedalsSimulationDSP::SampleMetalZone(float x, long channel) {
  CQVLDrivePedalsSimulationDSP::SlowInit();
  const float in = RunInputStage<3>(inputFilter, x, channel);
  const double boosted = RunStage<3>(op1Filter, static_cast<double>(in), channel);
  const double gained = RunStage<3>(gainFilterDouble, boosted, channel);
  const double clipped = limiter->ProcessDist(gained, channel);
  const double post = RunStage<2>(postDistFilter, clipped, channel);
  const double shaped = RunStage<5>(op3Filter, post, channel);
  const double eq = RunStage<3>(btFilter, shaped, channel);
  const float mid = static_cast<float>(RunStage<4>(midFilter, eq, channel));
  return mid * knobs[1].smoothed;
}

// Both channels sample by sample, channel 0 first: each channel's knob values then follow one
// continuous glide (running one channel's whole block before the other's would make each
// channel's knobs jump by a block's worth of smoother steps at every block boundary).
template <float (CQVLDrivePedalsSimulationDSP::*kSample)(float, long)>
void CQVLDrivePedalsSimulationDSP::RunStereo(const float* input0, const float* input1,
                                             float* output0, float* output1, long sampleCount) {
  for (long n = 0; n < sampleCount; ++n) {
    const float x0 = input0[n];
    const float x1 = input1[n];
    output0[n] = (this->*kSample)(x0, 0);
    output1[n] = (this->*kSample)(x1, 1);
  }
}

#if defined(QVL_HAVE_STEREO_STAGES)
// The distortion chains over both channels at once: the stages of their Sample functions with
// both channels in the lanes of one register (QVLStereoStages). While a knob glides, each
// channel's sample smooths the knobs first, as the Sample functions do (channel 0 then channel
// 1): the designs after the first call go into channel 0's lane, those after the second into
// channel 1's. Once the knobs have settled nothing can move before the block ends, and one design
// serves both lanes.
namespace {
using QVLStereoStages::DistortionLimiter;
using QVLStereoStages::DoubleStage;
using QVLStereoStages::FloatStage;
using QVLStereoStages::Lane0;
using QVLStereoStages::Lane1;
using QVLStereoStages::Narrow;
using QVLStereoStages::PairOf;
using QVLStereoStages::Widen;
}  // namespace

// Runs samples of a chain's lanes: `glide(lanes)` smooths the knobs of one sample for both
// channels and sets the lanes' gliding designs, `settle(lanes)` sets the settled designs, and
// `lanes.Step` runs one sample of both channels.
template <typename Lanes, typename Glide, typename Settle>
void CQVLDrivePedalsSimulationDSP::RunLanes(Lanes& lanes, Glide glide, Settle settle,
                                            const float* input0, const float* input1,
                                            float* output0, float* output1, long sampleCount) {
  long n = 0;
  for (; n < sampleCount && !knobsSettled; ++n) {
    const __m128 x = PairOf(input0[n], input1[n]);
    glide(lanes);
    const __m128 y = lanes.Step(x);
    output0[n] = Lane0(y);
    output1[n] = Lane1(y);
  }
  if (n == sampleCount) return;
  settle(lanes);
  for (; n < sampleCount; ++n) {
    const __m128 x = PairOf(input0[n], input1[n]);
    const __m128 y = lanes.Step(x);
    output0[n] = Lane0(y);
    output1[n] = Lane1(y);
  }
}

namespace {

// Model 1: input network, first-order gain stage, limiter, level, DC blocker.
struct MXRLanes {
  FloatStage<2, 3, true> in;
  FloatStage<1, 3, false> gain;
  DistortionLimiter clip;
  DoubleStage<1, double, 3> level;
  DoubleStage<1, double, 1> block;
  bool blocking;
  __m128 Step(__m128 x) {
    const __m128d leveled = level.Run(clip.Run(Widen(gain.Run(in.Run(x)))));
    return Narrow(blocking ? block.Run(leveled) : leveled);
  }
  void StoreStates() const {
    in.StoreStates();
    gain.StoreStates();
    clip.StoreStates();
    level.StoreStates();
    if (blocking) block.StoreStates();
  }
};

// Model 2: input network, third-order gain stage, limiter, filter, volume.
struct ProCoRatLanes {
  FloatStage<3, 3, true> in;
  FloatStage<3, 3, false> gain;
  DistortionLimiter clip;
  FloatStage<3, 3, false> tone;
  DoubleStage<1, double, 3> volume;
  __m128 Step(__m128 x) {
    const __m128 clipped = Narrow(clip.Run(Widen(gain.Run(in.Run(x)))));
    return Narrow(volume.Run(Widen(tone.Run(clipped))));
  }
  void StoreStates() const {
    in.StoreStates();
    gain.StoreStates();
    clip.StoreStates();
    tone.StoreStates();
    volume.StoreStates();
  }
};

// Model 7: input network, mid boost, gain stage in double precision, limiter, the two fixed
// filters after it, bass/treble and mid equalisers, then the level knob as a plain multiplier.
struct MetalZoneLanes {
  FloatStage<3, 3, true> in;
  DoubleStage<3, double, 3> boost;
  DoubleStage<3, float, 3> gain;
  DistortionLimiter clip;
  DoubleStage<2, double, 2> post;
  DoubleStage<5, double, 5> shape;
  DoubleStage<3, double, 3> bassTreble;
  DoubleStage<4, double, 4> mid;
  __m128 level;
  __m128 Step(__m128 x) {
    const __m128d clipped = clip.Run(gain.Run(boost.Run(Widen(in.Run(x)))));
    return _mm_mul_ps(Narrow(mid.Run(bassTreble.Run(shape.Run(post.Run(clipped))))), level);
  }
  void StoreStates() const {
    in.StoreStates();
    boost.StoreStates();
    gain.StoreStates();
    clip.StoreStates();
    post.StoreStates();
    shape.StoreStates();
    bassTreble.StoreStates();
    mid.StoreStates();
  }
};

}  // namespace

void CQVLDrivePedalsSimulationDSP::RunStereoMXR(const float* input0, const float* input1,
                                                float* output0, float* output1,
                                                long sampleCount) {
  MXRLanes lanes{decltype(MXRLanes::in)(inputFilter), decltype(MXRLanes::gain)(gainFilter),
                 DistortionLimiter(*limiter), decltype(MXRLanes::level)(outputFilter),
                 decltype(MXRLanes::block)(dcBlocker), dcBlocking};
  RunLanes(
      lanes,
      [this](MXRLanes& l) {
        CQVLDrivePedalsSimulationDSP::SlowInit();
        l.gain.TakeLane<0>(gainFilter);
        l.level.TakeLane<0>(outputFilter);
        CQVLDrivePedalsSimulationDSP::SlowInit();
        l.gain.TakeLane<1>(gainFilter);
        l.level.TakeLane<1>(outputFilter);
      },
      [this](MXRLanes& l) {
        l.gain.SetCoefficients(gainFilter);
        l.level.SetCoefficients(outputFilter);
      },
      input0, input1, output0, output1, sampleCount);
  lanes.StoreStates();
}

void CQVLDrivePedalsSimulationDSP::RunStereoProCoRat(const float* input0, const float* input1,
                                                     float* output0, float* output1,
                                                     long sampleCount) {
  using L = ProCoRatLanes;
  L lanes{decltype(L::in)(inputFilter), decltype(L::gain)(gainFilter),
          DistortionLimiter(*limiter), decltype(L::tone)(toneFilter),
          decltype(L::volume)(outputFilter)};
  RunLanes(
      lanes,
      [this](ProCoRatLanes& l) {
        CQVLDrivePedalsSimulationDSP::SlowInit();
        l.gain.TakeLane<0>(gainFilter);
        l.tone.TakeLane<0>(toneFilter);
        l.volume.TakeLane<0>(outputFilter);
        CQVLDrivePedalsSimulationDSP::SlowInit();
        l.gain.TakeLane<1>(gainFilter);
        l.tone.TakeLane<1>(toneFilter);
        l.volume.TakeLane<1>(outputFilter);
      },
      [this](ProCoRatLanes& l) {
        l.gain.SetCoefficients(gainFilter);
        l.tone.SetCoefficients(toneFilter);
        l.volume.SetCoefficients(outputFilter);
      },
      input0, input1, output0, output1, sampleCount);
  lanes.StoreStates();
}

void CQVLDrivePedalsSimulationDSP::RunStereoMetalZone(const float* input0, const float* input1,
                                                      float* output0, float* output1,
                                                      long sampleCount) {
  using L = MetalZoneLanes;
  L lanes{decltype(L::in)(inputFilter),
          decltype(L::boost)(op1Filter),
          decltype(L::gain)(gainFilterDouble),
          DistortionLimiter(*limiter),
          decltype(L::post)(postDistFilter),
          decltype(L::shape)(op3Filter),
          decltype(L::bassTreble)(btFilter),
          decltype(L::mid)(midFilter),
          _mm_set1_ps(knobs[1].smoothed)};
  RunLanes(
      lanes,
      [this](MetalZoneLanes& l) {
        CQVLDrivePedalsSimulationDSP::SlowInit();
        l.gain.TakeLane<0>(gainFilterDouble);
        l.bassTreble.TakeLane<0>(btFilter);
        l.mid.TakeLane<0>(midFilter);
        const float level0 = knobs[1].smoothed;
        CQVLDrivePedalsSimulationDSP::SlowInit();
        l.gain.TakeLane<1>(gainFilterDouble);
        l.bassTreble.TakeLane<1>(btFilter);
        l.mid.TakeLane<1>(midFilter);
        l.level = PairOf(level0, knobs[1].smoothed);
      },
      [this](MetalZoneLanes& l) {
        l.gain.SetCoefficients(gainFilterDouble);
        l.bassTreble.SetCoefficients(btFilter);
        l.mid.SetCoefficients(midFilter);
        l.level = _mm_set1_ps(knobs[1].smoothed);
      },
      input0, input1, output0, output1, sampleCount);
  lanes.StoreStates();
}
#else
void CQVLDrivePedalsSimulationDSP::RunStereoMXR(const float* input0, const float* input1,
                                                float* output0, float* output1,
                                                long sampleCount) {
  RunStereo<&CQVLDrivePedalsSimulationDSP::SampleMXR>(input0, input1, output0, output1,
                                                      sampleCount);
}
void CQVLDrivePedalsSimulationDSP::RunStereoProCoRat(const float* input0, const float* input1,
                                                     float* output0, float* output1,
                                                     long sampleCount) {
  RunStereo<&CQVLDrivePedalsSimulationDSP::SampleProCoRat>(input0, input1, output0, output1,
                                                           sampleCount);
}
void CQVLDrivePedalsSimulationDSP::RunStereoMetalZone(const float* input0, const float* input1,
                                                      float* output0, float* output1,
                                                      long sampleCount) {
  RunStereo<&CQVLDrivePedalsSimulationDSP::SampleMetalZone>(input0, input1, output0, output1,
                                                            sampleCount);
}
#endif

// One channel alone, each sample read before it is written.
#define QVL_CHAIN_OPERATION(Name)                                                            \
  void CQVLDrivePedalsSimulationDSP::Process##Name(float* input, float* output,              \
                                                   long sampleCount, long channel) {         \
    for (long n = 0; n < sampleCount; ++n) output[n] = Sample##Name(input[n], channel);      \
  }
QVL_CHAIN_OPERATION(KVBooster)
QVL_CHAIN_OPERATION(MXR)
QVL_CHAIN_OPERATION(ProCoRat)
QVL_CHAIN_OPERATION(OD1)
QVL_CHAIN_OPERATION(SD1)
QVL_CHAIN_OPERATION(MetalZone)
#undef QVL_CHAIN_OPERATION

void CQVLDrivePedalsSimulationDSP::ProcessTS9(float* input, float* output, long sampleCount,
                                              long channel) {
  ProcessSD1(input, output, sampleCount, channel);
}

void CQVLDrivePedalsSimulationDSP::ProcessTS808(float* input, float* output, long sampleCount,
                                                long channel) {
  ProcessSD1(input, output, sampleCount, channel);
}

void CQVLDrivePedalsSimulationDSP::SelectChain(int forModel) {
  using Self = CQVLDrivePedalsSimulationDSP;
  using QVLPedalModels::EQVLChain;
  // The stereo form of each chain of the model table, in the order of EQVLChain.
  static constexpr StereoChainOperation kStereoChains[] = {
      &Self::RunStereo<&Self::SampleKVBooster>, &Self::RunStereoMXR,
      &Self::RunStereoProCoRat,                 &Self::RunStereo<&Self::SampleOD1>,
      &Self::RunStereo<&Self::SampleSD1>,       &Self::RunStereoMetalZone};
  // The same chains channel by channel (SetStereoLanes(false)).
  static constexpr StereoChainOperation kChannelByChannel[] = {
      &Self::RunStereo<&Self::SampleKVBooster>, &Self::RunStereo<&Self::SampleMXR>,
      &Self::RunStereo<&Self::SampleProCoRat>,  &Self::RunStereo<&Self::SampleOD1>,
      &Self::RunStereo<&Self::SampleSD1>,       &Self::RunStereo<&Self::SampleMetalZone>};
  static_assert(sizeof(kStereoChains) / sizeof(kStereoChains[0]) ==
                        static_cast<size_t>(EQVLChain::kCount) &&
                    sizeof(kChannelByChannel) == sizeof(kStereoChains),
                "one stereo chain per chain of the model table");
  pedalIndex = QVLPedalModels::QVLPedalModelIndex(forModel);
  pedal = &QVLPedalModels::kQVLPedalModels[pedalIndex];
  stereoChain = (stereoLanes ? kStereoChains : kChannelByChannel)[static_cast<int>(pedal->chain)];
}
