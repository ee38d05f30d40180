/*
 * A control stores a signed 32-bit value, and the linear control maps it to and from a number of
 * its own range. Display text starts from the stored value, converts it to a number and then picks
 * a metric prefix.
 */
#include "platform/digidesign/CPluginControl.h"

#include <cmath>
#include <cstdio>

const SPrefixEntry cStandardPrefixDictionary[] = {
    {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3}, {"", 1.0},   {"k", 1e3},
    {"M", 1e6},   {"G", 1e9},  {"T", 1e12}, {"P", 1e15}, {"E", 1e18},
};
const int kStandardPrefixDictionarySize =
    static_cast<int>(sizeof(cStandardPrefixDictionary) / sizeof(cStandardPrefixDictionary[0]));

CPluginControl::CPluginControl(long id, const char* name, bool automatable)
    : id_(id), name_(name ? name : ""), automatable_(automatable) {}

// The value is clamped because long may be wider than 32 bits; CProcess later narrows it to
// int32_t when it reports to the host.
void CPluginControl::SetValue(long value) {
  if (value < INT32_MIN) value = INT32_MIN;
  if (value > INT32_MAX) value = INT32_MAX;
  value_ = value;
}

CPluginControl_Linear::CPluginControl_Linear(long id, const char* name, double minimum,
                                             double maximum, double step, double defaultValue,
                                             bool automatable, SPrefixRange prefixes)
    : CPluginControl(id, name, automatable),
      minimum_(minimum),
      maximum_(maximum),
      step_(step),
      default_(defaultValue),
      prefixes_(prefixes) {
  SetValue(GetDefaultValue());
}

double CPluginControl_Linear::ValueToNumber(int32_t value, double minimum, double maximum) {
  // Shifting by 2^31 and dividing by 2^32 - 1 takes INT32_MIN to exactly 0 and INT32_MAX to
  // exactly 1, so both ends of the range are reached.
  const double t = (static_cast<double>(value) + 2147483648.0) / 4294967295.0;
  return minimum + t * (maximum - minimum);
}

int32_t CPluginControl_Linear::NumberToValue(double number, double minimum, double maximum) {
  // An empty or reversed range would make the division below meaningless, so it gives the lowest
  // value.
  if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(maximum > minimum)) return INT32_MIN;
  if (!std::isfinite(number)) return INT32_MIN;
  if (number < minimum) number = minimum;
  if (number > maximum) number = maximum;
  const double t = (number - minimum) / (maximum - minimum);
  // Adding 0.5 before floor rounds to the nearest step. In a range of 0 to 1, the number 0.5 gives
  // -0.5 before the rounding and 0 after it.
  const double v = std::floor(t * 4294967295.0 - 2147483648.0 + 0.5);
  // The limits are tested while v is still a double, since casting an out-of-range double to an
  // integer is undefined.
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

long CPluginControl_Linear::GetDefaultValue() const {
  return NumberToValue(default_, minimum_, maximum_);
}

double CPluginControl_Linear::GetNumericValue(long value) const {
  if (value < INT32_MIN) value = INT32_MIN;
  if (value > INT32_MAX) value = INT32_MAX;
  return ValueToNumber(static_cast<int32_t>(value), minimum_, maximum_);
}

long CPluginControl_Linear::GetControlValueFromNumber(double number) const {
  return NumberToValue(number, minimum_, maximum_);
}

std::string CPluginControl_Linear::GetValueString(long value) const {
  double number = GetNumericValue(value);
  const char* symbol = "";
  const SPrefixEntry* chosen = prefixes_.first != prefixes_.end ? prefixes_.first : nullptr;
  // The last entry whose factor fits wins, which relies on ascending factors. With the entries
  // from no prefix up to exa, 1500 ends on "k" and prints as "1.5k". A number below every factor,
  // zero included, keeps the first entry, and an empty range adds no prefix.
  for (const SPrefixEntry* p = prefixes_.first; p && p != prefixes_.end; ++p)
    if (std::fabs(number) >= p->factor) chosen = p;
  if (chosen) {
    number /= chosen->factor;
    symbol = chosen->symbol;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%.3g%s", number, symbol);
  return text;
}
