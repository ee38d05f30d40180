// The tick count: 60 per second from the monotonic clock, and the test source.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <thread>

#include "platform/corefoundation/CSTickCount.h"

namespace {

uint64_t MonotonicSixtieths() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec)) * 60 /
         1000000000u;
}

TEST(TickCount, FollowsTheMonotonicClockAtSixtyPerSecond) {
  const uint64_t before = MonotonicSixtieths();
  const UInt32 ticks = TickCount();
  const uint64_t after = MonotonicSixtieths();
  EXPECT_GE(ticks, static_cast<UInt32>(before));
  EXPECT_LE(ticks, static_cast<UInt32>(after));

  const auto start = std::chrono::steady_clock::now();
  const UInt32 t0 = TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  const UInt32 t1 = TickCount();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // 15 ticks in 250 ms; a tick of rounding at each end.
  EXPECT_NEAR(static_cast<double>(static_cast<UInt32>(t1 - t0)), seconds * 60.0, 1.5);
}

UInt32 Ninety() { return 90; }

TEST(TickCount, AnInstalledSourceReplacesTheClockUntilRemoved) {
  EXPECT_EQ(QVLSetTickCountSource(&Ninety), nullptr);
  EXPECT_EQ(TickCount(), 90u);
  EXPECT_EQ(QVLSetTickCountSource(nullptr), &Ninety);
  EXPECT_NE(TickCount(), 90u);  // the clock again (the machine has been up longer than 1.5 s)
}

}  // namespace
