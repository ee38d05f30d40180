// Parameter values written on one thread and taken on another through the owner's flag, the way
// the user-interface thread hands knob values to the audio thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "params/CQVLAudioParameter.h"

namespace {

constexpr int kWrites = 20000;

double ControlOf(int i) { return (i % 1000) / 999.0; }

// The writer waits for each value to be taken: the reader, having taken the flag, must see
// exactly that write's pair.
TEST(ParameterConcurrency, ValuesAnnouncedByTheFlagAreSeenAsAPair) {
  CQVLParamOwner owner;
  CQVLAudioParameter knob(&owner, "Gain", std::string("%"), 0.0, 100.0, 1.0, 0.0,
                          kQVLParamType_Linear, false, 0, true);
  std::atomic<int> taken{-1};
  std::atomic<int> mismatches{0};

  std::thread reader([&] {
    for (int i = 0; i < kWrites; ++i) {
      while (!owner.paramsChanged.exchange(false, std::memory_order_acquire)) std::this_thread::yield();
      const double c = knob.controlValue.load(std::memory_order_relaxed);
      const double p = knob.physValue.load(std::memory_order_relaxed);
      if (c != ControlOf(i) || p != CQVLAudioParameter::_FromControlToPhys(c, knob.type, 0.0, 100.0))
        mismatches.fetch_add(1);
      taken.store(i, std::memory_order_release);
    }
  });
  for (int i = 0; i < kWrites; ++i) {
    knob.SetControlValue(ControlOf(i));
    while (taken.load(std::memory_order_acquire) != i) std::this_thread::yield();
  }
  reader.join();
  EXPECT_EQ(mismatches.load(), 0);
}

// Free-running writer: every value read is one that was written (no torn doubles), and the last
// write is seen whole once the writer stops.
TEST(ParameterConcurrency, FreeRunningWritesAreNeverTorn) {
  CQVLParamOwner owner;
  CQVLAudioParameter knob(&owner, "Level", std::string("%"), 0.0, 100.0, 1.0, 0.0,
                          kQVLParamType_Linear, false, 0, true);
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    while (!done.load(std::memory_order_acquire)) {
      if (!owner.paramsChanged.exchange(false, std::memory_order_acquire)) continue;
      const double c = knob.controlValue.load(std::memory_order_relaxed);
      const double p = knob.physValue.load(std::memory_order_relaxed);
      const double k = std::round(c * 999.0);
      if (!(k >= 0 && k <= 999) || c != k / 999.0) bad.fetch_add(1);
      const double kp = std::round(p / 100.0 * 999.0);
      if (!(kp >= 0 && kp <= 999) || p != CQVLAudioParameter::_FromControlToPhys(kp / 999.0, 0, 0, 100))
        bad.fetch_add(1);
    }
  });
  for (int i = 0; i < kWrites * 5; ++i) knob.SetControlValue(ControlOf(i));
  knob.SetControlValue(ControlOf(123));
  done.store(true, std::memory_order_release);
  reader.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(knob.controlValue.load(), ControlOf(123));
  EXPECT_EQ(knob.physValue.load(), CQVLAudioParameter::_FromControlToPhys(ControlOf(123), 0, 0, 100));
}

}  // namespace
