// The editor's periodic idle: a repeating run-loop timer on the run loop of the thread that starts
// it, in the common modes, calling its owner editor's idle at each firing.
//
// Threads: user-interface thread only (the thread whose run loop the timer is added to).
#pragma once

#include "platform/corefoundation/CFRunLoop.h"

class CQVLTimer {
 public:
  // owner is the CQVLGuiEditor to idle; the timer is stopped after construction.
  CQVLTimer(void* owner, int periodMs);
  ~CQVLTimer();
  CQVLTimer(const CQVLTimer&) = delete;
  CQVLTimer& operator=(const CQVLTimer&) = delete;

  // Starts the timer when it is stopped: first firing one period from now. True when a timer
  // runs afterwards (also when it already ran).
  bool start();
  // Stops the timer; answers whether it was running.
  bool stop();
  // A new period in ms. The current period or a period of 0 or less: false, nothing changes.
  // Otherwise the period is stored and a running timer restarted (its result), else true.
  bool setFireTime(int ms);
  int getFireTime() const { return period; }

  // The run-loop timer while running, else null (for hosts and tests that look at the loop).
  CFRunLoopTimerRef GetRunLoopTimer() const { return timer; }

 protected:
  int period;
  void* owner;
  CFRunLoopTimerRef timer = nullptr;

 private:
  static void Fire(CFRunLoopTimerRef timer, void* info);
};
