#include "engine/pedals/PolyphaseResampler.h"

#include <algorithm>

#include "engine/pedals/FIRlinearphase.h"

PolyphaseResampler::PolyphaseResampler(int factor)
    : L(factor),
      N(kTapsPerPhase * factor),
      upDelay{},
      downDelay(static_cast<size_t>(N - L), 0.0f),
      upCoefs(static_cast<size_t>(N)),
      downCoefs(static_cast<size_t>(N)) {
  // The same low-pass serves both directions: cut-off at the base rate's Nyquist frequency.
  const FIRlinearphase designer(N, 1.0 / factor);
  designer.getCoeffs(downCoefs.data());
  upCoefs = downCoefs;
  for (float& c : upCoefs) c *= static_cast<float>(L);
}

PolyphaseResampler::~PolyphaseResampler() = default;

void PolyphaseResampler::Upsample(const float* input, float* output, long frames) {
  float* out = output;
  for (long n = 0; n < frames; ++n) {
    for (int j = kTapsPerPhase - 1; j > 0; --j) upDelay[j] = upDelay[j - 1];
    upDelay[0] = input[n];
    // Phase i of the zero-stuffed signal sees the taps i, i + L, i + 2L, ...
    for (int i = 0; i < L; ++i) {
      const float* c = upCoefs.data() + i;
      float sum = 0.0f;
      for (int j = 0; j < kTapsPerPhase; ++j) sum += c[j * L] * upDelay[j];
      *out++ = sum;
    }
  }
}

void PolyphaseResampler::Downsample(float* highRate, float* output, long frames) {
  const int history = HistoryLength();
  std::copy(downDelay.begin(), downDelay.end(), highRate - history);
  const float* coefs = downCoefs.data();
  for (long m = 0; m < frames; ++m) {
    // newest[-k] is the delay line's entry k for this output: the group's last sample first.
    const float* newest = highRate + m * L + (L - 1);
    float sum = 0.0f;
    for (int k = 0; k < N; ++k) sum += coefs[k] * newest[-k];
    output[m] = sum;
  }
  const float* end = highRate + frames * L;
  std::copy(end - history, end, downDelay.begin());
}

void PolyphaseResampler::Clear() {
  std::fill(std::begin(upDelay), std::end(upDelay), 0.0f);
  std::fill(downDelay.begin(), downDelay.end(), 0.0f);
}
