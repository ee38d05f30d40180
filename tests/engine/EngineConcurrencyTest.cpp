// Two threads on one engine, as in a host: the user-interface thread changes programs,
// parameters and the sample rate while the audio thread processes blocks and (as the VST3
// processor does) applies host parameter changes. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "QVLTestEngine.h"

namespace {

using vgtest::CQVLTestEngine;
using vgtest::kFirst;

// Gains the first knob can give: presets carry 0, 10, ..., 70 percent, the user-interface
// thread writes 5, 15, ..., 95 percent; a value may also have passed through a float control.
bool IsKnownGain(float g) {
  for (int i = 0; i <= 19; ++i)
    if (std::fabs(g - 0.05f * static_cast<float>(i)) < 1e-5f) return true;
  return false;
}

TEST(EngineConcurrency, ProgramsAndParametersChangeWhileBlocksRun) {
  CQVLTestEngine e;
  e.recordSetCalls = false;
  auto* algorithm = e.Algorithm(0);
  constexpr long kFrames = 64;
  constexpr int kUiRounds = 4000;
  std::atomic<bool> done{false};
  std::atomic<long> badBlocks{0};
  std::atomic<long> blocks{0};

  std::thread audio([&] {
    std::vector<float> in(kFrames, 1.0f), out0(kFrames), out1(kFrames);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out0.data(), out1.data()};
    long list[16];
    long count = 0;
    long n = 0;
    for (;;) {
      // A block that starts after `done` was seen takes the last writes.
      const bool finished = done.load(std::memory_order_acquire) && n >= 100;
      // Host automation of another knob, on the audio thread.
      e.SetVSTParameter(kFirst + 3, static_cast<float>(n % 10) / 10.0f, list, count);
      e.ProcessReplacing(ins, outs, kFrames, list, count);
      const float g = out0[0];
      bool ok = count == 0 && IsKnownGain(g);
      for (long i = 1; i < kFrames; ++i) ok = ok && out0[i] == g && out1[i] == g;
      if (!ok) badBlocks.fetch_add(1);
      ++n;
      if (finished) break;
    }
    blocks.store(n);
  });

  for (int r = 0; r < kUiRounds; ++r) {
    e.SetPlugInProgram(r % 8);
    long count = 0;
    e.SetRTASParameter(kFirst + 2, 0.05f + 0.1f * static_cast<float>(r % 10), nullptr, count);
    (void)e.GetPlugInParameter(kFirst + 3);
    (void)e.GetParameterString(kFirst + 1, true, true);
    if (r % 500 == 0) e.SetSampleRate(r % 1000 == 0 ? 48000.0 : 44100.0);
    if (r % 50 == 0) std::this_thread::yield();
  }
  long count = 0;
  e.SetRTASParameter(kFirst + 2, 0.25f, nullptr, count);
  e.SetSampleRate(88200.0);
  done.store(true, std::memory_order_release);
  audio.join();

  EXPECT_EQ(badBlocks.load(), 0);
  EXPECT_GE(blocks.load(), 100);
  // The last values written before the audio thread stopped were taken by a later block.
  EXPECT_FLOAT_EQ(algorithm->gain, 0.25f);
  EXPECT_EQ(algorithm->takenRate, 88200.0);
  EXPECT_FALSE(algorithm->paramsChanged.load());
  EXPECT_FALSE(algorithm->setupChanged.load());
}

}  // namespace
