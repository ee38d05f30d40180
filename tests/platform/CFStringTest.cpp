// Strings of the Core Foundation stand-in: creation in UTF-8 and Mac Roman, buffers, sizes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/corefoundation/CFString.h"

namespace {

CFStringRef Make(const std::string& bytes, CFStringEncoding encoding) {
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()),
                                 static_cast<CFIndex>(bytes.size()), encoding, false);
}

std::string Text(CFStringRef s, CFStringEncoding encoding) {
  std::vector<char> buffer(static_cast<size_t>(
      CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), encoding) + 1));
  if (!CFStringGetCString(s, buffer.data(), static_cast<CFIndex>(buffer.size()), encoding))
    return "<failed>";
  return buffer.data();
}

// The system's own converter, as an independent reference for Mac Roman.
std::string IconvMacRomanToUTF8(const std::string& in) {
  iconv_t cd = iconv_open("UTF-8", "MACINTOSH");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
  std::string src = in;
  std::string out(in.size() * 4 + 4, '\0');
  char* ip = src.data();
  size_t il = src.size();
  char* op = out.data();
  size_t ol = out.size();
  const size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return "<iconv failed>";
  out.resize(out.size() - ol);
  return out;
}

TEST(CFString, MacRomanMatchesTheSystemConverterForEveryByte) {
  for (int b = 1; b < 256; ++b) {
    // Two bytes where the system converter picks another character than the platform does:
    // 0xC6 (increment sign, not Greek delta) and 0xF0 (a vendor mark in the private-use area).
    if (b == 0xC6 || b == 0xF0) continue;
    const std::string byte(1, static_cast<char>(b));
    CFStringRef s = Make(byte, kCFStringEncodingMacRoman);
    ASSERT_NE(s, nullptr) << b;
    EXPECT_EQ(Text(s, kCFStringEncodingUTF8), IconvMacRomanToUTF8(byte)) << "byte " << b;
    // And back: every Mac Roman byte has exactly one character.
    EXPECT_EQ(Text(s, kCFStringEncodingMacRoman), byte) << "byte " << b;
    CFRelease(s);
  }
  CFStringRef two = Make("\xC6\xF0", kCFStringEncodingMacRoman);
  EXPECT_EQ(Text(two, kCFStringEncodingUTF8), "\xE2\x88\x86\xEF\xA3\xBF");  // U+2206 U+F8FF
  CFRelease(two);
}

TEST(CFString, InvalidUTF8AndUnknownEncodingsMakeNoString) {
  const std::vector<std::string> invalid = {
      "\x80",              // continuation without lead
      "\xC0\xAF",          // overlong '/'
      "\xE0\x80\xAF",      // overlong, three bytes
      "\xED\xA0\x80",      // surrogate U+D800
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "ab\xE2\x82",        // cut short
      "\xFF",
  };
  for (const std::string& bytes : invalid)
    EXPECT_EQ(Make(bytes, kCFStringEncodingUTF8), nullptr) << testing::PrintToString(bytes);
  EXPECT_EQ(Make("abc", 0x0600), nullptr);
  EXPECT_EQ(CFStringCreateWithCString(kCFAllocatorDefault, nullptr, kCFStringEncodingUTF8),
            nullptr);
  EXPECT_EQ(CFStringCreateWithBytes(kCFAllocatorDefault, nullptr, 3, kCFStringEncodingUTF8, false),
            nullptr);
}

TEST(CFString, LengthCountsUTF16UnitsAndMaximumSizeCoversThem) {
  struct Case {
    std::string utf8;
    CFIndex units;
  };
  const std::vector<Case> cases = {
      {"", 0}, {"abc", 3}, {"caf\xC3\xA9", 4}, {"\xE2\x82\xAC", 1}, {"\xF0\x9F\x8E\xB8", 2},
      {std::string("a\0b", 3), 3},
  };
  for (const Case& c : cases) {
    CFStringRef s = Make(c.utf8, kCFStringEncodingUTF8);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(CFStringGetLength(s), c.units);
    EXPECT_GE(CFStringGetMaximumSizeForEncoding(c.units, kCFStringEncodingUTF8),
              static_cast<CFIndex>(c.utf8.size()));
    CFRelease(s);
  }
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(-1, kCFStringEncodingUTF8), kCFNotFound);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(CFIndex(1) << 62, kCFStringEncodingUTF8),
            kCFNotFound);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(5, 0x0600), kCFNotFound);
}

TEST(CFString, OwnBufferOnlyForTheEncodingItWasMadeFromOrPlainASCII) {
  CFStringRef utf8 = Make("caf\xC3\xA9", kCFStringEncodingUTF8);
  CFStringRef roman = Make("caf\x8E", kCFStringEncodingMacRoman);
  CFStringRef ascii = Make("plain", kCFStringEncodingMacRoman);
  ASSERT_TRUE(utf8 && roman && ascii);
  EXPECT_STREQ(CFStringGetCStringPtr(utf8, kCFStringEncodingUTF8), "caf\xC3\xA9");
  EXPECT_EQ(CFStringGetCStringPtr(utf8, kCFStringEncodingMacRoman), nullptr);
  EXPECT_EQ(CFStringGetCStringPtr(roman, kCFStringEncodingUTF8), nullptr);
  EXPECT_STREQ(CFStringGetCStringPtr(roman, kCFStringEncodingMacRoman), "caf\x8E");
  EXPECT_STREQ(CFStringGetCStringPtr(ascii, kCFStringEncodingUTF8), "plain");
  EXPECT_EQ(CFStringGetCStringPtr(nullptr, kCFStringEncodingUTF8), nullptr);
  // The UTF-8 string converts to Mac Roman, a character outside Mac Roman does not.
  EXPECT_EQ(Text(utf8, kCFStringEncodingMacRoman), "caf\x8E");
  CFStringRef guitar = Make("\xF0\x9F\x8E\xB8", kCFStringEncodingUTF8);
  EXPECT_EQ(Text(guitar, kCFStringEncodingMacRoman), "<failed>");
  for (CFStringRef s : {utf8, roman, ascii, guitar}) CFRelease(s);
}

TEST(CFString, GetCStringNeedsRoomForTheTerminator) {
  CFStringRef s = Make("caf\xC3\xA9", kCFStringEncodingUTF8);  // five bytes
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_FALSE(CFStringGetCString(s, buffer, 5, kCFStringEncodingUTF8));
  EXPECT_TRUE(CFStringGetCString(s, buffer, 6, kCFStringEncodingUTF8));
  EXPECT_STREQ(buffer, "caf\xC3\xA9");
  EXPECT_FALSE(CFStringGetCString(s, buffer, 0, kCFStringEncodingUTF8));
  EXPECT_FALSE(CFStringGetCString(nullptr, buffer, 8, kCFStringEncodingUTF8));
  CFRelease(s);
}

TEST(CFString, RetainAndReleaseCountReferences) {
  CFStringRef s = Make("x", kCFStringEncodingUTF8);
  EXPECT_EQ(CFGetRetainCount(s), 1);
  EXPECT_EQ(CFRetain(s), s);
  EXPECT_EQ(CFGetRetainCount(s), 2);
  CFRelease(s);
  EXPECT_EQ(CFGetRetainCount(s), 1);
  CFRelease(s);  // the last reference frees it (ASan reports a leak or a double free otherwise)
  CFRelease(nullptr);
  EXPECT_EQ(CFRetain(nullptr), nullptr);
}

}  // namespace
