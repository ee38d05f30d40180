// One product engine set up as a stereo host sets it up, fed with a looping guitar phrase, for
// the benchmarks: channel count, rate, block size, then the factory preset of a model.
// Every block's processing is timed on the thread's CPU clock, so untimed preparation between
// timed blocks (the tail cases) costs nothing in the figures.
#pragma once

#include <time.h>

#include <vector>

#include "engine/CQVLFretForgePlugInDSP.h"

class CQVLBenchEngine {
 public:
  static constexpr long kBlock = 512;

  CQVLBenchEngine(double rate, int model);
  ~CQVLBenchEngine();
  CQVLBenchEngine(const CQVLBenchEngine&) = delete;
  CQVLBenchEngine& operator=(const CQVLBenchEngine&) = delete;

  // One block of the phrase (or of silence); returns its CPU time in seconds.
  double Block(bool silent = false);
  // Processes this many seconds untimed.
  void Run(double seconds, bool silent = false);
  // Knob k (1-6) to a control value, as a host parameter write.
  void SetKnob(int knob, float control);
  CQVLFretForgePlugInDSP& Engine() { return *engine_; }

  static double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  }

 private:
  CQVLFretForgePlugInDSP* engine_;
  double rate_;
  const std::vector<float>& phrase_;  // shared by every engine of that rate
  size_t position_ = 0;
  std::vector<float> in_[2], out_[2];
  std::vector<long> changed_;
};
