/*
 * Builds a recursive lock from a mutex, an owner id and a depth. The mutex is held just while
 * those two are examined or changed; other threads sleep on released_ until the depth is 0. Three
 * nested Enter calls therefore need three Leave calls.
 */
#include "platform/digidesign/CQVLDigiCriticalSection.h"

void CQVLDigiCriticalSection::Enter() {
  const auto self = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(mutex_);
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return;
  }
  released_.wait(lock, [this] { return depth_ == 0; });
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
}

void CQVLDigiCriticalSection::Leave() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id() || depth_ == 0) return;
  if (--depth_ == 0) {
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    released_.notify_all();
  }
}

bool CQVLDigiCriticalSection::HeldByCaller() const {
  // Needs no mutex: a thread's id is stored only by that thread, so a match cannot be stale.
  return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void CQVLDigiCriticalSection::Yield() {
  const auto self = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(mutex_);
  if (owner_.load(std::memory_order_relaxed) != self) return;
  // A caller nested 3 deep gives up all 3 levels and gets 3 back.
  const int depth = depth_;
  depth_ = 0;
  owner_.store(std::thread::id(), std::memory_order_relaxed);
  released_.notify_all();
  lock.unlock();
  std::this_thread::yield();
  lock.lock();
  released_.wait(lock, [this] { return depth_ == 0; });
  owner_.store(self, std::memory_order_relaxed);
  depth_ = depth;
}
