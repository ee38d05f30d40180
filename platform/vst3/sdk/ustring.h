// Text helpers for the 16-bit strings of the binary interface.
//
// Threads: pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>

#include "platform/vst3/funknown.h"

namespace Steinberg {

// Widens each byte of text (as unsigned) to one 16-bit unit; at most capacity - 1 units, then a
// terminating zero; the rest of dst is zeroed.
void QVLWidenToUTF16(const std::string& text, char16* dst, std::size_t capacity);
// UTF-8 of a zero-terminated UTF-16 text of at most maxUnits units (stops at a zero). Unpaired
// surrogates become U+FFFD.
std::string QVLUTF16ToUTF8(const char16* text, std::size_t maxUnits);
// UTF-16 of UTF-8 text; invalid bytes become U+FFFD.
std::u16string QVLUTF8ToUTF16(const std::string& text);
// Copies at most width - 1 bytes of text into a fixed field and zeroes the rest.
void QVLCopyField(const char* text, char8* dst, std::size_t width);

}  // namespace Steinberg
