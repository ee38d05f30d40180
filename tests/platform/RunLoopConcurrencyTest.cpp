// Run loops belong to their threads: a timer scheduled on one thread's loop never fires while
// another thread runs its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/corefoundation/CFRunLoop.h"

namespace {

void Count(CFRunLoopTimerRef, void* info) { ++*static_cast<int*>(info); }

TEST(RunLoopConcurrency, EachThreadRunsItsOwnLoop) {
  QVLRunLoopUseManualClock(2000.0);
  int firings = 0;
  CFRunLoopTimerContext context = {0, &firings, nullptr, nullptr, nullptr};
  CFRunLoopTimerRef t = CFRunLoopTimerCreate(nullptr, 2000.1, 0.1, 0, 0, Count, &context);
  CFRunLoopRef mine = CFRunLoopGetCurrent();
  CFRunLoopAddTimer(mine, t, kCFRunLoopCommonModes);
  CFRunLoopRef theirs = nullptr;
  CFRunLoopRunResult result = 0;
  std::thread other([&] {
    theirs = CFRunLoopGetCurrent();
    result = CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, false);  // nothing of its own
  });
  other.join();
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(result, kCFRunLoopRunFinished);
  EXPECT_EQ(firings, 0);
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.15, false);
  EXPECT_EQ(firings, 1);
  CFRunLoopTimerInvalidate(t);
  CFRelease(t);
  QVLRunLoopUseSystemClock();
}

// Another thread adds a timer to a loop that waits for a firing an hour away, and later stops
// the loop: the loop wakes for each, long before its deadline, and the timer fires on the loop's
// own thread.
TEST(RunLoopConcurrency, AnotherThreadsTimerAndStopWakeAWaitingLoop) {
  QVLRunLoopUseSystemClock();
  CFRunLoopRef loop = CFRunLoopGetCurrent();
  int farFirings = 0;
  CFRunLoopTimerContext farContext = {0, &farFirings, nullptr, nullptr, nullptr};
  CFRunLoopTimerRef far =
      CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 3600.0, 0, 0, 0, Count, &farContext);
  CFRunLoopAddTimer(loop, far, kCFRunLoopDefaultMode);
  constexpr double kDeadline = 60.0;
  const auto patience = std::chrono::seconds(30);  // half the deadline: a loop that never woke

  std::thread::id firedOn;
  CFRunLoopTimerContext context = {0, &firedOn, nullptr, nullptr, nullptr};
  std::thread adder([&] {
    CFRunLoopTimerRef soon = CFRunLoopTimerCreate(
        nullptr, CFAbsoluteTimeGetCurrent() + 0.02, 0, 0, 0,
        [](CFRunLoopTimerRef, void* info) {
          *static_cast<std::thread::id*>(info) = std::this_thread::get_id();
          CFRunLoopStop(CFRunLoopGetCurrent());
        },
        &context);
    CFRunLoopAddTimer(loop, soon, kCFRunLoopDefaultMode);
    CFRelease(soon);
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, kDeadline, false), kCFRunLoopRunStopped);
  EXPECT_LT(std::chrono::steady_clock::now() - start, patience);
  adder.join();
  EXPECT_EQ(firedOn, std::this_thread::get_id());

  std::atomic<bool> running{false};
  std::thread stopper([&] {
    while (!running.load()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // into the loop's wait
    CFRunLoopStop(loop);
  });
  running.store(true);
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, kDeadline, false), kCFRunLoopRunStopped);
  EXPECT_LT(std::chrono::steady_clock::now() - start, patience);
  stopper.join();
  EXPECT_EQ(farFirings, 0);
  CFRunLoopTimerInvalidate(far);
  CFRelease(far);
}

}  // namespace
