#include "engine/pedals/PolyphaseResampler.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/pedals/FIRlinearphase.h"

namespace {

constexpr int kTaps = PolyphaseResampler::kTapsPerPhase;

// The input sample j places before input[n]: from the block, or from the delay line (last
// samples of the previous block, newest first).
inline float Earlier(const float* input, const float* delay, long n, int j) {
  return n - j >= 0 ? input[n - j] : delay[j - n - 1];
}

// The L high-rate samples of input[n], one scalar sum per phase; `d` holds input[n] and the 4
// samples before it, newest first.
inline void UpsampleScalar(const float* coefs, int L, const float* d, int firstPhase,
                           float* out) {
  for (int i = firstPhase; i < L; ++i) {
    const float* c = coefs + i;
    float sum = 0.0f;
    for (int j = 0; j < kTaps; ++j) sum += c[j * L] * d[j];
    out[i] = sum;
  }
}

// One output of the down-sampler: newest[-k] is the delay line's entry k.
inline float DownsampleScalar(const float* coefs, int N, const float* newest) {
  float sum = 0.0f;
  for (int k = 0; k < N; ++k) sum += coefs[k] * newest[-k];
  return sum;
}

#if defined(__SSE2__)

// Inputs first to frames - 1 with the phases in lanes: 4 phases of one input per vector, the
// phases past the last multiple of 4 in scalar sums. The broadcast samples move one tap down per
// input.
void UpsampleLanes(const float* coefs, int L, const float* input, const float* delay,
                   long first, long frames, float* output) {
  float d[kTaps];
  for (int j = 1; j < kTaps; ++j) d[j] = Earlier(input, delay, first, j);
  __m128 b1 = _mm_set1_ps(d[1]), b2 = _mm_set1_ps(d[2]), b3 = _mm_set1_ps(d[3]),
         b4 = _mm_set1_ps(d[4]);
  const int vectorPhases = L & ~3;
  for (long n = first; n < frames; ++n) {
    d[0] = input[n];
    const __m128 b0 = _mm_set1_ps(d[0]);
    float* out = output + n * L;
    for (int i = 0; i < vectorPhases; i += 4) {
      const float* c = coefs + i;
      __m128 sum = _mm_setzero_ps();
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(c), b0));
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(c + L), b1));
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(c + 2 * L), b2));
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(c + 3 * L), b3));
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(c + 4 * L), b4));
      _mm_storeu_ps(out + i, sum);
    }
    if (vectorPhases < L) UpsampleScalar(coefs, L, d, vectorPhases, out);
    b4 = b3;
    b3 = b2;
    b2 = b1;
    b1 = b0;
    for (int j = kTaps - 1; j > 0; --j) d[j] = d[j - 1];
  }
}

// L = 2: two inputs per vector, lanes (n, phase 0), (n, 1), (n + 1, 0), (n + 1, 1). Tap j reads
// v[j] = {x[n - j], x[n - j], x[n + 1 - j], x[n + 1 - j]}, which is v[j - 2] of the pair before.
// Returns the inputs done (the even count).
long UpsamplePairs(const float* coefs, const float* input, const float* delay, long frames,
                   float* output) {
  __m128 c[kTaps];
  for (int j = 0; j < kTaps; ++j)
    c[j] = _mm_setr_ps(coefs[2 * j], coefs[2 * j + 1], coefs[2 * j], coefs[2 * j + 1]);
  // v0, v1, v2 of the pair before the first: x[-2], x[-1]; x[-3], x[-2]; x[-4], x[-3].
  const float x1 = delay[0], x2 = delay[1], x3 = delay[2], x4 = delay[3];
  __m128 v0 = _mm_setr_ps(x2, x2, x1, x1);
  __m128 v1 = _mm_setr_ps(x3, x3, x2, x2);
  __m128 v2 = _mm_setr_ps(x4, x4, x3, x3);
  const long pairs = frames & ~1L;
  for (long n = 0; n < pairs; n += 2) {
    const __m128 pair =
        _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(input + n)));
    const __m128 next0 = _mm_unpacklo_ps(pair, pair);
    const __m128 v4 = v2, v3 = v1;
    v2 = v0;
    v1 = _mm_shuffle_ps(v0, next0, _MM_SHUFFLE(1, 0, 3, 2));
    v0 = next0;
    __m128 sum = _mm_setzero_ps();
    sum = _mm_add_ps(sum, _mm_mul_ps(c[0], v0));
    sum = _mm_add_ps(sum, _mm_mul_ps(c[1], v1));
    sum = _mm_add_ps(sum, _mm_mul_ps(c[2], v2));
    sum = _mm_add_ps(sum, _mm_mul_ps(c[3], v3));
    sum = _mm_add_ps(sum, _mm_mul_ps(c[4], v4));
    _mm_storeu_ps(output + 2 * n, sum);
  }
  return pairs;
}

// Columns 0 to columns - 1 of every phase row from the high-rate samples starting at `from`
// (column c, phase r: from[c L + r]); columns is a multiple of 4.
void SplitPhases(const float* from, int L, int columns, float* phases) {
  constexpr int S = PolyphaseResampler::kPhaseStride;
  if (L % 4 == 0) {
    // 4 x 4 blocks: 4 consecutive columns of 4 consecutive phases, transposed.
    for (int c = 0; c < columns; c += 4) {
      const float* src = from + static_cast<long>(c) * L;
      for (int r = 0; r < L; r += 4) {
        __m128 q0 = _mm_loadu_ps(src + r), q1 = _mm_loadu_ps(src + L + r),
               q2 = _mm_loadu_ps(src + 2 * L + r), q3 = _mm_loadu_ps(src + 3 * L + r);
        _MM_TRANSPOSE4_PS(q0, q1, q2, q3);
        float* dst = phases + r * S + c;
        _mm_storeu_ps(dst, q0);
        _mm_storeu_ps(dst + S, q1);
        _mm_storeu_ps(dst + 2 * S, q2);
        _mm_storeu_ps(dst + 3 * S, q3);
      }
    }
  } else if (L == 2) {
    for (int c = 0; c < columns; c += 4) {
      const __m128 a = _mm_loadu_ps(from + 2 * c), b = _mm_loadu_ps(from + 2 * c + 4);
      _mm_storeu_ps(phases + c, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
      _mm_storeu_ps(phases + S + c, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
  } else {
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < L; ++r) phases[r * S + c] = from[static_cast<long>(c) * L + r];
  }
}

// G x 4 consecutive outputs from the phase rows, starting at output column `column`: tap
// k = a L + b of the output in column m reads phase L - 1 - b in column m + 4 - a, so each tap
// is one broadcast coefficient times contiguous samples. The taps run in the scalar order.
template <int G>
inline void DownsampleLanes(const float* coefs, int L, const float* phases, int column,
                            float* out) {
  constexpr int S = PolyphaseResampler::kPhaseStride;
  __m128 sum[G];
  for (int g = 0; g < G; ++g) sum[g] = _mm_setzero_ps();
  for (int a = 0; a < kTaps; ++a) {
    const float* c = coefs + a * L;
    const float* row = phases + (L - 1) * S + column + (kTaps - 1 - a);
    for (int b = 0; b < L; ++b, row -= S) {
      const __m128 cb = _mm_set1_ps(c[b]);
      for (int g = 0; g < G; ++g)
        sum[g] = _mm_add_ps(sum[g], _mm_mul_ps(cb, _mm_loadu_ps(row + 4 * g)));
    }
  }
  for (int g = 0; g < G; ++g) _mm_storeu_ps(out + 4 * g, sum[g]);
}

#endif  // __SSE2__

}  // namespace

PolyphaseResampler::PolyphaseResampler(int factor)
    : L(factor),
      N(kTapsPerPhase * factor),
      upDelay{},
      downDelay(static_cast<size_t>(N - L), 0.0f),
      upCoefs(static_cast<size_t>(N)),
      downCoefs(static_cast<size_t>(N)),
      phases(static_cast<size_t>(factor) * kPhaseStride, 0.0f) {
  // The same low-pass serves both directions: cut-off at the base rate's Nyquist frequency.
  const FIRlinearphase designer(N, 1.0 / factor);
  designer.getCoeffs(downCoefs.data());
  upCoefs = downCoefs;
  for (float& c : upCoefs) c *= static_cast<float>(L);
}

PolyphaseResampler::~PolyphaseResampler() = default;

void PolyphaseResampler::Upsample(const float* input, float* output, long frames) {
  const float* coefs = upCoefs.data();
  long done = 0;
#if defined(__SSE2__)
  if (L == 2) done = UpsamplePairs(coefs, input, upDelay, frames, output);
  UpsampleLanes(coefs, L, input, upDelay, done, frames, output);
  done = frames;
#endif
  // Phase i of the zero-stuffed signal sees the taps i, i + L, i + 2L, ...
  for (long n = done; n < frames; ++n) {
    float d[kTapsPerPhase];
    for (int j = 0; j < kTapsPerPhase; ++j) d[j] = Earlier(input, upDelay, n, j);
    UpsampleScalar(coefs, L, d, 0, output + n * L);
  }
  // The delay line: the last 5 inputs, newest first (entry j moves to j + frames).
  for (int j = kTapsPerPhase - 1; j >= 0; --j) upDelay[j] = Earlier(input, upDelay, frames - 1, j);
}

void PolyphaseResampler::Downsample(float* highRate, float* output, long frames) {
  const int history = HistoryLength();
  std::copy(downDelay.begin(), downDelay.end(), highRate - history);
  const float* coefs = downCoefs.data();
  long done = 0;
#if defined(__SSE2__)
  // Pieces of up to kChunk outputs, a multiple of 4: split into phases (with the 4 samples of
  // each phase before the piece, from the history area at first), then 16 or 4 outputs at once.
  const long vectorFrames = frames & ~3L;
  for (long m0 = 0; m0 < vectorFrames; m0 += kChunk) {
    const int count = static_cast<int>(std::min<long>(kChunk, vectorFrames - m0));
    SplitPhases(highRate + (m0 - (kTapsPerPhase - 1)) * L, L, count + kTapsPerPhase - 1,
                phases.data());
    float* out = output + m0;
    int m = 0;
    for (; m + 16 <= count; m += 16) DownsampleLanes<4>(coefs, L, phases.data(), m, out + m);
    for (; m < count; m += 4) DownsampleLanes<1>(coefs, L, phases.data(), m, out + m);
  }
  done = vectorFrames;
#endif
  for (long m = done; m < frames; ++m)
    output[m] = DownsampleScalar(coefs, N, highRate + m * L + (L - 1));
  const float* end = highRate + frames * L;
  std::copy(end - history, end, downDelay.begin());
}

void PolyphaseResampler::Clear() {
  std::fill(std::begin(upDelay), std::end(upDelay), 0.0f);
  std::fill(downDelay.begin(), downDelay.end(), 0.0f);
}
