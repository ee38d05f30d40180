#include "platform/corefoundation/CFBase.h"

#include "platform/corefoundation/QVLCFObject.h"

CFTypeRef CFRetain(CFTypeRef object) {
  if (object) QVLCFObjectFromRef(object)->retainCount.fetch_add(1, std::memory_order_relaxed);
  return object;
}

void CFRelease(CFTypeRef ref) {
  if (!ref) return;
  const QVLCFObject* object = QVLCFObjectFromRef(ref);
  // acq_rel: the thread that drops the last reference sees every write made before the others
  // let go, so the destructor runs on a complete object.
  if (object->retainCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete object;
}

CFIndex CFGetRetainCount(CFTypeRef object) {
  return object ? QVLCFObjectFromRef(object)->retainCount.load(std::memory_order_relaxed) : 0;
}
