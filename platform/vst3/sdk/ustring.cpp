/*
 * Converts between UTF-8 and UTF-16 and fills fixed-size text fields. The converters replace
 * malformed input with U+FFFD and carry on, while the field writers cut long text and pad with
 * zeros.
 */
#include "platform/vst3/sdk/ustring.h"

#include <cstring>

#include "platform/corefoundation/QVLUTF8.h"

namespace Steinberg {

void QVLWidenToUTF16(const std::string& text, char16* dst, std::size_t capacity) {
  if (!dst || capacity == 0) return;
  // One unit is kept for the terminator: capacity 4 takes at most 3 bytes of text.
  std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<char16>(static_cast<unsigned char>(text[i]));
  for (std::size_t i = n; i < capacity; ++i) dst[i] = 0;
}

std::string QVLUTF16ToUTF8(const char16* text, std::size_t maxUnits) {
  std::string out;
  if (!text) return out;
  for (std::size_t i = 0; i < maxUnits && text[i] != 0; ++i) {
    char32_t c = text[i];
    // The next unit is read only if it lies within maxUnits; a high surrogate in the last place
    // counts as unpaired.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < maxUnits && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The
      // extra step of i skips the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    qvlutf8::AppendUTF8(out, c);
  }
  return out;
}

std::u16string QVLUTF8ToUTF16(const std::string& text) {
  std::u16string out;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    unsigned char b = s[i];
    // These defaults stand when no pattern below matches, so a bad or cut-off sequence yields one
    // U+FFFD and decoding resumes at the next byte.
    char32_t c = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
      c = (char32_t(b & 0x1F) << 6) | (s[i + 1] & 0x3F);
      len = 2;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 &&
               (s[i + 2] & 0xC0) == 0x80) {
      // E2 82 AC gives (2 << 12) | (2 << 6) | 0x2C = U+20AC.
      c = (char32_t(b & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      len = 3;
    } else if ((b & 0xF8) == 0xF0 && i + 3 < n && (s[i + 1] & 0xC0) == 0x80 &&
               (s[i + 2] & 0xC0) == 0x80 && (s[i + 3] & 0xC0) == 0x80) {
      c = (char32_t(b & 0x07) << 18) | (char32_t(s[i + 1] & 0x3F) << 12) |
          (char32_t(s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
      len = 4;
    }
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c >= 0x10000) {
      // Values above the 16-bit range become a pair: U+1F600 leaves 0xF600, which splits into D83D
      // and DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += len;
  }
  return out;
}

void QVLCopyField(const char* text, char8* dst, std::size_t width) {
  if (!dst || width == 0) return;
  // Clearing the whole field first supplies the terminator and makes null text an empty field.
  std::memset(dst, 0, width);
  if (!text) return;
  std::size_t n = std::strlen(text);
  if (n > width - 1) n = width - 1;
  std::memcpy(dst, text, n);
}

}  // namespace Steinberg
