/*
 * Sorts a reference by the dynamic C++ type of its object, not by a stored id.
 */
#include "platform/corefoundation/CFType.h"

#include "platform/corefoundation/QVLCFArray.h"
#include "platform/corefoundation/QVLCFString.h"

namespace {
enum : CFTypeID { kNoType = 0, kStringType = 7, kArrayType = 19, kOtherType = 1 };
}

CFTypeID CFStringGetTypeID() { return kStringType; }
CFTypeID CFArrayGetTypeID() { return kArrayType; }

CFTypeID CFGetTypeID(CFTypeRef ref) {
  if (!ref) return kNoType;
  const QVLCFObject* object = QVLCFObjectFromRef(ref);
  if (dynamic_cast<const QVLCFString*>(object)) return kStringType;
  if (dynamic_cast<const QVLCFArray*>(object)) return kArrayType;
  // A run loop timer, for example, fails both casts and ends here.
  return kOtherType;
}
