/*
 * Holds one parameter's value in two forms, control and physical, and converts between them along
 * the curve that its type selects. The two static functions _FromControlToPhys and
 * _FromPhysToControl contain all the maths, and the constructors, setters and public conversions
 * go through them. A value setter takes one form, derives the other, stores both and finally
 * raises the owner's flag, so the flag must stay last. Display text is built from the physical
 * value, with physUnits serving either as one unit or as a set of labels indexed by value.
 */
#include "params/CQVLAudioParameter.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// Half away from zero through a 64-bit integer (the integer type's rounding).
double RoundHalfAwayFromZero(double v) {
  if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return v;  // no integer holds it
  return v > 0 ? static_cast<double>(static_cast<int64_t>(v + 0.5))
               : static_cast<double>(static_cast<int64_t>(v - 0.5));
}

// v + 0.5 truncated to a 32-bit integer (the list types' rounded index), as a double.
double TruncatedIndex(double v) {
  // Truncation goes toward zero, so 2.6 becomes 3.1 and then 3, while -0.7 becomes -0.2 and then
  // 0.
  const double t = v + 0.5;
  // The negated test also catches NaN, which gives 0. Other values outside the 32-bit range are
  // pinned to its ends, because converting them would be undefined.
  if (!(t > -2147483648.0 && t < 2147483648.0)) return std::isnan(t) ? 0.0 : (t > 0 ? 2147483647.0 : -2147483648.0);
  return static_cast<double>(static_cast<int32_t>(t));
}

}  // namespace

// Members are initialised in the order the class declares them. The control value is therefore
// computed from the arguments, as minValue, maxValue and type are not set yet, and it must stay
// declared before defaultControlValue, which reads it.
CQVLAudioParameter::CQVLAudioParameter(CQVLParamOwner* owner_, const std::string& name_,
                                       std::vector<std::string> units, double min, double max,
                                       double step, double defaultValue, int type_, bool readOnly_,
                                       int reservedInt_, bool reservedFlag_)
    : owner(owner_),
      controlValue(_FromPhysToControl(defaultValue, type_, min, max)),
      defaultPhysValue(defaultValue),
      defaultControlValue(controlValue.load(std::memory_order_relaxed)),
      physValue(defaultValue),
      minValue(min),
      maxValue(max),
      stepSize(step),
      physUnits(std::move(units)),
      name(name_),
      type(type_),
      readOnly(readOnly_),
      reservedInt(reservedInt_),
      reservedFlag(reservedFlag_) {}

CQVLAudioParameter::CQVLAudioParameter(CQVLParamOwner* owner_, const std::string& name_,
                                       const std::string& unit, double min, double max,
                                       double step, double defaultValue, int type_, bool readOnly_,
                                       int reservedInt_, bool reservedFlag_)
    : CQVLAudioParameter(owner_, name_, std::vector<std::string>{unit}, min, max, step,
                         defaultValue, type_, readOnly_, reservedInt_, reservedFlag_) {}

// Atomics cannot be copied, so each is loaded by hand. The two loads are separate: if the copied
// pair has to match, no setter may run on the source meanwhile.
CQVLAudioParameter::CQVLAudioParameter(const CQVLAudioParameter& o)
    : owner(o.owner),
      controlValue(o.controlValue.load(std::memory_order_acquire)),
      defaultPhysValue(o.defaultPhysValue),
      defaultControlValue(o.defaultControlValue),
      physValue(o.physValue.load(std::memory_order_acquire)),
      minValue(o.minValue),
      maxValue(o.maxValue),
      stepSize(o.stepSize),
      physUnits(o.physUnits),
      name(o.name),
      type(o.type),
      readOnly(o.readOnly),
      reservedInt(o.reservedInt),
      reservedFlag(o.reservedFlag) {}

CQVLAudioParameter::CQVLAudioParameter(CQVLParamOwner* owner_, const CQVLAudioParameter* source)
    : CQVLAudioParameter(*source) {
  // The delegated copy brought the source's owner along; without this line, setters on the copy
  // would raise the flag of the wrong owner.
  owner = owner_;
  if (type == kQVLParamType_List)
    physValue.store(TruncatedIndex(source->physValue.load(std::memory_order_acquire)),
                    std::memory_order_relaxed);
}

CQVLAudioParameter::CQVLAudioParameter(CQVLParamOwner* owner_, const std::string& prefix,
                                       const CQVLAudioParameter* source)
    : CQVLAudioParameter(owner_, source) {
  name = prefix + source->name;
}

double CQVLAudioParameter::_FromControlToPhys(double x, int type, double min, double max) {
  switch (type) {
    case kQVLParamType_Logarithmic:
      // Returns the exact maximum, which the trip through log and exp could miss by a rounding
      // error.
      if (x == 1.0) return max;
      // Equal control steps multiply the value by equal factors: with 20 to 20000, control 0.5
      // gives about 632.5, the geometric mean. Both limits must be above zero.
      return std::exp(std::log(min) + x * (std::log(max) - std::log(min)));
    case kQVLParamType_Quadratic:
      // Squaring gives finer control near the minimum: over 0 to 100, control 0.5 gives 25.
      return min + x * x * (max - min);
    case kQVLParamType_Integer:
      return RoundHalfAwayFromZero(min + x * (max - min));
    default:
      return min + x * (max - min);
  }
}

double CQVLAudioParameter::_FromPhysToControl(double p, int type, double min, double max) {
  if (type == kQVLParamType_Logarithmic) {
    // A physical value of 0 has the logarithm minus infinity and so ends up as control 0 through
    // the clamp below.
    const double c = (std::log(p) - std::log(min)) / (std::log(max) - std::log(min));
    if (c > 1.0) return 1.0;
    if (c < 0.0) return 0.0;
    return c;  // NaN stays NaN
  }
  // This branch returns before the clamping, so p has to lie within min to max; below min the root
  // is NaN.
  if (type == kQVLParamType_Quadratic) return std::sqrt((p - min) / (max - min));
  double clamped = p;
  if (clamped < min) clamped = min;
  if (clamped > max) clamped = max;
  const double range = max - min;
  // With equal limits the division below would be 0/0.
  if (range == 0.0) return 0.0;
  // Snaps to a whole value first, so that the control value belongs to a value the parameter can
  // take: over 0 to 10, 3.4 becomes 3 and the result is 0.3.
  if (type == kQVLParamType_Integer)
    clamped = _FromControlToPhys((clamped - min) / range, kQVLParamType_Integer, min, max);
  return (clamped - min) / range;
}

double CQVLAudioParameter::FromControlToPhys(double control) const {
  return _FromControlToPhys(control, type, minValue, maxValue);
}

double CQVLAudioParameter::FromPhysToControl(double physical) const {
  return _FromPhysToControl(physical, type, minValue, maxValue);
}

double CQVLAudioParameter::GetPhysicalValue() const {
  const double p = physValue.load(std::memory_order_acquire);
  // A list may hold a fractional physical value, since SetControlValue does not round for lists;
  // readers get the index here.
  return type == kQVLParamType_List ? TruncatedIndex(p) : p;
}

int32_t CQVLAudioParameter::GetStepCount() const {
  if (stepSize == 0.0) return 0;
  const double n = (std::fabs(maxValue) + std::fabs(minValue)) / stepSize;
  // A quotient that is NaN or does not fit 32 bits is reported as 0, the same answer as for a zero
  // step.
  if (!(n > -2147483648.0 && n < 2147483648.0)) return 0;
  return static_cast<int32_t>(n);
}

std::string CQVLAudioParameter::GetParameterString(bool withName, bool withUnit,
                                                   double value) const {
  // NaN fails this test too and selects the current value. A negative number can therefore be
  // shown only by being the current value.
  const double v = value >= 0 ? value : physValue.load(std::memory_order_acquire);
  char number[16];
  if (type == kQVLParamType_Integer) {
    const double r = RoundHalfAwayFromZero(v);
    const long long n = (r > -9.2e18 && r < 9.2e18) ? static_cast<long long>(r) : 0;
    std::snprintf(number, sizeof number, "%d", static_cast<int>(n));
  } else {
    std::snprintf(number, sizeof number, "%.1f", v);
  }
  std::string numberText(number);
  std::string label;
  // An index past the last label gives empty text, so a short or empty physUnits is never read out
  // of bounds.
  auto entry = [this](size_t i) { return i < physUnits.size() ? physUnits[i] : std::string(); };
  switch (type) {
    case kQVLParamType_Linear:
    case kQVLParamType_Integer:
    case kQVLParamType_Logarithmic:
    case kQVLParamType_Quadratic:
      label = entry(0);
      break;
    case kQVLParamType_TwoLabels: {
      // Over 0 to 1, 0.2 takes the first label and 0.8 the second; a value exactly at 0.5 gets
      // none.
      const double mid = (minValue + maxValue) * 0.5;
      if (v < mid) label = entry(0);
      else if (v > mid) label = entry(1);
      break;
    }
    case kQVLParamType_List: {
      numberText.clear();
      const double i = TruncatedIndex(v);
      // A negative index is caught before the cast to size_t, which would turn it into a huge
      // number.
      label = i < 0 ? entry(0) : entry(static_cast<size_t>(i));
      break;
    }
    case kQVLParamType_MinusInfAtMin:
      // At the minimum the word replaces the number and the unit label stays empty.
      if (v > minValue) label = entry(0); else numberText = "-Inf";
      break;
    case kQVLParamType_OffAtMin:
      if (v > minValue) label = entry(0); else numberText = "Off";
      break;
    case kQVLParamType_OffAtMax:
      if (v < maxValue) label = entry(0); else numberText = "Off";
      break;
    default:
      break;
  }
  // The name is added only together with the unit, as in "Gain: 3.0 dB"; asking for the name alone
  // gives the bare number, or the label for a list.
  if (withName && withUnit) return name + ": " + numberText + " " + label;
  if (withUnit) return numberText + " " + label;
  return type == kQVLParamType_List ? label : numberText;
}

void CQVLAudioParameter::RaiseOwnerFlag() const {
  // A parameter may have no owner; its setters then change the values and signal nobody.
  if (owner) owner->paramsChanged.store(true, std::memory_order_release);
}

void CQVLAudioParameter::SetControlValue(double x) {
  double control = x;
  const double p = _FromControlToPhys(x, type, minValue, maxValue);
  // A control value so small that it vanishes in the addition, such as 1e-20 with a minimum of
  // -96, is stored as 0, so the bottom position has a single control value.
  if (type == kQVLParamType_MinusInfAtMin && p == minValue) control = 0.0;
  // Relaxed stores are enough here because the release store in RaiseOwnerFlag publishes both
  // values; it must remain after them.
  controlValue.store(control, std::memory_order_relaxed);
  physValue.store(p, std::memory_order_relaxed);
  RaiseOwnerFlag();
}

void CQVLAudioParameter::SetPhysicalValue(double p) {
  // The physical value is kept as given, even outside the range, while a linear control value is
  // clamped: 150 in a range of 0 to 100 stores 150 and control 1.
  physValue.store(p, std::memory_order_relaxed);
  controlValue.store(_FromPhysToControl(p, type, minValue, maxValue), std::memory_order_relaxed);
  RaiseOwnerFlag();
}

// Leaves the current value alone and raises no flag; only the stored default pair changes.
void CQVLAudioParameter::SetDefaultValue(double p) {
  defaultPhysValue = p;
  defaultControlValue = _FromPhysToControl(p, type, minValue, maxValue);
}

void CQVLAudioParameter::SetParameterPhysUnits(const std::string& unit) {
  physUnits = std::vector<std::string>{unit};
}

void CQVLAudioParameter::SetParameterPhysUnits(const std::vector<std::string>* units) {
  if (units) physUnits = *units;
}
