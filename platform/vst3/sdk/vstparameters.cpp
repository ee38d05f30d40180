/*
 * Converts parameter values between the normalized range 0 to 1, plain values and text, and stores
 * the parameter objects for lookup. Number text passes through toPlain on the way out and
 * toNormalized on the way in, so a subclass that overrides these changes its text as well. List
 * parameters use the plain value as an index into their labels.
 */
#include "platform/vst3/sdk/vstparameters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/vst3/sdk/ustring.h"

namespace Steinberg {
namespace Vst {

namespace {

// A NaN fails both comparisons and comes back as NaN, so callers have to test for it themselves.
double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// One decimal is all that survives a round trip: 0.123 is written as 0.1 and read back as 0.1.
// Very large numbers are cut to the 63 characters that fit.
void WriteNumber(double value, String128 string) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.1f", value);
  QVLWidenToUTF16(text, string, 128);
}

bool ReadNumber(const TChar* string, double& value) {
  if (!string) return false;
  std::string text = QVLUTF16ToUTF8(string, 128);
  const char* begin = text.c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  // Only a leading number is needed, so "12.5 dB" reads as 12.5. Text without a number, infinities
  // and NaN are refused, and value is then left untouched.
  if (end == begin || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace

Parameter::Parameter(const ParameterInfo& i) : info(i), valueNormalized(i.defaultNormalizedValue) {}

bool Parameter::setNormalized(ParamValue v) {
  if (std::isnan(v)) return false;
  v = Clamp01(v);
  if (v == valueNormalized) return false;
  valueNormalized = v;
  return true;
}

void Parameter::toString(ParamValue v, String128 string) const { WriteNumber(toPlain(v), string); }

bool Parameter::fromString(const TChar* string, ParamValue& v) const {
  double plain = 0.0;
  if (!ReadNumber(string, plain)) return false;
  v = Clamp01(toNormalized(plain));
  return true;
}

RangeParameter::RangeParameter(const ParameterInfo& i, ParamValue min, ParamValue max)
    : Parameter(i), minPlain(min), maxPlain(max) {}

ParamValue RangeParameter::toPlain(ParamValue v) const {
  if (info.stepCount > 0) {
    // A step count of n splits 0 to 1 into n + 1 equal bands. With limits 0 and 10 and 4 steps,
    // 0.5 gives floor(2.5) = 2 and so 5; 1.0 gives 5, which is capped to 4 and so 10.
    double steps = std::floor(Clamp01(v) * (info.stepCount + 1));
    if (steps > info.stepCount) steps = info.stepCount;
    return minPlain + steps * (maxPlain - minPlain) / info.stepCount;
  }
  // Without steps the input is not clamped, so a value outside 0 to 1 lands outside the limits.
  return minPlain + v * (maxPlain - minPlain);
}

ParamValue RangeParameter::toNormalized(ParamValue plain) const {
  // Equal limits would divide by zero. For stepped values the result k / n falls inside band k of
  // toPlain, so a step survives the round trip.
  if (maxPlain == minPlain) return 0.0;
  return Clamp01((plain - minPlain) / (maxPlain - minPlain));
}

void RangeParameter::toString(ParamValue v, String128 string) const {
  WriteNumber(toPlain(v), string);
}

bool RangeParameter::fromString(const TChar* string, ParamValue& v) const {
  double plain = 0.0;
  if (!ReadNumber(string, plain)) return false;
  v = toNormalized(plain);
  return true;
}

StringListParameter::StringListParameter(const ParameterInfo& i) : Parameter(i) {}

void StringListParameter::appendString(const TChar* string) {
  // The label goes in first, so a failed allocation leaves the count as it was. The count equals
  // the last label's index only if the ParameterInfo came in with -1.
  strings.push_back(string ? std::u16string(string) : std::u16string());
  info.stepCount++;
}

ParamValue StringListParameter::toPlain(ParamValue v) const {
  if (info.stepCount <= 0) return 0.0;
  double index = std::floor(Clamp01(v) * (info.stepCount + 1));
  return index > info.stepCount ? info.stepCount : index;
}

ParamValue StringListParameter::toNormalized(ParamValue plain) const {
  if (info.stepCount <= 0 || std::isnan(plain)) return 0.0;
  return Clamp01(plain / info.stepCount);
}

void StringListParameter::toString(ParamValue v, String128 string) const {
  std::size_t index = static_cast<std::size_t>(toPlain(v));
  // Clearing the whole buffer gives an empty text for an index without a label, and a terminator
  // after the at most 127 units copied below.
  for (int i = 0; i < 128; ++i) string[i] = 0;
  if (index >= strings.size()) return;
  const std::u16string& s = strings[index];
  std::size_t n = s.size() < 127 ? s.size() : 127;
  for (std::size_t k = 0; k < n; ++k) string[k] = s[k];
}

bool StringListParameter::fromString(const TChar* string, ParamValue& v) const {
  if (!string) return false;
  std::u16string text;
  for (int i = 0; i < 128 && string[i] != 0; ++i) text += string[i];
  for (std::size_t i = 0; i < strings.size(); ++i) {
    // The match is exact, including case, and the first of several equal labels wins.
    if (strings[i] == text) {
      v = toNormalized(static_cast<double>(i));
      return true;
    }
  }
  return false;
}

Parameter* ParameterContainer::addParameter(Parameter* p) {
  if (!p) return nullptr;
  // Owned before the vector grows, so a failed push_back still frees p.
  std::unique_ptr<Parameter> owned(p);
  params.push_back(std::move(owned));
  try {
    // A repeated ID points the map at the newer object; the older one is then reachable by index
    // only. If the insertion throws, the vector entry is taken back so that both stay in step.
    byId[p->getInfo().id] = params.size() - 1;
  } catch (...) {
    params.pop_back();
    throw;
  }
  return p;
}

Parameter* ParameterContainer::getParameter(ParamID id) const {
  auto it = byId.find(id);
  return it == byId.end() ? nullptr : params[it->second].get();
}

Parameter* ParameterContainer::getParameterByIndex(int32 index) const {
  if (index < 0 || index >= getParameterCount()) return nullptr;
  return params[static_cast<std::size_t>(index)].get();
}

// Destroys the objects, so pointers obtained earlier from the lookups are dangling afterwards.
void ParameterContainer::removeAll() {
  byId.clear();
  params.clear();
}

}  // namespace Vst
}  // namespace Steinberg
