// Shared helpers: paths, numbers, times, codes, byte order and scrambled texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "params/QVLUtilities.h"

namespace {

// Runs the text and number helpers over tables of inputs with exact expected results, including
// empty, overflowing, negative and not-a-number input. Most tests loop over a local list of cases,
// so a new rule is usually one more row. Helpers that write through references or pointers get a
// local copy, which is then compared. Some codes depend on how a number lies in memory: this probe
// looks at the first stored byte of 0x01020304, and those checks are skipped unless it is 04.
bool MachineIsLittleEndian() {
  const uint32_t probe = 0x01020304;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 0x04;
}

TEST(UtilitiesPaths, HelpersSplitAtTheRightSeparatorAndPoint) {
  struct Case {
    std::string path, ext, cut, folder, drive, name;
  };
  // The last point in the whole path counts, even inside a folder name: "a.b/c" has the extension
  // "b/c". If a forward slash is present, backslashes do not separate, so "C:\\a/b\\c.d" splits
  // only at the slash. The folder ends at the last separator, and the drive is everything before
  // the first one, or the whole text if there is none.
  const std::vector<Case> cases = {
      // path                    ext      cut            folder           drive   name
      {"/x/y/name.ext",          "ext",   "/x/y/name",   "/x/y/",         "",     "name"},
      {"a.b/c",                  "b/c",   "a",           "a.b/",          "a.b",  "c"},
      {"name",                   "",      "name",        "",              "name", "name"},
      {"name.ext",               "ext",   "name",        "",              "name.ext", "name"},
      {"C:\\dir\\sub\\f.tar.gz", "gz",    "C:\\dir\\sub\\f.tar", "C:\\dir\\sub\\", "C:", "f.tar"},
      {"C:\\a/b\\c.d",           "d",     "C:\\a/b\\c",  "C:\\a/",        "C:\\a", "b\\c"},
      {"/x.y/name",              "y/name", "/x",         "/x.y/",         "",     "name"},
      {"/x/",                    "",      "/x/",         "/x/",           "",     ""},
      {"vol/x.",                 "",      "vol/x",       "vol/",          "vol",  "x"},
      {"",                       "",      "",            "",              "",     ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GetFileExt(c.path), c.ext);
    EXPECT_EQ(CutFileExt(c.path), c.cut);
    EXPECT_EQ(GetFilePath(c.path), c.folder);
    EXPECT_EQ(GetDriveNameFromPath(c.path), c.drive);
    EXPECT_EQ(GetFileName(c.path), c.name);
    // A path counts as a file path exactly when its extension is not empty, so "vol/x." does not.
    EXPECT_EQ(IsFilePath(c.path), !c.ext.empty());
  }
  EXPECT_EQ(ConvertBackslashToSlash("C:\\a\\b/c\\"), "C:/a/b/c/");
}

TEST(UtilitiesNumbers, FloatTextRoundTrips) {
  struct Parse {
    std::string text;
    float value;
  };
  // Leading spaces are skipped and text after the number is ignored. The result is -2 when no
  // number can be read or when it is too large for a float.
  const std::vector<Parse> parses = {
      {"2.5x", 2.5f},  {"2.5", 2.5f},   {"  -3.25", -3.25f}, {"1e3", 1000.0f},
      {"0x10", 0.0f},  // decimal: the number ends at the "x"
      {"abc", -2.0f},  {"", -2.0f},     {"-", -2.0f},        {"1e999", -2.0f},
  };
  for (const Parse& p : parses) EXPECT_EQ(StringToFloat(p.text), p.value) << p.text;

  float out = 7;
  EXPECT_TRUE(from_string(out, "4.75 rest", std::dec));
  EXPECT_EQ(out, 4.75f);
  EXPECT_FALSE(from_string(out, "x", std::dec));

  // 0.1f is 0.100000001490116119384765625 exactly; twenty significant digits of it.
  EXPECT_EQ(FloatToString(0.1f), "0.10000000149011611938");
  // Twenty digits are an upper limit: trailing zeros and an unneeded point are dropped, and large
  // values get no exponent.
  EXPECT_EQ(FloatToString(10.0f), "10");
  EXPECT_EQ(FloatToString(-2.5f), "-2.5");
  EXPECT_EQ(FloatToString(1e10f), "10000000000");
  EXPECT_EQ(StringToFloat(FloatToString(0.1f)), 0.1f);
}

TEST(UtilitiesNumbers, RoundToNDecimals) {
  struct Case {
    float value;
    long n;
    float expected;
  };
  // The scaled value gets 0.5 added and is then cut toward zero, for negative values too: 1.25
  // becomes 12.5, 13.0, then 1.3, while -1.26 becomes -12.6, -12.1, then -1.2.
  const std::vector<Case> cases = {
      {1.25f, 1, 1.3f},       {-1.26f, 1, -1.2f},     {2.5f, 0, 3.0f},   {-2.5f, 0, -2.0f},
      {-2.6f, 0, -2.0f},      {0.125f, 2, 0.13f},     {3.14159f, 3, 3.142f},
      {7.0f, 5, 7.0f},        {0.0f, 3, 0.0f},
      {1.25f, -1, 1.25f},     // no negative decimals: unchanged (10^-1 would truncate to 0)
      {3e37f, 2, 3e37f},      // the product overflows: unchanged
      {1.5f, 40, 1.5f},       // 10^40 is no float: unchanged
  };
  for (const Case& c : cases) {
    // The function rounds in place, so it works on a copy of the constant case.
    float v = c.value;
    roundToNdecimals(v, c.n);
    EXPECT_FLOAT_EQ(v, c.expected) << c.value << " to " << c.n;
  }
  float nan = std::numeric_limits<float>::quiet_NaN();
  roundToNdecimals(nan, 2);
  // NaN is unequal even to itself, so it needs isnan and not a comparison.
  EXPECT_TRUE(std::isnan(nan));
  float inf = std::numeric_limits<float>::infinity();
  roundToNdecimals(inf, 2);
  EXPECT_EQ(inf, std::numeric_limits<float>::infinity());

  std::vector<float> list = {1.25f, -1.26f, 0.125f};
  roundToNdecimals(&list, 1);
  EXPECT_FLOAT_EQ(list[0], 1.3f);
  EXPECT_FLOAT_EQ(list[1], -1.2f);
  // 0.125 scales to 1.25, becomes 1.75 and is cut to 1, which gives 0.1.
  EXPECT_FLOAT_EQ(list[2], 0.1f);
  roundToNdecimals(static_cast<std::vector<float>*>(nullptr), 1);
}

TEST(UtilitiesTime, FormatTimeMsByKind) {
  struct Case {
    double ms;
    int kind;
    std::string text;
  };
  // The kind is the number of millisecond digits, 1 to 3; any other kind prints none but keeps the
  // comma. Digits are cut, not rounded: 456 ms prints as "45" with kind 2, and 59999.9 ms stays
  // below a minute. Hours can grow past two digits, and negative or NaN times print as zero.
  const std::vector<Case> cases = {
      {3723456, 3, "01:02:03,456"}, {3723456, 2, "01:02:03,45"}, {3723456, 1, "01:02:03,4"},
      {3723456, 0, "01:02:03,"},    {3723456, 7, "01:02:03,"},   {0, 3, "00:00:00,000"},
      {59999.9, 3, "00:00:59,999"}, {60000, 2, "00:01:00,00"},   {3599999, 3, "00:59:59,999"},
      {360000000, 1, "100:00:00,0"},  // 100 hours
      {-5, 3, "00:00:00,000"},      {std::nan(""), 3, "00:00:00,000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTimeMs(c.ms, c.kind), c.text) << c.ms;
}

TEST(UtilitiesTime, FormatTimeSAndSecsToHMS) {
  struct Case {
    double seconds;
    std::string text;
  };
  // Fractions of a second are dropped: 3723.9 is 3600 + 2 * 60 + 3 seconds, with the .9 ignored.
  const std::vector<Case> cases = {
      {3723.9, "01:02:03"}, {59.999, "00:00:59"}, {86399, "23:59:59"}, {360000, "100:00:00"},
      {0, "00:00:00"},      {-5, "00:00:00"},     {std::nan(""), "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTimeS(c.seconds), c.text) << c.seconds;
  // Far beyond what the hours can print: clamped, and no undefined conversion.
  EXPECT_EQ(FormatTimeS(1e300).rfind("2147483647:", 0), 0u);

  struct HMS {
    double seconds;
    int h, m, s, ms;
  };
  // Unlike the formatted text, negative times keep their sign in each part: -61.5 gives -1 minute,
  // -1 second and -500 ms. Seconds too large to convert give all zeros, not a clamped value.
  const std::vector<HMS> hms = {
      {3723.456, 1, 2, 3, 456}, {7261.5, 2, 1, 1, 500}, {59.25, 0, 0, 59, 250},
      {0, 0, 0, 0, 0},          {-61.5, 0, -1, -1, -500},  // whole parts truncate toward zero
      {1e20, 0, 0, 0, 0},       {std::nan(""), 0, 0, 0, 0},
  };
  for (const HMS& c : hms) {
    // Starting at 9 shows that the outputs are written even when the result is zero.
    int h = 9, m = 9, s = 9, ms = 9;
    SecsToHMS(c.seconds, h, m, s, ms);
    EXPECT_EQ((std::vector<int>{h, m, s, ms}), (std::vector<int>{c.h, c.m, c.s, c.ms}))
        << c.seconds;
  }
}

TEST(UtilitiesCodes, FourCharacterCodes) {
  // The most significant byte comes first: 0x76 is "v".
  EXPECT_EQ(Long2CString(0x76677273), "vgrs");
  EXPECT_EQ(Long2CString(0x65656530), "eee0");
  EXPECT_EQ(Long2CString(0x61620063), "ab");  // ends at the zero byte
  EXPECT_EQ(Long2CString(0), "");
  // Long2CString is already checked above on any machine; only the codes below depend on memory
  // order.
  if (!MachineIsLittleEndian()) GTEST_SKIP() << "memory order differs on this machine";
  // The first character is the least significant byte.
  EXPECT_EQ(CString2Long("abcd"), 0x64636261L);
  // Missing characters are filled with "x", which is 0x78, and characters after the fourth are
  // ignored.
  EXPECT_EQ(CString2Long("ab"), 0x78786261L);  // "abxx"
  EXPECT_EQ(CString2Long(""), 0x78787878L);
  EXPECT_EQ(CString2Long("abcdef"), 0x64636261L);
  EXPECT_EQ(CString2Long("\xFF\xFF\xFF\xFF"), 0xFFFFFFFFL);  // upper bytes stay zero
  EXPECT_EQ(Long2CString(CString2Long("abcd")), "dcba");     // not inverses
}

TEST(UtilitiesCodes, EndianHelpersLeaveLittleEndianDataAlone) {
  if (!MachineIsLittleEndian()) GTEST_SKIP() << "big-endian machine";
  // NaN and the very small subnormal values have bit patterns that arithmetic could change, so the
  // arrays are compared as bytes below.
  std::vector<double> d = {1.0, -2.5, std::numeric_limits<double>::quiet_NaN(), 1e-310};
  std::vector<float> f = {1.0f, -2.5f, 3e38f, 1e-40f};
  const std::vector<double> d0 = d;
  const std::vector<float> f0 = f;
  doubleEndianLtoB(d.data(), static_cast<long>(d.size()));
  floatEndianLtoB(f.data(), static_cast<long>(f.size()));
  EXPECT_EQ(std::memcmp(d.data(), d0.data(), d.size() * sizeof(double)), 0);
  EXPECT_EQ(std::memcmp(f.data(), f0.data(), f.size() * sizeof(float)), 0);
  doubleEndianLtoB(nullptr, 5);
  floatEndianLtoB(nullptr, 5);
}

TEST(UtilitiesCodes, MaxAndTotalPositions) {
  const int values[] = {3, 9, -1, 9, 4};
  const int negatives[] = {-5, -2, -9};
  EXPECT_EQ(findMaxIntFromArr(values, 5), 9);
  EXPECT_EQ(findMaxIntFromArr(values, 1), 3);
  // A search that started from 0 would wrongly answer 0 here.
  EXPECT_EQ(findMaxIntFromArr(negatives, 3), -2);
  EXPECT_EQ(findMaxIntFromArr(values, 0), 0);  // no values
  EXPECT_EQ(findMaxIntFromArr(nullptr, 3), 0);

  struct Case {
    int dims[3];
    int total;
  };
  // The total is the product of the three dimensions plus one: 2 * 3 * 4 + 1 = 25. A result that
  // does not fit an int gives -1, as a null pointer does.
  const std::vector<Case> cases = {
      {{2, 3, 4}, 25}, {{0, 5, 5}, 1}, {{-1, 1, 1}, 0}, {{1, 1, 2147483646}, 2147483647},
      {{1, 1, 2147483647}, -1},   // + 1 overflows
      {{65536, 65536, 1}, -1},    // the product overflows
  };
  for (const Case& c : cases) EXPECT_EQ(findTotPos(c.dims), c.total);
  EXPECT_EQ(findTotPos(nullptr), -1);
}

TEST(UtilitiesScrambling, Enc2ReadMapsEachByteWithinItsBlock) {
  struct Case {
    std::string text, plain;
  };
  // The second byte minus the first gives the block size d, and each later byte is mirrored inside
  // its block of d values. With d = 10 the block 60 to 69 is reversed, so 60 becomes 69 and 65
  // becomes 64.
  const std::vector<Case> cases = {
      // d = 10: 'A' (65) -> 10*7 - 5 - 1 = 64, 'z' (122) -> 130 - 2 - 1 = 127, '0' (48) -> 41
      {std::string("\x00\x0A", 2) + "Az0", "@\x7F)"},
      // d = 1 maps every byte to itself
      {"abHello", "Hello"},
      // d = 255 (0 - 1 as a byte): c -> 254 - c, and 255 -> 509 kept to a byte = 253
      {std::string("\x01\x00\x00\xFE\xFF", 5), std::string("\xFE\x00\xFD", 3)},
      {"", ""}, {"a", ""}, {"ab", ""}, {"aaxyz", ""},  // too short, or d = 0
  };
  for (const Case& c : cases) EXPECT_EQ(enc2read(c.text), c.plain) << testing::PrintToString(c.text);
  // Within whole blocks the mapping is its own inverse (d = 16 over printable ASCII).
  const std::string key = std::string("\x10\x20", 2);
  std::string all;
  for (int c = 32; c < 127; ++c) all += static_cast<char>(c);
  // The result carries no key bytes, so the key is put in front again for the second pass. The
  // last block, 112 to 127, is complete, so every mirrored byte stays in range.
  EXPECT_EQ(enc2read(key + enc2read(key + all)), all);
  // The result is cut at 511 bytes.
  EXPECT_EQ(enc2read("ab" + std::string(600, 'q')), std::string(511, 'q'));
}

TEST(UtilitiesScrambling, DecryptCombinesEveryByteWithTheKey) {
  uint32_t bits = 0;
  const float one = decryptValue(1.0f, 0x5A);  // 1.0f is 0x3F800000
  std::memcpy(&bits, &one, 4);
  // The one-byte key is repeated over all four bytes. The bits are compared, since the scrambled
  // number has no useful value as a float.
  EXPECT_EQ(bits, 0x3F800000u ^ 0x5A5A5A5Au);
  EXPECT_EQ(decryptValue(decryptValue(-123.25f, 0xC3), 0xC3), -123.25f);
  float values[3] = {1.0f, 2.0f, -0.5f};
  decryptValuesArray(values, 3, 0xFF);
  for (int i = 0; i < 3; ++i) {
    const float expected[3] = {1.0f, 2.0f, -0.5f};
    uint32_t a, b;
    std::memcpy(&a, &values[i], 4);
    std::memcpy(&b, &expected[i], 4);
    // Key 0xFF flips every bit, so each word must be the exact complement.
    EXPECT_EQ(a, ~b);
  }
  decryptValuesArray(nullptr, 3, 1);
}

}  // namespace
