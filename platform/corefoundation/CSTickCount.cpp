/*
 * Counts time in sixtieths of a second from the monotonic clock, unless an installed source
 * answers instead.
 */
#include "platform/corefoundation/CSTickCount.h"

#include <time.h>

#include <atomic>

namespace {

std::atomic<QVLTickCountSource> gTickSource{nullptr};

}  // namespace

UInt32 TickCount(void) {
  if (QVLTickCountSource source = gTickSource.load(std::memory_order_acquire)) return source();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Multiplying before dividing keeps the fraction: 500000000 ns * 60 / 1000000000 gives 30 ticks.
  const uint64_t ticks = static_cast<uint64_t>(now.tv_sec) * kQVLTicksPerSecond +
                         static_cast<uint64_t>(now.tv_nsec) * kQVLTicksPerSecond / 1000000000u;
  return static_cast<UInt32>(ticks);
}

QVLTickCountSource QVLSetTickCountSource(QVLTickCountSource source) {
  return gTickSource.exchange(source, std::memory_order_acq_rel);
}
