/*
 * Borrows the string's own UTF-8 buffer or mallocs a converted copy; nothing records which, so
 * release asks the string again and compares pointers.
 */
#include "platform/corefoundation/QVLCFStringText.h"

#include <cstdlib>

const char* QVLGetCStringFromCFString(CFStringRef string) {
  if (!string) return nullptr;
  if (const char* own = CFStringGetCStringPtr(string, kCFStringEncodingUTF8)) return own;
  const CFIndex max =
      CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8);
  if (max < 0) return nullptr;
  // The maximum excludes the terminating null, hence one extra byte here and below.
  char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(max) + 1));
  if (!buffer) return nullptr;
  if (!CFStringGetCString(string, buffer, max + 1, kCFStringEncodingUTF8)) {
    std::free(buffer);
    return nullptr;
  }
  return buffer;
}

void QVLReleaseCStringFromCFString(CFStringRef string, const char* text) {
  // The string must still be alive here, and be the one text came from, or a borrowed buffer would
  // be freed.
  if (text && text != CFStringGetCStringPtr(string, kCFStringEncodingUTF8))
    std::free(const_cast<char*>(text));
}
