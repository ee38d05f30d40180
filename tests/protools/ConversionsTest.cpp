// Conversions between engine control values and Pro Tools control values, and control
// identifiers made from names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "protools/QVLDigiConversions.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A value, its range, and the position expected for it on the scale from -2147483648 to
// 2147483647.
struct FloatRow {
  float x, minimum, maximum;
  long expected;
};

TEST(ConversionsTest, FloatToLongTable) {
  // The scale is 4294967295 steps long. In the range 0 to 1, 0.25 falls at -1073741824.25 and is
  // expected as -1073741824, while 0.5 falls at -0.5 and is expected as 0. NaN goes to the top
  // end, but the range is judged first: NaN in an empty range gives the bottom end.
  const FloatRow rows[] = {
      {0.0f, 0.0f, 1.0f, -2147483648L},  {0.25f, 0.0f, 1.0f, -1073741824L},
      {0.5f, 0.0f, 1.0f, 0L},            {1.0f, 0.0f, 1.0f, 2147483647L},
      {1.5f, 0.0f, 1.0f, 2147483647L},   {-0.2f, 0.0f, 1.0f, -2147483648L},
      {kNaN, 0.0f, 1.0f, 2147483647L},   {kInf, 0.0f, 1.0f, 2147483647L},
      {-kInf, 0.0f, 1.0f, -2147483648L},
      // Reversed range: the position counts from the minimum (here 10) towards the maximum.
      {5.0f, 10.0f, 0.0f, 0L},           {10.0f, 10.0f, 0.0f, -2147483648L},
      {0.0f, 10.0f, 0.0f, 2147483647L},  {-3.0f, 10.0f, 0.0f, 2147483647L},
      {12.0f, 10.0f, 0.0f, -2147483648L}, {kNaN, 10.0f, 0.0f, 2147483647L},
      // An empty or non-finite range has no position.
      {0.5f, 1.0f, 1.0f, -2147483648L},  {kNaN, 1.0f, 1.0f, -2147483648L},
      {0.5f, 0.0f, kInf, -2147483648L},  {0.5f, kNaN, 1.0f, -2147483648L},
  };
  for (const FloatRow& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.x << " in [" << r.minimum << ", " << r.maximum << "]");
    EXPECT_EQ(FloatToLongLinear(r.x, r.minimum, r.maximum), r.expected);
    // A float widens to double without loss, so the same table must hold for both versions.
    EXPECT_EQ(DoubleToLongLinear(r.x, r.minimum, r.maximum), r.expected);
  }
  EXPECT_EQ(ConvertToDigiValue(0.25f), -1073741824L);
  EXPECT_EQ(ConvertToDigiValue(kNaN), 2147483647L);
}

TEST(ConversionsTest, LongToFloatTable) {
  const struct {
    long value;
    // Floats near 0.5 are much coarser than one step of the integer scale, which is why 1 and -1
    // are both expected as exactly 0.5.
    float expected;
  } rows[] = {{-2147483648L, 0.0f}, {0L, 0.5f}, {2147483647L, 1.0f}, {1L, 0.5f}, {-1L, 0.5f},
              // Values outside int32 (long is wider here) count as the nearest end.
              {-5000000000L, 0.0f}, {5000000000L, 1.0f}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(ConvertToVSTValue(r.value), r.expected);
    // Negative zero compares equal to zero, so the check above would miss it; the sign is tested
    // on its own.
    EXPECT_FALSE(std::signbit(ConvertToVSTValue(r.value)));
  }
  EXPECT_EQ(LongToDoubleLinear(-2147483648L, 0.0, 1.0), 0.0);
  EXPECT_EQ(LongToDoubleLinear(2147483647L, 0.0, 1.0), 1.0);
  // The integer scale has no exact middle: 0 lies 2147483648 steps above the bottom out of
  // 4294967295, which in the range -1 to 1 is 1/4294967295 above zero.
  EXPECT_NEAR(LongToDoubleLinear(0L, -1.0, 1.0), 1.0 / 4294967295.0, 1e-16);
}

TEST(ConversionsTest, DoubleRoundTripIsExact) {
  const long edges[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
  for (long v : edges) EXPECT_EQ(DoubleToLongLinear(LongToDoubleLinear(v, 0, 1), 0, 1), v) << v;
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  for (int i = 0; i < 1000000; ++i) {
    const long v = any(random);
    const long back = DoubleToLongLinear(LongToDoubleLinear(v, 0.0, 1.0), 0.0, 1.0);
    // Stops at the first mismatch, since a broken conversion could otherwise log up to a million
    // failures.
    if (back != v) {
      ADD_FAILURE() << v << " came back as " << back;
      break;
    }
  }
}

TEST(ConversionsTest, ControlIdentifiersFromNames) {
  // The first character lands in the lowest byte: 'E' is 0x45 and ends the number. Names shorter
  // than four characters are filled up with 'x', 0x78.
  EXPECT_EQ(CString2Long("Effe"), 0x65666645L);
  EXPECT_EQ(CString2Long("ab"), 0x78786261L);
  EXPECT_EQ(CString2Long(""), 0x78787878L);
  // The first four bytes only; high bytes wrap into the signed range.
  EXPECT_EQ(CString2Long("\xff\xff\xff\xff"), -1L);
  // The index is added to the number made from the first four letters. The "Parameter" names all
  // start with "Para", 0x61726150, so the index alone keeps them apart: with 3 the result is
  // 0x61726153.
  const struct {
    const char* name;
    long index;
    long id;
  } rows[] = {{"Effect State", 1, 0x65666646L}, {"Model", 2, 0x65646F4FL},
              {"Parameter 1", 3, 0x61726153L},  {"Parameter 2", 4, 0x61726154L},
              {"Parameter 3", 5, 0x61726155L},  {"Parameter 4", 6, 0x61726156L},
              {"Parameter 5", 7, 0x61726157L},  {"Parameter 6", 8, 0x61726158L}};
  for (const auto& r : rows) EXPECT_EQ(QVLControlIdentifier(r.name, r.index), r.id) << r.name;
  // The index is added modulo 2^32.
  EXPECT_EQ(QVLControlIdentifier("\xff\xff\xff\x7f", 1), static_cast<long>(INT32_MIN));
}

}  // namespace
