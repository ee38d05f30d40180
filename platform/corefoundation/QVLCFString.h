// The concrete string object and the encoding conversions behind CFString.h. Only the stand-in's
// own sources include this file.
#pragma once

#include <string>

#include "platform/corefoundation/CFString.h"
#include "platform/corefoundation/QVLCFObject.h"

struct QVLCFString final : QVLCFObject {
  std::string utf8;               // the text
  std::string native;             // the bytes it was made from when that was not UTF-8
  CFStringEncoding nativeEncoding;
  CFIndex utf16Length;
  bool isASCII;
};

namespace qvlcf {

// Mac Roman bytes to UTF-8 (every byte has a character).
std::string MacRomanToUTF8(const std::string& bytes);
// UTF-8 to Mac Roman; false when a character has no Mac Roman code. The text must be valid UTF-8.
bool UTF8ToMacRoman(const std::string& utf8, std::string& out);
// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF); counts the UTF-16 units it needs.
bool ValidateUTF8(const std::string& bytes, CFIndex& utf16Length);
// A string object made from UTF-8 text that is known to be valid.
CFStringRef MakeStringFromUTF8(const std::string& utf8);

}  // namespace qvlcf
