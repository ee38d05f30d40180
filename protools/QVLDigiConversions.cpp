#include "protools/QVLDigiConversions.h"

#include <cmath>

namespace {

int32_t ClampToInt32(long value) {
  if (value < INT32_MIN) return INT32_MIN;
  if (value > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(value);
}

int32_t WrapToInt32(uint32_t bits) {
  // Two's complement reinterpretation without relying on an out-of-range conversion.
  return bits <= 0x7FFFFFFFu ? static_cast<int32_t>(bits)
                             : static_cast<int32_t>(bits - 0x80000000u) + INT32_MIN;
}

// Clamps x to the range. A reversed range clamps the other way round; NaN gives the maximum;
// an empty or non-finite range has no position (false).
template <typename T>
bool ClampToRange(T& x, T minimum, T maximum) {
  if (!std::isfinite(minimum) || !std::isfinite(maximum) || minimum == maximum) return false;
  if (maximum > minimum) {
    if (std::isnan(x) || x > maximum) x = maximum;
    else if (x < minimum) x = minimum;
  } else {
    // Reversed range: x < max → max, then x > min → min (NaN → max, as in the forward range).
    if (std::isnan(x) || x < maximum) x = maximum;
    else if (x > minimum) x = minimum;
  }
  return true;
}

long PositionToLong(double t) {
  const double v = std::floor(t * 4294967295.0 - 2147483648.0 + 0.5);
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<long>(v);
}

}  // namespace

long ConvertToDigiValue(float control) { return FloatToLongLinear(control, 0.0f, 1.0f); }

float ConvertToVSTValue(long value) { return LongToFloatLinear(value, 0.0f, 1.0f); }

double LongToDoubleLinear(long value, double minimum, double maximum) {
  const double t = (static_cast<double>(ClampToInt32(value)) + 2147483648.0) / 4294967295.0;
  return minimum + t * (maximum - minimum);
}

float LongToFloatLinear(long value, float minimum, float maximum) {
  // The value goes through float, is widened, offset and scaled in double, then rounded to
  // float; + 0.0f turns a negative zero into zero.
  const double widened = static_cast<double>(static_cast<float>(ClampToInt32(value)));
  const float t = static_cast<float>((widened + 2147483648.0) / 4294967295.0);
  return minimum + t * (maximum - minimum) + 0.0f;
}

long DoubleToLongLinear(double x, double minimum, double maximum) {
  // An empty range, or NaN in any range, must not reach the integer conversion.
  if (!ClampToRange(x, minimum, maximum)) return INT32_MIN;
  return PositionToLong((x - minimum) / (maximum - minimum));
}

long FloatToLongLinear(float x, float minimum, float maximum) {
  if (!ClampToRange(x, minimum, maximum)) return INT32_MIN;
  const float t = (x - minimum) / (maximum - minimum);
  return PositionToLong(static_cast<double>(t));
}

long CString2Long(std::string name) {
  while (name.size() < 4) name += "x";
  // Composed byte by byte (not read from memory), so the result is the same on any machine.
  const uint32_t bits = static_cast<uint32_t>(static_cast<unsigned char>(name[0])) |
                        (static_cast<uint32_t>(static_cast<unsigned char>(name[1])) << 8) |
                        (static_cast<uint32_t>(static_cast<unsigned char>(name[2])) << 16) |
                        (static_cast<uint32_t>(static_cast<unsigned char>(name[3])) << 24);
  return WrapToInt32(bits);
}

long QVLControlIdentifier(const std::string& name, long index) {
  // Signed 32-bit addition that wraps, done in unsigned arithmetic.
  const uint32_t sum = static_cast<uint32_t>(CString2Long(name)) +
                       static_cast<uint32_t>(static_cast<int64_t>(index) & 0xFFFFFFFF);
  return WrapToInt32(sum);
}
