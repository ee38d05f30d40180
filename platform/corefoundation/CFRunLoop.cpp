#include "platform/corefoundation/CFRunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/corefoundation/QVLCFObject.h"
#include "platform/corefoundation/QVLCFString.h"

namespace {

// Seconds between 1 January 1970 and 1 January 2001.
constexpr double kUnixTo2001 = 978307200.0;

std::atomic<bool> gManualClock{false};
std::atomic<double> gManualTime{0.0};

const std::string kDefaultModeName = "kCFRunLoopDefaultMode";
const std::string kCommonModesName = "kCFRunLoopCommonModes";

std::string ModeName(CFRunLoopMode mode) { return mode ? mode->utf8 : std::string(); }

// The modes that kCFRunLoopCommonModes stands for.
bool IsCommonMode(const std::string& name) { return name == kDefaultModeName; }

std::atomic<unsigned long long> gTimerSerial{0};

// Guards every loop's entries and stop request and every timer's date, validity and loop, so
// that other threads may add, re-date and invalidate timers and stop a loop while it runs. Never
// held while a callback runs or an object is released (a release may run a context's release
// callback, which may call back in).
std::mutex gMutex;
using Lock = std::unique_lock<std::mutex>;

}  // namespace

namespace {
// The mode names live in static storage (not on the heap), so a module unloaded with dlclose
// leaves nothing behind; their count never reaches 0, so a stray CFRelease cannot free them.
struct StaticModeName {
  explicit StaticModeName(const std::string& name) {
    text.utf8 = name;
    text.nativeEncoding = kCFStringEncodingUTF8;
    text.utf16Length = static_cast<CFIndex>(name.size());  // ASCII
    text.isASCII = true;
    text.retainCount.store(CFIndex(1) << 40);
  }
  QVLCFString text;
};
const StaticModeName gDefaultMode(kDefaultModeName);
const StaticModeName gCommonModes(kCommonModesName);
}  // namespace

const CFRunLoopMode kCFRunLoopDefaultMode = &gDefaultMode.text;
const CFRunLoopMode kCFRunLoopCommonModes = &gCommonModes.text;

struct QVLCFRunLoopTimer final : QVLCFObject {
  ~QVLCFRunLoopTimer() override {
    if (context.release) context.release(context.info);
  }
  CFAbsoluteTime fireDate = 0;
  CFTimeInterval interval = 0;
  CFIndex order = 0;
  unsigned long long serial = 0;
  CFRunLoopTimerCallBack callout = nullptr;
  CFRunLoopTimerContext context{};
  bool valid = true;
  QVLCFRunLoop* loop = nullptr;  // the loop that schedules it, if any
};

struct QVLCFRunLoop {
  struct Entry {
    QVLCFRunLoopTimer* timer;     // the loop's own reference
    std::vector<std::string> modes;  // may hold kCFRunLoopCommonModes
  };

  ~QVLCFRunLoop() {
    std::vector<Entry> left;
    {
      std::lock_guard<std::mutex> lock(gMutex);
      left.swap(entries);
      for (Entry& e : left) e.timer->loop = nullptr;
    }
    for (Entry& e : left) CFRelease(e.timer);
  }

  Entry* find(const QVLCFRunLoopTimer* t) {
    for (Entry& e : entries)
      if (e.timer == t) return &e;
    return nullptr;
  }

  // Unschedules the timer (gMutex held); answers the loop's reference, which the caller
  // releases once the lock is let go (null when the timer was not scheduled here).
  QVLCFRunLoopTimer* drop(const QVLCFRunLoopTimer* t) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].timer == t) {
        QVLCFRunLoopTimer* timer = entries[i].timer;
        entries.erase(entries.begin() + static_cast<long>(i));
        timer->loop = nullptr;
        return timer;
      }
    }
    return nullptr;
  }

  static bool inMode(const Entry& e, const std::string& mode) {
    for (const std::string& m : e.modes)
      if (m == mode || (m == kCommonModesName && IsCommonMode(mode))) return true;
    return false;
  }

  // The timer due first in the mode (by date, then order, then creation), or null.
  QVLCFRunLoopTimer* next(const std::string& mode) {
    QVLCFRunLoopTimer* best = nullptr;
    for (const Entry& e : entries) {
      QVLCFRunLoopTimer* t = e.timer;
      if (!t->valid || !inMode(e, mode)) continue;
      if (!best || t->fireDate < best->fireDate ||
          (t->fireDate == best->fireDate &&
           (t->order < best->order || (t->order == best->order && t->serial < best->serial))))
        best = t;
    }
    return best;
  }

  std::vector<Entry> entries;
  bool stopRequested = false;
  std::condition_variable changed;  // a timer added or re-dated, or a stop requested
};

namespace {

thread_local std::unique_ptr<QVLCFRunLoop> tCurrentLoop;

// Waits (gMutex held through lock) until the time, or until another thread changes the loop's
// timers or stops it (manual clock: jumps to the time).
void WaitUntil(Lock& lock, QVLCFRunLoop* loop, CFAbsoluteTime when) {
  if (gManualClock.load()) {
    if (when > gManualTime.load()) gManualTime.store(when);
    return;
  }
  const double wait = when - CFAbsoluteTimeGetCurrent();
  if (wait > 0) loop->changed.wait_for(lock, std::chrono::duration<double>(wait));
}

// Takes the timer out of its loop for good (gMutex held); answers the reference to release.
QVLCFRunLoopTimer* InvalidateLocked(QVLCFRunLoopTimer* t) {
  t->valid = false;
  if (!t->loop) return nullptr;
  t->loop->changed.notify_all();
  return t->loop->drop(t);
}

// Fires a due timer (gMutex held through lock, let go while the callback runs).
void Fire(Lock& lock, QVLCFRunLoopTimer* t) {
  CFRetain(t);  // the callback may invalidate and release it
  const CFAbsoluteTime now = CFAbsoluteTimeGetCurrent();
  if (t->interval > 0) {
    // The next firing follows the one due now; firings missed while late are skipped.
    CFAbsoluteTime next = t->fireDate + t->interval;
    if (next <= now) next += t->interval * std::ceil((now - next) / t->interval + 1e-12);
    if (next <= now) next = now + t->interval;
    if (next <= now) next = std::nextafter(now, INFINITY);  // an interval below the clock's step
    t->fireDate = next;
  }
  lock.unlock();
  if (t->callout) t->callout(t, t->context.info);
  lock.lock();
  QVLCFRunLoopTimer* dropped = t->interval <= 0 && t->valid ? InvalidateLocked(t) : nullptr;
  lock.unlock();
  if (dropped) CFRelease(dropped);
  CFRelease(t);
  lock.lock();
}

}  // namespace

namespace {
// A fire date that is not a number, or minus infinity, would make a timer due for ever: it
// becomes "now". Plus infinity stays (never due).
CFAbsoluteTime SaneFireDate(CFAbsoluteTime date) {
  return std::isnan(date) || date == -INFINITY ? CFAbsoluteTimeGetCurrent() : date;
}
}  // namespace

CFAbsoluteTime CFAbsoluteTimeGetCurrent() {
  if (gManualClock.load()) return gManualTime.load();
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count() - kUnixTo2001;
}

void QVLRunLoopUseManualClock(CFAbsoluteTime start) {
  gManualTime.store(start);
  gManualClock.store(true);
}

void QVLRunLoopUseSystemClock() { gManualClock.store(false); }

void QVLRunLoopAdvanceManualClock(CFTimeInterval seconds) {
  if (seconds > 0) gManualTime.store(gManualTime.load() + seconds);
}

CFRunLoopRef CFRunLoopGetCurrent() {
  if (!tCurrentLoop) tCurrentLoop = std::make_unique<QVLCFRunLoop>();
  return tCurrentLoop.get();
}

CFRunLoopRunResult CFRunLoopRunInMode(CFRunLoopMode mode, CFTimeInterval seconds, Boolean) {
  QVLCFRunLoop* loop = CFRunLoopGetCurrent();
  const std::string name = ModeName(mode);
  const CFAbsoluteTime deadline = CFAbsoluteTimeGetCurrent() + (seconds > 0 ? seconds : 0);
  Lock lock(gMutex);
  for (;;) {
    if (loop->stopRequested) {
      loop->stopRequested = false;
      return kCFRunLoopRunStopped;
    }
    QVLCFRunLoopTimer* t = loop->next(name);
    if (!t) return kCFRunLoopRunFinished;
    const CFAbsoluteTime now = CFAbsoluteTimeGetCurrent();
    if (t->fireDate <= now) {
      Fire(lock, t);
      continue;
    }
    if (now >= deadline) return kCFRunLoopRunTimedOut;
    WaitUntil(lock, loop, std::min(t->fireDate, deadline));
  }
}

void CFRunLoopStop(CFRunLoopRef loop) {
  if (!loop) return;
  std::lock_guard<std::mutex> lock(gMutex);
  loop->stopRequested = true;
  loop->changed.notify_all();
}

CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef, CFAbsoluteTime fireDate,
                                       CFTimeInterval interval, CFOptionFlags, CFIndex order,
                                       CFRunLoopTimerCallBack callout,
                                       CFRunLoopTimerContext* context) {
  QVLCFRunLoopTimer* t = new QVLCFRunLoopTimer;
  t->fireDate = SaneFireDate(fireDate);
  // A NaN interval fires once; an infinite one too (its next firing would never come).
  t->interval = std::isfinite(interval) ? interval : 0;
  t->order = order;
  t->serial = gTimerSerial.fetch_add(1);
  t->callout = callout;
  if (context) {
    t->context = *context;
    if (t->context.retain && t->context.info)
      t->context.info = const_cast<void*>(t->context.retain(t->context.info));
  }
  return t;
}

void CFRunLoopAddTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFRunLoopMode mode) {
  if (!loop || !timer || !mode) return;
  std::lock_guard<std::mutex> lock(gMutex);
  if (!timer->valid) return;
  if (timer->loop && timer->loop != loop) return;  // a timer belongs to one loop
  QVLCFRunLoop::Entry* e = loop->find(timer);
  if (!e) {
    CFRetain(timer);
    timer->loop = loop;
    loop->entries.push_back({timer, {}});
    e = &loop->entries.back();
  }
  const std::string name = ModeName(mode);
  if (std::find(e->modes.begin(), e->modes.end(), name) == e->modes.end())
    e->modes.push_back(name);
  loop->changed.notify_all();
}

void CFRunLoopRemoveTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFRunLoopMode mode) {
  if (!loop || !timer || !mode) return;
  QVLCFRunLoopTimer* dropped = nullptr;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    QVLCFRunLoop::Entry* e = loop->find(timer);
    if (!e) return;
    const std::string name = ModeName(mode);
    e->modes.erase(std::remove(e->modes.begin(), e->modes.end(), name), e->modes.end());
    if (e->modes.empty()) dropped = loop->drop(timer);
  }
  if (dropped) CFRelease(dropped);
}

Boolean CFRunLoopContainsTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFRunLoopMode mode) {
  if (!loop || !timer || !mode) return false;
  std::lock_guard<std::mutex> lock(gMutex);
  QVLCFRunLoop::Entry* e = loop->find(timer);
  if (!e) return false;
  const std::string name = ModeName(mode);
  return std::find(e->modes.begin(), e->modes.end(), name) != e->modes.end() ||
         QVLCFRunLoop::inMode(*e, name);
}

void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer) {
  if (!timer) return;
  QVLCFRunLoopTimer* dropped = nullptr;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    dropped = InvalidateLocked(timer);
  }
  if (dropped) CFRelease(dropped);
}

Boolean CFRunLoopTimerIsValid(CFRunLoopTimerRef timer) {
  if (!timer) return false;
  std::lock_guard<std::mutex> lock(gMutex);
  return timer->valid;
}

CFTimeInterval CFRunLoopTimerGetInterval(CFRunLoopTimerRef timer) {
  return timer ? timer->interval : 0;  // fixed at creation
}

CFAbsoluteTime CFRunLoopTimerGetNextFireDate(CFRunLoopTimerRef timer) {
  if (!timer) return 0;
  std::lock_guard<std::mutex> lock(gMutex);
  return timer->fireDate;
}

void CFRunLoopTimerSetNextFireDate(CFRunLoopTimerRef timer, CFAbsoluteTime fireDate) {
  if (!timer) return;
  const CFAbsoluteTime date = SaneFireDate(fireDate);
  std::lock_guard<std::mutex> lock(gMutex);
  timer->fireDate = date;
  if (timer->loop) timer->loop->changed.notify_all();
}
