/*
 * Counts references, defers releases through per-thread pools and keeps a process-wide list of
 * named classes. An autoreleased object goes to the innermost pool, whose drain() calls release()
 * on it; the last release leads to dealloc(). Pools are chained through outer from a thread-local
 * head, so a pool must be drained on the thread that ran its init().
 */
#include "platform/appkit/NSObject.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/appkit/NSString.h"

NSObject* NSObject::alloc() { return new NSObject; }

NSObject* NSObject::retain() {
  // Relaxed order is enough because the caller already holds a reference, so the count cannot
  // reach zero meanwhile.
  references.fetch_add(1, std::memory_order_relaxed);
  return this;
}

void NSObject::release() {
  // fetch_sub returns the count before the decrement, so 1 means the last reference;
  // acquire-release order lets dealloc() see what other threads wrote before their own releases.
  if (references.fetch_sub(1, std::memory_order_acq_rel) == 1) dealloc();
}

void NSObject::dealloc() { delete this; }

NSString* NSObject::description() { return NSString::stringWithUTF8String("NSObject"); }

// The pools of each thread, innermost last.
namespace {
thread_local NSAutoreleasePool* innermostPool = nullptr;
}

struct NSAutoreleasePool::Entries {
  std::vector<NSObject*> objects;
};

NSObject* NSObject::autorelease() {
  if (innermostPool) {
    innermostPool->add(this);
  } else {
    std::fprintf(stderr, "NSAutoreleasePool: object %p autoreleased with no pool in place\n",
                 static_cast<void*>(this));
  }
  return this;
}

NSAutoreleasePool* NSAutoreleasePool::alloc() { return new NSAutoreleasePool; }

NSAutoreleasePool* NSAutoreleasePool::init() {
  entries = new Entries;
  outer = innermostPool;
  innermostPool = this;
  return this;
}

void NSAutoreleasePool::add(NSObject* object) { entries->objects.push_back(object); }

void NSAutoreleasePool::drain() {
  // Pools nested inside this one and not drained go first, as Cocoa does.
  while (innermostPool && innermostPool != this) innermostPool->drain();
  // A release may autorelease again into this pool; keep going until it is empty.
  while (entries && !entries->objects.empty()) {
    std::vector<NSObject*> objects;
    // Taking the batch out lets add() append while the loop below runs; growing the vector being
    // iterated would invalidate its iterators.
    objects.swap(entries->objects);
    for (NSObject* object : objects) object->release();
  }
  // Unlinked only once empty, so that autoreleases made during the loop above still land here.
  if (innermostPool == this) innermostPool = outer;
  release();
}

void NSAutoreleasePool::dealloc() {
  delete entries;
  entries = nullptr;
  NSObject::dealloc();
}

std::size_t NSAutoreleasePool::QVLPendingCount() {
  std::size_t count = 0;
  for (NSAutoreleasePool* pool = innermostPool; pool; pool = pool->outer)
    count += pool->entries->objects.size();
  return count;
}

namespace {

struct ClassRegistry {
  std::mutex mutex;
  std::vector<const QVLClass*> classes;
};

ClassRegistry& TheClasses() {
  static ClassRegistry* registry = new ClassRegistry;  // used by bundles' load and unload code
  return *registry;
}

}  // namespace

Class NSClassFromString(NSString* name) {
  if (!name) return nil;
  ClassRegistry& registry = TheClasses();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (const QVLClass* record : registry.classes)
    if (std::strcmp(record->name, name->UTF8String()) == 0) return record;
  return nil;
}

NSString* NSStringFromClass(Class aClass) {
  return aClass ? NSString::stringWithUTF8String(aClass->name) : nil;
}

bool QVLRegisterClass(const QVLClass* record) {
  if (!record || !record->name || !record->allocate) return false;
  ClassRegistry& registry = TheClasses();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Refusing a taken name keeps names unique, so the first match in NSClassFromString is the only
  // one.
  for (const QVLClass* known : registry.classes)
    if (known == record || std::strcmp(known->name, record->name) == 0) return false;
  registry.classes.push_back(record);
  return true;
}

void QVLUnregisterClass(const QVLClass* record) {
  ClassRegistry& registry = TheClasses();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (auto it = registry.classes.begin(); it != registry.classes.end(); ++it) {
    // Matched by address, so a record refused for a taken name removes nothing.
    if (*it == record) {
      registry.classes.erase(it);
      return;
    }
  }
}
