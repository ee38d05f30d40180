// The resampler computes several outputs at once in vector lanes; every output must stay bit for
// bit what the plain loops below compute (one sum per output, taps in order), for every factor
// and block length, with the delay lines carried from block to block and through Clear().
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "engine/pedals/PolyphaseResampler.h"

namespace {

constexpr int kTaps = PolyphaseResampler::kTapsPerPhase;

// The plain loops, with delay lines of their own and the resampler's coefficients.
struct ScalarResampler {
  explicit ScalarResampler(const PolyphaseResampler& r)
      : L(r.L), N(r.N), up(r.upCoefs), down(r.downCoefs), downDelay(N - L, 0.0f) {}

  void Upsample(const float* input, float* out, long frames) {
    for (long n = 0; n < frames; ++n) {
      for (int j = kTaps - 1; j > 0; --j) upDelay[j] = upDelay[j - 1];
      upDelay[0] = input[n];
      for (int i = 0; i < L; ++i) {
        float sum = 0.0f;
        for (int j = 0; j < kTaps; ++j) sum += up[j * L + i] * upDelay[j];
        *out++ = sum;
      }
    }
  }

  void Downsample(float* highRate, float* output, long frames) {
    std::copy(downDelay.begin(), downDelay.end(), highRate - (N - L));
    for (long m = 0; m < frames; ++m) {
      const float* newest = highRate + m * L + (L - 1);
      float sum = 0.0f;
      for (int k = 0; k < N; ++k) sum += down[k] * newest[-k];
      output[m] = sum;
    }
    std::copy(highRate + frames * L - (N - L), highRate + frames * L, downDelay.begin());
  }

  void Clear() {
    std::fill(std::begin(upDelay), std::end(upDelay), 0.0f);
    std::fill(downDelay.begin(), downDelay.end(), 0.0f);
  }

  int L, N;
  std::vector<float> up, down;
  float upDelay[kTaps] = {};
  std::vector<float> downDelay;
};

// Index of the first sample whose bits differ, or -1.
long FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    uint32_t x, y;
    std::memcpy(&x, &a[i], sizeof x);
    std::memcpy(&y, &b[i], sizeof y);
    if (x != y) return static_cast<long>(i);
  }
  return -1;
}

TEST(PolyphaseResampler, MatchesPlainLoopsBitForBitAcrossBlocks) {
  // 0 marks a Clear() of both. The lengths leave every remainder of the lanes and of the pieces
  // of 64 outputs.
  const long blocks[] = {1, 2, 3, 5, 64, 1000, 0, 3, 67, 1, 1000, 2, 5};
  std::mt19937 rng(20250301u);
  std::uniform_real_distribution<float> dist(-1.5f, 1.5f);
  for (int L : {2, 3, 4, 5, 6, 7, 8, 12, 192}) {
    SCOPED_TRACE(::testing::Message() << "L = " << L);
    PolyphaseResampler fast(L);
    ScalarResampler plain(fast);
    const long history = fast.HistoryLength();
    for (size_t b = 0; b < std::size(blocks); ++b) {
      SCOPED_TRACE(::testing::Message() << "block " << b);
      const long frames = blocks[b];
      if (frames == 0) {
        fast.Clear();
        plain.Clear();
        continue;
      }
      std::vector<float> input(frames);
      for (float& x : input) x = dist(rng);
      std::vector<float> upFast(frames * L), upPlain(frames * L, 1.0f);
      fast.Upsample(input.data(), upFast.data(), frames);
      plain.Upsample(input.data(), upPlain.data(), frames);
      EXPECT_EQ(FirstDifference(upFast, upPlain), -1);

      // The high-rate signal behind the history area, which each call fills itself.
      std::vector<float> highFast(history + frames * L, 9.0f);
      for (long i = history; i < history + frames * L; ++i) highFast[i] = dist(rng);
      std::vector<float> highPlain = highFast;
      std::vector<float> downFast(frames), downPlain(frames, 1.0f);
      fast.Downsample(highFast.data() + history, downFast.data(), frames);
      plain.Downsample(highPlain.data() + history, downPlain.data(), frames);
      EXPECT_EQ(FirstDifference(downFast, downPlain), -1);
      EXPECT_EQ(FirstDifference(highFast, highPlain), -1);
    }
  }
}

}  // namespace
