// The UTF-8 text of a string, for code that hands strings on as C text: the string's own buffer
// when it has one, else a copy made for the caller. Any thread; the copy allocates.
#pragma once

#include "platform/corefoundation/CFString.h"

// UTF-8 text of the string: the string's own buffer when it has one (it lives as long as the
// string), else a buffer allocated for the caller (release it with
// QVLReleaseCStringFromCFString). Null for a null string or a failed conversion.
const char* QVLGetCStringFromCFString(CFStringRef string);
// Frees text when QVLGetCStringFromCFString allocated it for this string; does nothing when text
// is the string's own buffer or null.
void QVLReleaseCStringFromCFString(CFStringRef string, const char* text);
