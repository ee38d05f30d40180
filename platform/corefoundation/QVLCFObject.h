// The shared header of all stand-in objects: an atomic reference count and a virtual destructor.
// Only the stand-in's own sources include this file.
#pragma once

#include <atomic>

#include "platform/corefoundation/CFBase.h"

// Every object kind derives from this as its only base, so the address that the public handles
// carry (as CFTypeRef) is also the address of this header.
struct QVLCFObject {
  QVLCFObject() = default;
  QVLCFObject(const QVLCFObject&) = delete;
  QVLCFObject& operator=(const QVLCFObject&) = delete;
  virtual ~QVLCFObject() = default;

  mutable std::atomic<CFIndex> retainCount{1};
};

inline const QVLCFObject* QVLCFObjectFromRef(CFTypeRef object) {
  return static_cast<const QVLCFObject*>(object);
}
