// Run-loop timers with the manual clock: firing times, modes, invalidation inside a callback,
// one-shot timers, stop, and the results of a run.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/corefoundation/CFRunLoop.h"

namespace {

// Runs timers against a clock set by the test: the fixture starts it at 1000.0 and each run moves
// it on, so firing times can be checked closely. A timer's info pointer leads to a record on the
// test's stack, which the callbacks fill and the test reads after the run. A timer must therefore
// be off the loop before its record goes out of scope. The last test uses the system clock and
// checks only bounds.
struct Log {
  std::vector<double> times;
  std::vector<int> who;
  int invalidateAfter = -1;  // invalidate the timer at this many firings
  bool stopLoop = false;
};

// Lets several timers share one log and still be told apart; the sequence of ids in the log is the
// firing order.
struct Tagged {
  Log* log;
  int id;
};

// Logs the time first, so the count compared with invalidateAfter includes the current firing. The
// default of -1 never equals a size, so such a timer is left alone. The info must point to a Log.
void Record(CFRunLoopTimerRef timer, void* info) {
  Log* log = static_cast<Log*>(info);
  log->times.push_back(CFAbsoluteTimeGetCurrent());
  if (static_cast<int>(log->times.size()) == log->invalidateAfter) CFRunLoopTimerInvalidate(timer);
  if (log->stopLoop) CFRunLoopStop(CFRunLoopGetCurrent());
}

void RecordId(CFRunLoopTimerRef, void* info) {
  Tagged* t = static_cast<Tagged*>(info);
  t->log->who.push_back(t->id);
}

// The context is a local, which is enough because the create call copies its contents. Without
// retain and release functions the timer keeps a bare info pointer, so the record must outlive its
// firings. The caller owns the returned timer.
CFRunLoopTimerRef MakeTimer(double fireDate, double interval, void* info,
                            CFRunLoopTimerCallBack cb = Record, CFIndex order = 0) {
  CFRunLoopTimerContext context = {0, info, nullptr, nullptr, nullptr};
  return CFRunLoopTimerCreate(kCFAllocatorDefault, fireDate, interval, 0, order, cb, &context);
}

class RunLoop : public ::testing::Test {
 protected:
  void SetUp() override { QVLRunLoopUseManualClock(1000.0); }
  // The clock choice outlasts a single test, so the system clock is put back for tests outside
  // this fixture.
  void TearDown() override { QVLRunLoopUseSystemClock(); }
};

TEST_F(RunLoop, ARepeatingTimerFiresOncePerIntervalAtTheExpectedTimes) {
  Log log;
  const double interval = 0.1f;  // as an editor computes it: 0.100000001490116 s
  CFRunLoopTimerRef t = MakeTimer(1000.0 + interval, interval, &log);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopCommonModes);
  // Ten firings fall between 1000.1 and 1001.0. The eleventh, near 1001.1, lies past the deadline
  // of 1001.05 and stays pending as the next fire date.
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.05, false), kCFRunLoopRunTimedOut);
  ASSERT_EQ(log.times.size(), 10u);
  for (size_t k = 0; k < 10; ++k) EXPECT_NEAR(log.times[k], 1000.0 + (k + 1) * interval, 1e-9);
  EXPECT_NEAR(CFAbsoluteTimeGetCurrent(), 1001.05, 1e-9);  // the clock ends at the deadline
  EXPECT_NEAR(CFRunLoopTimerGetNextFireDate(t), 1000.0 + 11 * interval, 1e-9);
  CFRunLoopTimerInvalidate(t);
  CFRelease(t);
}

TEST_F(RunLoop, ATimerFiresOnlyInTheModesItWasAddedTo) {
  Log log;
  CFStringRef privateMode = CFStringCreateWithCString(nullptr, "private", kCFStringEncodingUTF8);
  CFRunLoopTimerRef t = MakeTimer(1000.1, 0.1, &log);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, privateMode);
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, false), kCFRunLoopRunFinished);
  EXPECT_TRUE(log.times.empty());
  // The finished run above returned without using up its second. The clock still reads 1000.0, so
  // 0.25 s covers the firings at 1000.1 and 1000.2.
  EXPECT_EQ(CFRunLoopRunInMode(privateMode, 0.25, false), kCFRunLoopRunTimedOut);
  EXPECT_EQ(log.times.size(), 2u);
  EXPECT_TRUE(CFRunLoopContainsTimer(CFRunLoopGetCurrent(), t, privateMode));
  CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), t, privateMode);
  EXPECT_EQ(CFRunLoopRunInMode(privateMode, 1.0, false), kCFRunLoopRunFinished);
  EXPECT_TRUE(CFRunLoopTimerIsValid(t));  // removed, not invalidated
  CFRelease(t);
  CFRelease(privateMode);
}

TEST_F(RunLoop, InvalidatedInsideItsCallbackItFiresNoMore) {
  Log log;
  log.invalidateAfter = 3;
  CFRunLoopTimerRef t = MakeTimer(1000.1, 0.1, &log);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopDefaultMode);
  CFRelease(t);  // the loop keeps its own reference until the invalidation
  // The third firing invalidates the only timer. That leaves the mode empty, so the run finishes
  // instead of timing out.
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 2.0, false), kCFRunLoopRunFinished);
  EXPECT_EQ(log.times.size(), 3u);
}

TEST_F(RunLoop, AnIntervalOfZeroOrLessFiresOnce) {
  for (double interval : {0.0, -1.0}) {
    Log log;
    CFRunLoopTimerRef t = MakeTimer(1000.0, interval, &log);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopCommonModes);
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, false), kCFRunLoopRunFinished);
    EXPECT_EQ(log.times.size(), 1u);
    // A one-shot timer invalidates itself once fired, so only the caller's reference is left to
    // release.
    EXPECT_FALSE(CFRunLoopTimerIsValid(t));
    CFRelease(t);
  }
}

// Nothing resets these counters, so the exact counts expected below hold for one use of the pair.
int gRetains = 0, gReleases = 0;
// The timer keeps what this returns as its info, so the pointer has to be passed through.
const void* CountRetain(const void* info) {
  ++gRetains;
  return info;
}
void CountRelease(const void*) { ++gReleases; }

TEST_F(RunLoop, TheTimerHoldsItsInfoThroughTheContextUntilItGoes) {
  Log log;
  CFRunLoopTimerContext context = {0, &log, CountRetain, CountRelease, nullptr};
  CFRunLoopTimerRef t =
      CFRunLoopTimerCreate(kCFAllocatorDefault, 1000.1, 0, 0, 0, Record, &context);
  EXPECT_EQ(gRetains, 1);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopDefaultMode);
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, false);
  EXPECT_EQ(log.times.size(), 1u);  // the callback got the info
  EXPECT_EQ(gReleases, 0);          // the caller still holds the timer
  CFRelease(t);
  EXPECT_EQ(gReleases, 1);
}

TEST_F(RunLoop, AFireDateThatIsNoTimeMeansNow) {
  for (double date : {std::nan(""), -static_cast<double>(INFINITY)}) {
    Log log;
    CFRunLoopTimerRef t = MakeTimer(date, 0.1, &log);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopDefaultMode);
    // Read afresh in each round, because the first run moves the clock on by 0.25 s.
    const double start = CFAbsoluteTimeGetCurrent();
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.25, false), kCFRunLoopRunTimedOut);
    // Firings come at the start, 0.1 s and 0.2 s later; the next would fall past the 0.25 s.
    ASSERT_EQ(log.times.size(), 3u);
    EXPECT_NEAR(log.times[0], start, 1e-9);
    CFRunLoopTimerInvalidate(t);
    CFRelease(t);
  }
}

TEST_F(RunLoop, RunResultsWithNothingScheduledAndAfterAStop) {
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, false), kCFRunLoopRunFinished);
  Log log;
  log.stopLoop = true;
  CFRunLoopTimerRef t = MakeTimer(1000.5, 0.5, &log);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopDefaultMode);
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 10.0, false), kCFRunLoopRunStopped);
  EXPECT_EQ(log.times.size(), 1u);
  // The stop ends the run at the firing, so the clock does not move on to the deadline at 1010.
  EXPECT_NEAR(CFAbsoluteTimeGetCurrent(), 1000.5, 1e-9);
  CFRunLoopTimerInvalidate(t);
  CFRelease(t);
}

TEST_F(RunLoop, TimersDueTogetherFireByOrderThenByCreation) {
  Log log;
  Tagged a{&log, 1}, b{&log, 2}, c{&log, 3};
  CFRunLoopTimerRef ta = MakeTimer(1000.2, 0, &a, RecordId, 5);
  CFRunLoopTimerRef tb = MakeTimer(1000.2, 0, &b, RecordId, 0);
  CFRunLoopTimerRef tc = MakeTimer(1000.2, 0, &c, RecordId, 5);
  // Added in an order that differs from the expected one, so insertion cannot explain the result.
  // The timer with order 0 goes first; the two with order 5 follow as they were created, giving 2,
  // 1, 3.
  for (CFRunLoopTimerRef t : {tc, ta, tb}) CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopDefaultMode);
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, false);
  EXPECT_EQ(log.who, (std::vector<int>{2, 1, 3}));
  for (CFRunLoopTimerRef t : {ta, tb, tc}) CFRelease(t);
}

// State shared by the callback and its test. The callback creates the added timer, but the test
// releases it.
struct Juggler {
  CFRunLoopTimerRef other = nullptr;  // invalidated by the first firing
  CFRunLoopTimerRef added = nullptr;  // made and scheduled by the first firing
  Log addedLog;
  int firings = 0;
};

void Juggle(CFRunLoopTimerRef, void* info) {
  Juggler* j = static_cast<Juggler*>(info);
  // Every firing is counted, but only the first one changes other timers.
  if (j->firings++ == 0) {
    CFRunLoopTimerInvalidate(j->other);
    j->added = MakeTimer(CFAbsoluteTimeGetCurrent() + 0.05, 0, &j->addedLog);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), j->added, kCFRunLoopDefaultMode);
  }
}

TEST_F(RunLoop, ACallbackMayInvalidateOthersAndAddTimers) {
  Juggler j;
  Log otherLog;
  CFRunLoopTimerRef first = MakeTimer(1000.1, 0.1, &j, Juggle);
  j.other = MakeTimer(1000.2, 0.1, &otherLog);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), first, kCFRunLoopDefaultMode);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), j.other, kCFRunLoopDefaultMode);
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.45, false);
  // The first timer fires at 1000.1, 1000.2, 1000.3 and 1000.4 before the run ends at 1000.45. The
  // other was due at 1000.2 but is invalidated at 1000.1.
  EXPECT_EQ(j.firings, 4);
  EXPECT_TRUE(otherLog.times.empty());
  ASSERT_EQ(j.addedLog.times.size(), 1u);
  // Added at 1000.1 with a delay of 0.05, it is due between two firings of the first timer, so the
  // running loop has to take it into account at once.
  EXPECT_NEAR(j.addedLog.times[0], 1000.15, 1e-9);
  // Only this timer is still valid: one was invalidated in the callback, and the added one fired
  // its single time.
  CFRunLoopTimerInvalidate(first);
  for (CFRunLoopTimerRef t : {first, j.other, j.added}) CFRelease(t);
}

TEST(RunLoopSystemClock, SleepsUntilTheDeadline) {
  QVLRunLoopUseSystemClock();
  Log log;
  const double start = CFAbsoluteTimeGetCurrent();
  CFRunLoopTimerRef t = MakeTimer(start + 0.01, 0.01, &log);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopCommonModes);
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.035, false), kCFRunLoopRunTimedOut);
  EXPECT_GE(CFAbsoluteTimeGetCurrent() - start, 0.035);
  EXPECT_GE(log.times.size(), 1u);
  // Firings are due 0.01, 0.02 and 0.03 s after the start, and the next lies past the deadline. A
  // late wake-up may cost some of them, so just one is required.
  EXPECT_LE(log.times.size(), 3u);
  CFRunLoopTimerInvalidate(t);
  CFRelease(t);
}

}  // namespace
