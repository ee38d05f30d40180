#include "params/QVLUtilitiesNumbers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

std::string FloatToString(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.20g", static_cast<double>(value));
  return text;
}

bool from_string(float& value, const std::string& text,
                 std::ios_base& (*manipulator)(std::ios_base&)) {
  std::istringstream stream(text);
  stream >> manipulator >> value;
  return !stream.fail();  // fail() covers the bad state too
}

float StringToFloat(const std::string& text) {
  float value = 0;
  return from_string(value, text, std::dec) ? value : -2.0f;
}

void roundToNdecimals(float& value, long n) {
  if (n < 0) return;  // 10^n would truncate to 0 and the quotient be 0/0
  const float power = std::pow(10.0f, static_cast<float>(n));
  // A finite power of ten of n >= 0 is already a whole number in single precision, so the
  // truncation to an integer changes nothing; it is skipped where the integer would overflow.
  const float p = power < 9.0e18f ? static_cast<float>(static_cast<int64_t>(power)) : power;
  float shifted = value * p + 0.5f;
  if (!std::isfinite(shifted) || !std::isfinite(p)) return;
  // From 2^24 on every float is whole: truncation is the identity (and int64 may not hold it).
  if (std::fabs(shifted) < 16777216.0f) shifted = static_cast<float>(static_cast<int64_t>(shifted));
  value = shifted / p;
}

void roundToNdecimals(std::vector<float>* values, long n) {
  if (!values) return;
  for (float& v : *values) roundToNdecimals(v, n);
}

void SecsToHMS(double seconds, int& h, int& m, int& s, int& ms) {
  if (!(seconds > INT_MIN - 1.0 && seconds < INT_MAX + 1.0)) {
    h = m = s = ms = 0;
    return;
  }
  const int t = static_cast<int>(seconds);
  h = t / 3600;
  m = t / 60 - 60 * h;
  const double rest = seconds - (60.0 * m + 3600.0 * h);
  s = static_cast<int>(rest);
  ms = static_cast<int>((rest - s) * 1000.0);
}

namespace {

// Clamps a time to [0, max] before it is truncated to an unsigned integer, so that the
// conversion is defined and the hours fit the "%02d" they are printed with.
double ClampTime(double value, double max) {
  if (!(value > 0)) return 0;
  return value > max ? max : value;
}

}  // namespace

std::string FormatTimeS(double seconds) {
  seconds = ClampTime(seconds, 3600.0 * INT_MAX);
  const uint64_t u = static_cast<uint64_t>(seconds);
  const uint64_t hours = u / 3600;
  const uint64_t minutes = (u / 60) % 60;
  const int secs = static_cast<int>(seconds - 60.0 * minutes - 3600.0 * hours);
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(hours),
                static_cast<int>(minutes), secs);
  return text;
}

std::string FormatTimeMs(double milliseconds, int kind) {
  const uint64_t u = static_cast<uint64_t>(ClampTime(milliseconds, 3600000.0 * INT_MAX));
  const uint64_t hours = u / 3600000;
  const uint64_t minutes = u / 60000 - 60 * hours;
  const uint64_t seconds = u / 1000 - 3600 * hours - 60 * minutes;
  const int rest = static_cast<int>(u - 3600000 * hours - 60000 * minutes - 1000 * seconds);
  char text[96];
  int used = std::snprintf(text, sizeof text, "%02d:%02d:%02d,", static_cast<int>(hours),
                           static_cast<int>(minutes), static_cast<int>(seconds));
  const size_t room = sizeof text - static_cast<size_t>(used);
  if (kind == 1) std::snprintf(text + used, room, "%01d", rest / 100);
  if (kind == 2) std::snprintf(text + used, room, "%02d", rest / 10);
  if (kind == 3) std::snprintf(text + used, room, "%03d", rest);
  return text;
}

std::string Long2CString(long code) {
  const uint32_t c = static_cast<uint32_t>(code);
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char byte = static_cast<char>((c >> shift) & 0xFF);
    if (byte == '\0') break;
    text += byte;
  }
  return text;
}

long CString2Long(const std::string& text) {
  std::string padded = text;
  while (padded.size() < 4) padded += "x";
  uint32_t code = 0;
  std::memcpy(&code, padded.data(), 4);
  return static_cast<long>(code);
}

namespace {

bool IsLittleEndian() {
  const uint16_t one = 1;
  unsigned char first = 0;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

template <typename T>
void ReverseBytes(T* values, long n) {
  if (IsLittleEndian() || !values) return;
  for (long i = 0; i < n; ++i) {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(values + i);
    std::reverse(bytes, bytes + sizeof(T));
  }
}

}  // namespace

void doubleEndianLtoB(double* values, long n) { ReverseBytes(values, n); }
void floatEndianLtoB(float* values, long n) { ReverseBytes(values, n); }

int findMaxIntFromArr(const int* values, int n) {
  if (!values || n < 1) return 0;
  return *std::max_element(values, values + n);
}

int findTotPos(const int* dims) {
  if (!dims) return -1;
  int product = 0;
  if (__builtin_mul_overflow(dims[0], dims[1], &product) ||
      __builtin_mul_overflow(product, dims[2], &product) ||
      __builtin_add_overflow(product, 1, &product))
    return -1;
  return product;
}
