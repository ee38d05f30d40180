/*
 * Wraps one repeating run-loop timer whose pointer is also the running state. start creates and
 * schedules it, stop invalidates and releases it, and a new period replaces a running timer, since
 * its interval is fixed at creation.
 */
#include "editor/CQVLTimer.h"

#include "editor/CQVLGuiEditor.h"

CQVLTimer::CQVLTimer(void* editor, int periodMs) : period(periodMs), owner(editor) {}

CQVLTimer::~CQVLTimer() { stop(); }

bool CQVLTimer::start() {
  if (!timer) {
    // The interval is computed in single precision: 100 ms gives 0.100000001490116 s.
    const CFTimeInterval interval = static_cast<float>(period) * 0.001f;
    // The context has no retain callback, so the run loop does not keep this object alive; the
    // destructor's stop ends the firing in time.
    CFRunLoopTimerContext context = {0, this, nullptr, nullptr, nullptr};
    timer = CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent() + interval,
                                 interval, 0, 0, &CQVLTimer::Fire, &context);
    if (timer) CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopCommonModes);
  }
  return timer != nullptr;
}

bool CQVLTimer::stop() {
  if (!timer) return false;
  CFRunLoopTimerRef running = timer;
  timer = nullptr;
  // Invalidating takes the timer off the run loop. Releasing alone would not, as the loop holds
  // its own reference.
  CFRunLoopTimerInvalidate(running);
  CFRelease(running);
  return true;
}

bool CQVLTimer::setFireTime(int ms) {
  // A period of 0 or less would fire once and then freeze the display.
  if (ms == period || ms <= 0) return false;
  const bool wasRunning = stop();
  period = ms;
  return wasRunning ? start() : true;
}

void CQVLTimer::Fire(CFRunLoopTimerRef, void* info) {
  CQVLTimer* self = static_cast<CQVLTimer*>(info);
  if (self->owner) static_cast<CQVLGuiEditor*>(self->owner)->idle();
}
