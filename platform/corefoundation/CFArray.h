// Immutable arrays of the Core Foundation stand-in.
//
// An array holds pointer-sized values. With kCFTypeArrayCallBacks its values are stand-in objects
// that it retains while it lives; with null callbacks (or callbacks without retain and release) it
// holds plain pointers that it neither retains nor releases, so their owner keeps them alive for as
// long as the array is read.
//
// Threads: any thread; creation allocates, so never on the audio thread.
#pragma once

#include "platform/corefoundation/CFBase.h"
#include "platform/corefoundation/CFString.h"

struct QVLCFArray;
typedef const QVLCFArray* CFArrayRef;

typedef const void* (*CFArrayRetainCallBack)(CFAllocatorRef allocator, const void* value);
typedef void (*CFArrayReleaseCallBack)(CFAllocatorRef allocator, const void* value);
typedef CFStringRef (*CFArrayCopyDescriptionCallBack)(const void* value);
typedef Boolean (*CFArrayEqualCallBack)(const void* value1, const void* value2);

struct CFArrayCallBacks {
  CFIndex version;
  CFArrayRetainCallBack retain;
  CFArrayReleaseCallBack release;
  CFArrayCopyDescriptionCallBack copyDescription;
  CFArrayEqualCallBack equal;
};

// Retains each value with CFRetain and releases it with CFRelease.
extern const CFArrayCallBacks kCFTypeArrayCallBacks;

// An array of numValues values copied from values (retained through callBacks->retain when it is
// given). Null for a negative count, or for a count above 0 with null values.
CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks);

// The number of values; 0 for null.
CFIndex CFArrayGetCount(CFArrayRef array);

// The value at index; null for a null array or an index outside [0, count).
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);
