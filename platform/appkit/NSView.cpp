/*
 * Keeps a tree of views in which a parent holds one reference to each child and the child points
 * back without owning. Atomic counters track live views and the inits still due to fail.
 */
#include "platform/appkit/NSView.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<int> failingInits{0};
std::atomic<long> liveViews{0};
}  // namespace

NSView::NSView() { liveViews.fetch_add(1, std::memory_order_relaxed); }

NSView* NSView::alloc() { return new NSView; }

NSView* NSView::initWithFrame(NSRect rect) {
  int failing = failingInits.load();
  // A lost race reloads failing and tries again; on success it keeps the old value, so a count of
  // 2 fails two calls and the third succeeds.
  while (failing > 0 && !failingInits.compare_exchange_weak(failing, failing - 1)) {
  }
  if (failing > 0) {
    release();
    return nil;
  }
  frameRect = rect;
  return this;
}

void NSView::addSubview(NSView* view) {
  if (!view || view == this) return;
  view->retain();  // before leaving the old parent, which may hold the last reference
  view->removeFromSuperview();
  children.push_back(view);
  view->parent = this;
}

void NSView::removeFromSuperview() {
  if (!parent) return;
  auto& siblings = parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent = nullptr;
  // Comes last because dropping the parent's reference may delete this view.
  release();
}

BOOL NSView::mouseDownCanMoveWindow() { return YES; }

void NSView::dealloc() {
  std::vector<NSView*> owned;
  owned.swap(children);
  for (NSView* child : owned) {
    child->parent = nullptr;
    child->release();
  }
  liveViews.fetch_sub(1, std::memory_order_relaxed);
  NSObject::dealloc();
}

void NSView::QVLFailNextInitWithFrame(int count) { failingInits.store(count > 0 ? count : 0); }

long NSView::QVLLiveViewCount() { return liveViews.load(std::memory_order_relaxed); }
