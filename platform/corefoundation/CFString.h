// Immutable text objects of the Core Foundation stand-in.
//
// A string holds Unicode text (kept as UTF-8) made from bytes in UTF-8 or Mac Roman. It hands out
// its own zero-terminated buffer for the encoding it was made from (and for UTF-8 when the text is
// plain ASCII); otherwise callers convert into a buffer of their own.
//
// Threads: any thread; creation allocates, so never on the audio thread.
#pragma once

#include "platform/corefoundation/CFBase.h"

struct QVLCFString;
typedef const QVLCFString* CFStringRef;

typedef UInt32 CFStringEncoding;
enum : CFStringEncoding {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingUTF8 = 0x08000100,
};

// A string of numBytes bytes in the given encoding; null when the bytes are not valid text in it
// or the encoding is not one of the two above. Embedded zero bytes are kept as characters.
// isExternalRepresentation is accepted and ignored (no byte-order marks are read).
CFStringRef CFStringCreateWithBytes(CFAllocatorRef allocator, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation);
// The same for a zero-terminated text.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* cStr,
                                      CFStringEncoding encoding);

// Length in UTF-16 code units (a character beyond U+FFFF counts two).
CFIndex CFStringGetLength(CFStringRef string);

// The string's own zero-terminated buffer in that encoding, or null when it has none. The buffer
// lives as long as the string.
const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding);

// The most bytes that length UTF-16 units can take in the encoding (no terminator included);
// kCFNotFound for an unknown encoding, a negative length or a size that does not fit CFIndex.
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);

// Writes the text in the encoding plus a terminating zero into buffer. False, with the buffer
// left unspecified, when the text does not fit bufferSize bytes or a character has no code in
// the encoding.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);
