// Polyphase up- and down-sampler by an integer factor L for one channel, around the oversampled
// model chains. Both directions use a linear-phase FIR low-pass of 5 taps per phase
// (N = 5 x L) with its cut-off at the base rate's Nyquist frequency; the up-sampling copy is
// scaled by L so that the zero-stuffed signal keeps its level.
//
// Both directions compute several outputs at once in the lanes of SSE2 vectors; each lane does
// exactly the scalar sequence of multiplies and adds of its output, in the same order, so the
// results are bit for bit those of the plain loops.
//
// Threads: built and destroyed where the algorithm sets itself up (the audio thread inside
// Init(true), or never while processing); Upsample, Downsample and Clear run on the audio thread
// and allocate nothing.
#pragma once

#include <vector>

struct PolyphaseResampler {
  static constexpr int kTapsPerPhase = 5;

  // L must be at least 2.
  explicit PolyphaseResampler(int factor);
  ~PolyphaseResampler();
  PolyphaseResampler(const PolyphaseResampler&) = delete;
  PolyphaseResampler& operator=(const PolyphaseResampler&) = delete;

  // Writes frames x L high-rate samples for frames input samples.
  void Upsample(const float* input, float* output, long frames);
  // Reads frames x L high-rate samples from `highRate` and writes frames output samples.
  // `highRate` must be preceded by HistoryLength() writable samples (the buffer's history area),
  // which the call fills with the delay line, so that every output is one contiguous dot product.
  void Downsample(float* highRate, float* output, long frames);
  // Zeroes both delay lines.
  void Clear();
  // High-rate samples that one output needs from before its group of L: N - L.
  int HistoryLength() const { return N - L; }

  // Outputs per piece in which Downsample splits its input into phases.
  static constexpr int kChunk = 64;
  // Columns per phase in `phases`: the 4 earlier samples of the phase, then one per output.
  static constexpr int kPhaseStride = kTapsPerPhase - 1 + kChunk;

  int L;
  int N;                           // filter length, 5 x L
  float upDelay[kTapsPerPhase];    // last 5 input samples, newest first
  std::vector<float> downDelay;    // last N - L high-rate samples, oldest first
  std::vector<float> upCoefs;      // the designer's coefficients times L
  std::vector<float> downCoefs;    // the designer's coefficients
  // Downsample's scratch: one piece of the high-rate signal split into its L phases, phase r in
  // row r (kPhaseStride floats per row), column c holding x[L (m + c - 4) + r] for the piece's
  // first output m.
  std::vector<float> phases;
};
