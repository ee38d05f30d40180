/*
 * Builds arrays from a copied list of pointers and reads them back with bounds checks. The
 * optional callbacks decide at creation whether the array takes a reference on each value.
 */
#include "platform/corefoundation/CFArray.h"

#include <cstddef>
#include <new>

#include "platform/corefoundation/QVLCFArray.h"

namespace {

const void* RetainObject(CFAllocatorRef, const void* value) { return CFRetain(value); }
void ReleaseObject(CFAllocatorRef, const void* value) { CFRelease(value); }

}  // namespace

const CFArrayCallBacks kCFTypeArrayCallBacks = {0, RetainObject, ReleaseObject, nullptr, nullptr};

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks) {
  if (numValues < 0 || (numValues > 0 && !values)) return nullptr;
  QVLCFArray* array = new (std::nothrow) QVLCFArray;
  if (!array) return nullptr;
  try {
    // Copying comes before any retain, so a failed allocation can drop the array with no
    // references to give back.
    array->values.assign(values, values + numValues);
  } catch (const std::bad_alloc&) {
    delete array;
    return nullptr;
  }
  // What retain returns is what gets stored, so a callback may substitute another pointer.
  if (callBacks && callBacks->retain)
    for (const void*& value : array->values) value = callBacks->retain(kCFAllocatorDefault, value);
  if (callBacks) array->release = callBacks->release;
  return array;
}

CFIndex CFArrayGetCount(CFArrayRef array) {
  return array ? static_cast<CFIndex>(array->values.size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
  if (!array || index < 0 || index >= CFArrayGetCount(array)) return nullptr;
  return array->values[static_cast<std::size_t>(index)];
}
