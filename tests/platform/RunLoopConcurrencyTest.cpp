// Run loops belong to their threads: a timer scheduled on one thread's loop never fires while
// another thread runs its own.
#include <gtest/gtest.h>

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

}  // namespace
