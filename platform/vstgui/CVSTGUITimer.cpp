/*
 * Wraps a Core Foundation run loop timer whose non-null pointer is the one mark of running: start
 * creates it, stop invalidates and releases it, and the destructor stops it because the callback
 * context holds a bare this.
 */
#include "platform/vstgui/CVSTGUITimer.h"

#include "platform/corefoundation/CFRunLoop.h"

namespace VSTGUI {

const char* CVSTGUITimer::kMsgTimer = "timer fired";

CVSTGUITimer::CVSTGUITimer(CBaseObject* t, int32 ms) : target(t), fireTime(ms) {}

CVSTGUITimer::~CVSTGUITimer() { stop(); }

void CVSTGUITimer::fire(QVLCFRunLoopTimer*, void* info) {
  CVSTGUITimer* self = static_cast<CVSTGUITimer*>(info);
  // notify may drop the last outside reference, so the timer is held until it returns.
  QVLReferenceGuard guard(self);
  if (self->target) self->target->notify(self, kMsgTimer);
}

bool CVSTGUITimer::start() {
  if (timer) return true;
  const CFTimeInterval interval = fireTime * 0.001;
  CFRunLoopTimerContext context = {0, this, nullptr, nullptr, nullptr};
  timer = CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent() + interval,
                               interval, 0, 0, fire, &context);
  if (!timer) return false;
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopCommonModes);
  return true;
}

bool CVSTGUITimer::stop() {
  if (!timer) return false;
  CFRunLoopTimerInvalidate(timer);
  CFRelease(timer);
  timer = nullptr;
  return true;
}

bool CVSTGUITimer::setFireTime(int32 ms) {
  if (ms == fireTime) return false;
  // A running timer is recreated with the new period, which restarts its wait.
  const bool running = stop();
  fireTime = ms;
  return running ? start() : true;
}

}  // namespace VSTGUI
