// URL objects of the Core Foundation stand-in.
//
// A URL is kept as the text it was made from, checked against the characters a URL may hold
// (letters, digits, -._~:/?#[]@!$&'()*+,;= and % followed by two hex digits).
//
// Threads: any thread; creation allocates, so never on the audio thread.
#pragma once

#include "platform/corefoundation/CFBase.h"
#include "platform/corefoundation/CFString.h"

struct QVLCFURL;
typedef const QVLCFURL* CFURLRef;

typedef CFIndex CFURLPathStyle;
enum : CFURLPathStyle { kCFURLPOSIXPathStyle = 0 };

// A URL of the string's text; null when the text holds a character a URL may not hold, or when
// a base URL is given (this stand-in resolves no relative URLs).
CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef URLString, CFURLRef baseURL);

// A "file://" URL for a POSIX path (a relative path is taken from the current folder). Bytes
// outside a path's allowed characters are written as %XX; isDirectory adds a closing "/".
// Null for an empty path or another path style.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory);

// The URL's text. The string belongs to the URL (no reference is added).
CFStringRef CFURLGetString(CFURLRef url);

// A URL with the path component appended (after a "/"), characters a path may not hold written
// as %XX; isDirectory ends it with "/". A new reference; null for a null argument.
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory);

// The file-system path of a file URL (or the unescaped text of a relative one), %XX decoded,
// without a closing "/" (except for the root), zero-terminated in buffer. False when it does
// not fit maxBufLen bytes, the URL is of another scheme, or the path would hold a zero byte.
// resolveAgainstBase is accepted; these URLs have no base.
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer,
                                         CFIndex maxBufLen);
