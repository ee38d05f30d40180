/*
 * Creates strings from UTF-8 or Mac Roman bytes and gives their text back in either encoding. Each
 * string made here holds valid UTF-8, plus the original bytes when they came as Mac Roman.
 * Creation also stores the UTF-16 length and whether the text is ASCII, so the readers need not
 * scan again. The decoder depends on that validity, because it checks nothing itself.
 */
#include "platform/corefoundation/CFString.h"

#include <cstring>
#include <limits>

#include "platform/corefoundation/QVLCFString.h"
#include "platform/corefoundation/QVLUTF8.h"

namespace {

// Unicode code points of the Mac Roman bytes 0x80 to 0xFF (0x00 to 0x7F are ASCII).
constexpr char32_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 0x88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 0x98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // 0xA0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // 0xA8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // 0xB0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // 0xB8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // 0xC0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // 0xC8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // 0xD0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // 0xD8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // 0xE0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // 0xE8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // 0xF0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // 0xF8
};

// Decodes the character at bytes[i] of valid UTF-8 and advances i.
char32_t NextCodePoint(const std::string& bytes, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = b(i);
  if (lead < 0x80) return bytes[i++] & 0x7F;
  // The lead byte gives the number of continuation bytes, and the shifted mask keeps its payload
  // bits. For E2 82 AC, extra is 2 and the mask 0x0F, so c goes from 0x2 to 0x82 to 0x20AC.
  const int extra = lead >= 0xF0 ? 3 : (lead >= 0xE0 ? 2 : 1);
  char32_t c = lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) c = (c << 6) | (b(i + k) & 0x3F);
  i += extra + 1;
  return c;
}

// ASCII text has the same bytes in UTF-8 and Mac Roman, so one buffer can serve both encodings.
// Empty text counts as ASCII.
bool IsASCII(const std::string& bytes) {
  for (unsigned char c : bytes)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

namespace qvlcf {

// Cannot fail, as each of the 256 byte values has a code point. Byte 0x8E reads table entry 14,
// U+00E9, and becomes C3 A9.
std::string MacRomanToUTF8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes)
    qvlutf8::AppendUTF8(out, c < 0x80 ? char32_t(c) : kMacRomanHigh[c - 0x80]);
  return out;
}

// The input must be valid UTF-8. On failure, out keeps the characters converted so far, so callers
// must not use it.
bool UTF8ToMacRoman(const std::string& utf8, std::string& out) {
  out.clear();
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = NextCodePoint(utf8, i);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    int code = -1;
    // A linear search through the upper half of the table; the index found plus 0x80 is the Mac
    // Roman byte.
    for (int k = 0; k < 128 && code < 0; ++k)
      if (kMacRomanHigh[k] == c) code = 0x80 + k;
    // One character without a Mac Roman byte fails the whole conversion; nothing is substituted.
    if (code < 0) return false;
    out += static_cast<char>(code);
  }
  return true;
}

// Writes utf16Length only on success. The count is in UTF-16 units, so the four bytes F0 9F 98 80
// (U+1F600) count as 2.
bool ValidateUTF8(const std::string& bytes, CFIndex& utf16Length) {
  CFIndex units = 0;
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    int extra;
    char32_t min;
    if (lead < 0x80) {
      ++i;
      ++units;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, min = 0x10000;
    } else {
      return false;
    }
    // The lead byte and its continuation bytes must all fit: with extra 2, at least 3 bytes must
    // be left. This keeps the loop below inside the text.
    if (n - i <= static_cast<size_t>(extra)) return false;
    char32_t c = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const unsigned char cont = static_cast<unsigned char>(bytes[i + k]);
      if ((cont & 0xC0) != 0x80) return false;
      c = (c << 6) | (cont & 0x3F);
    }
    // Rejects overlong forms, values above the Unicode range and surrogates. E0 80 80, for
    // example, decodes to 0, below its minimum of 0x800.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    units += c >= 0x10000 ? 2 : 1;
    i += extra + 1;
  }
  utf16Length = units;
  return true;
}

// Returns a new reference, or null when the bytes are not valid UTF-8. The native bytes stay
// unset, since utf8 already holds them.
CFStringRef MakeStringFromUTF8(const std::string& utf8) {
  CFIndex units = 0;
  if (!ValidateUTF8(utf8, units)) return nullptr;
  auto* s = new QVLCFString;
  s->utf8 = utf8;
  s->nativeEncoding = kCFStringEncodingUTF8;
  s->utf16Length = units;
  s->isASCII = IsASCII(utf8);
  return s;
}

}  // namespace qvlcf

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean) {
  if (numBytes < 0 || (!bytes && numBytes > 0)) return nullptr;
  const std::string raw(reinterpret_cast<const char*>(bytes), static_cast<size_t>(numBytes));
  if (encoding == kCFStringEncodingUTF8) return qvlcf::MakeStringFromUTF8(raw);
  if (encoding != kCFStringEncodingMacRoman) return nullptr;
  auto* s = new QVLCFString;
  s->utf8 = qvlcf::MacRomanToUTF8(raw);
  s->native = raw;
  s->nativeEncoding = kCFStringEncodingMacRoman;
  // Called for the length alone: the table yields only valid code points, so the check cannot fail
  // here.
  qvlcf::ValidateUTF8(s->utf8, s->utf16Length);
  s->isASCII = IsASCII(raw);
  return s;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* cStr,
                                      CFStringEncoding encoding) {
  if (!cStr) return nullptr;
  return CFStringCreateWithBytes(allocator, reinterpret_cast<const UInt8*>(cStr),
                                 static_cast<CFIndex>(std::strlen(cStr)), encoding, false);
}

CFIndex CFStringGetLength(CFStringRef string) { return string ? string->utf16Length : 0; }

// Never converts: it returns a pointer into the string itself, good only while the string lives,
// or null. Callers that get null can still try CFStringGetCString, which converts into their own
// buffer.
const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding) {
  if (!string) return nullptr;
  if (encoding == kCFStringEncodingUTF8) {
    // A Mac Roman string with non-ASCII characters gives null here, although its UTF-8 form is
    // stored.
    if (string->nativeEncoding == kCFStringEncodingUTF8 || string->isASCII)
      return string->utf8.c_str();
    return nullptr;
  }
  if (encoding == kCFStringEncodingMacRoman) {
    if (string->nativeEncoding == kCFStringEncodingMacRoman) return string->native.c_str();
    if (string->isASCII) return string->utf8.c_str();
  }
  return nullptr;
}

// The terminating zero is not included. For a length of 10 in UTF-8 the answer is 30, so a buffer
// for CFStringGetCString needs 31 bytes.
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  if (length < 0) return kCFNotFound;
  // A UTF-16 unit takes at most three UTF-8 bytes (a pair of two takes four).
  if (encoding == kCFStringEncodingUTF8)
    return length > std::numeric_limits<CFIndex>::max() / 3 ? kCFNotFound : length * 3;
  if (encoding == kCFStringEncodingMacRoman) return length;
  return kCFNotFound;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
  if (!string || !buffer || bufferSize <= 0) return false;
  std::string converted;
  const std::string* text = &string->utf8;
  if (encoding == kCFStringEncodingMacRoman) {
    if (!qvlcf::UTF8ToMacRoman(string->utf8, converted)) return false;
    text = &converted;
  } else if (encoding != kCFStringEncodingUTF8) {
    return false;
  }
  // The text must fit whole with its terminating zero; it is never cut short, and on failure the
  // buffer is left untouched. U+00C4 takes two bytes in UTF-8 and so needs a buffer of 3, but only
  // 2 in Mac Roman.
  if (static_cast<size_t>(bufferSize) < text->size() + 1) return false;
  std::memcpy(buffer, text->data(), text->size());
  buffer[text->size()] = '\0';
  return true;
}
