// Basic types of the Core Foundation stand-in and the reference counting every object shares.
//
// Objects (strings, URLs) are immutable once created and counted atomically: CFRetain and
// CFRelease may run on any thread; neither is meant for the audio thread (release may free).
#pragma once

#include <cstdint>

typedef uint8_t UInt8;
typedef uint16_t UInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef int16_t SInt16;
typedef unsigned char Boolean;
typedef long CFIndex;
typedef unsigned long CFOptionFlags;
typedef double CFTimeInterval;
typedef SInt32 OSStatus;
typedef SInt16 OSErr;
typedef UInt32 OSType;

// Result codes shared by the stand-in's calls.
enum : SInt32 {
  noErr = 0,
  nsvErr = -35,    // no such volume
  fnfErr = -43,    // file or folder not found
  paramErr = -50,  // an argument is invalid
};

// Answer of size queries that cannot give one.
constexpr CFIndex kCFNotFound = -1;

// Allocators are accepted for the callers' sake; every object comes from the default heap.
typedef const struct QVLCFAllocator* CFAllocatorRef;
#define kCFAllocatorDefault (static_cast<CFAllocatorRef>(nullptr))

// Any stand-in object (string, URL).
typedef const void* CFTypeRef;

// Adds one reference and returns the object (null stays null).
CFTypeRef CFRetain(CFTypeRef object);
// Drops one reference; the last one destroys the object. Null is ignored.
void CFRelease(CFTypeRef object);
// The number of references the object holds (0 for null).
CFIndex CFGetRetainCount(CFTypeRef object);
