// Run loops and their timers.
//
// Each thread has one run loop (made on first use). A timer fires only while its loop runs in
// a mode the timer was added to; kCFRunLoopCommonModes stands for every common mode, and the
// common set holds the default mode. A repeating timer's next firing is the previous one plus
// the interval (missed firings are skipped, not bunched); an interval of 0 or less fires once
// and invalidates the timer. Timers due at the same time fire by order, then by creation. A
// callback may invalidate itself or other timers and add new ones.
//
// Threads: a run loop runs on its own thread only, and its callbacks run there. Timers may be
// added to any thread's loop, removed, re-dated and invalidated from any thread, and any thread
// may stop a loop: a loop waiting for its next firing wakes for them.
#pragma once

#include "platform/corefoundation/CFBase.h"
#include "platform/corefoundation/CFString.h"

typedef double CFAbsoluteTime;

// Seconds since 1 January 2001 (the manual clock's time while it is in use).
CFAbsoluteTime CFAbsoluteTimeGetCurrent();

typedef struct QVLCFRunLoop* CFRunLoopRef;
typedef struct QVLCFRunLoopTimer* CFRunLoopTimerRef;
typedef CFStringRef CFRunLoopMode;

extern const CFRunLoopMode kCFRunLoopDefaultMode;
extern const CFRunLoopMode kCFRunLoopCommonModes;

typedef SInt32 CFRunLoopRunResult;
enum : CFRunLoopRunResult {
  kCFRunLoopRunFinished = 1,  // nothing is scheduled in the mode
  kCFRunLoopRunStopped = 2,   // CFRunLoopStop was called
  kCFRunLoopRunTimedOut = 3,
  kCFRunLoopRunHandledSource = 4,
};

typedef void (*CFRunLoopTimerCallBack)(CFRunLoopTimerRef timer, void* info);

struct CFRunLoopTimerContext {
  CFIndex version;
  void* info;
  const void* (*retain)(const void* info);
  void (*release)(const void* info);
  CFStringRef (*copyDescription)(const void* info);
};

// The run loop of the calling thread. Not a new reference.
CFRunLoopRef CFRunLoopGetCurrent();

// Runs the calling thread's loop in the mode for at most seconds, firing due timers. The
// source-handled return is accepted and ignored (timers are no sources).
CFRunLoopRunResult CFRunLoopRunInMode(CFRunLoopMode mode, CFTimeInterval seconds,
                                      Boolean returnAfterSourceHandled);
// Makes the loop's current (or next) run return kCFRunLoopRunStopped.
void CFRunLoopStop(CFRunLoopRef loop);

// A timer first due at fireDate, then every interval seconds (interval <= 0: once). The
// context's info is passed to the callback (retained and released through the context's
// calls when they are given). Released with CFRelease.
CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef allocator, CFAbsoluteTime fireDate,
                                       CFTimeInterval interval, CFOptionFlags flags, CFIndex order,
                                       CFRunLoopTimerCallBack callout,
                                       CFRunLoopTimerContext* context);
// Schedules the timer in the mode (the loop holds its own reference while it is scheduled).
void CFRunLoopAddTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFRunLoopMode mode);
void CFRunLoopRemoveTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFRunLoopMode mode);
Boolean CFRunLoopContainsTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFRunLoopMode mode);
// Stops the timer for good and takes it out of every loop.
void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer);
Boolean CFRunLoopTimerIsValid(CFRunLoopTimerRef timer);
CFTimeInterval CFRunLoopTimerGetInterval(CFRunLoopTimerRef timer);
CFAbsoluteTime CFRunLoopTimerGetNextFireDate(CFRunLoopTimerRef timer);
void CFRunLoopTimerSetNextFireDate(CFRunLoopTimerRef timer, CFAbsoluteTime fireDate);

// Stand-in controls for tests: with the manual clock, CFAbsoluteTimeGetCurrent reads a time
// that only the run loop advances: CFRunLoopRunInMode moves it to each due firing in turn and
// then to the deadline, without sleeping. QVLRunLoopUseSystemClock goes back to the real clock
// (the run loop then sleeps until the next firing or the deadline).
void QVLRunLoopUseManualClock(CFAbsoluteTime start);
void QVLRunLoopUseSystemClock();
// Moves the manual clock forward without running any loop.
void QVLRunLoopAdvanceManualClock(CFTimeInterval seconds);
