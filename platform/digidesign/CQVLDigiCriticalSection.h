// The group's recursive critical section. Every host-facing entry point holds it; the real-time
// callback does not. Yield releases it for a moment only when the calling thread holds it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class CQVLDigiCriticalSection {
 public:
  void Enter();
  void Leave();
  bool HeldByCaller() const;
  // Lets other threads in once; nothing when the caller does not hold the section.
  void Yield();

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // guarded by mutex_
};

class CQVLDigiLock {
 public:
  explicit CQVLDigiLock(CQVLDigiCriticalSection& section) : section_(section) { section_.Enter(); }
  ~CQVLDigiLock() { section_.Leave(); }
  CQVLDigiLock(const CQVLDigiLock&) = delete;
  CQVLDigiLock& operator=(const CQVLDigiLock&) = delete;

 private:
  CQVLDigiCriticalSection& section_;
};
