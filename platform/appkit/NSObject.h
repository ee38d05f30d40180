// The object model of the AppKit stand-in: reference-counted objects, autorelease pools and a
// registry of classes by name.
//
// Cocoa's conventions are kept in C++ form. X::alloc() gives an uninitialised object holding one
// reference; an init method returns the object, or releases it and returns nil when it cannot be
// set up. release() drops a reference; the last one sends dealloc(), which a class overrides to
// free what it owns and then lets its base class finish (NSObject::dealloc frees the memory).
// autorelease() hands a reference to the innermost pool of the calling thread, which drops it
// when the pool is drained.
//
// Threads: reference counts are atomic; pools belong to the thread that made them; the class
// registry may be used from any thread.
#pragma once

#include <atomic>
#include <cstddef>

typedef signed char BOOL;
constexpr BOOL YES = 1;
constexpr BOOL NO = 0;
typedef unsigned long NSUInteger;
typedef long NSInteger;
constexpr std::nullptr_t nil = nullptr;

class NSString;

class NSObject {
 public:
  static NSObject* alloc();
  virtual NSObject* init() { return this; }

  NSObject* retain();
  void release();
  NSObject* autorelease();
  NSUInteger retainCount() const { return references.load(std::memory_order_relaxed); }

  // An autoreleased text that describes the object; the class name in the base.
  virtual NSString* description();

 protected:
  NSObject() = default;
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;
  virtual ~NSObject() = default;
  // Called once, by the last release. Overrides end by calling their base class's dealloc.
  virtual void dealloc();

 private:
  std::atomic<NSUInteger> references{1};
};

// A pool of deferred releases. The innermost pool of a thread takes every autorelease() made on
// it; drain() releases what it holds (once per autorelease) and then the pool itself. Pools nest
// and are drained innermost first. An object autoreleased with no pool is leaked, with a line on
// standard error, as Cocoa does.
class NSAutoreleasePool : public NSObject {
 public:
  static NSAutoreleasePool* alloc();
  NSAutoreleasePool* init() override;
  void drain();

  // Stand-in control for tests: objects waiting in the calling thread's pools.
  static std::size_t QVLPendingCount();

 protected:
  NSAutoreleasePool() = default;
  void dealloc() override;

 private:
  friend class NSObject;
  void add(NSObject* object);
  struct Entries;
  Entries* entries = nullptr;
  NSAutoreleasePool* outer = nullptr;
};

// A class known by name, as the runtime knows each loaded class: what a host finds through
// NSClassFromString and allocates an instance of.
struct QVLClass {
  const char* name;
  NSObject* (*allocate)();
  NSObject* alloc() const { return allocate(); }
};
typedef const QVLClass* Class;

// The class of that name, or nil.
Class NSClassFromString(NSString* name);
// The class's name as an autoreleased string (nil for nil).
NSString* NSStringFromClass(Class aClass);

// Stand-in controls: a bundle registers its classes when it is loaded and takes them out again
// before it is unloaded (the record must live until then). Registering a taken name fails.
bool QVLRegisterClass(const QVLClass* record);
void QVLUnregisterClass(const QVLClass* record);
