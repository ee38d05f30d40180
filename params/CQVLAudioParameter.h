// One plug-in parameter: its current value as a control value (0..1) and as a physical value,
// its default, range, step, curve/display type, unit text or value labels and name.
//
// Threads: the setters and conversions may run on any thread (they take no lock and allocate
// nothing). controlValue and physValue are atomics; a setter stores both, then raises the owner's
// paramsChanged flag with release order, so a reader that takes the flag by exchanging it for
// false (acquire) sees both new values. Constructors, GetParameterString and
// SetParameterPhysUnits allocate: user-interface thread or set-up only.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Whatever owns parameters (the algorithm base). A parameter only needs its hand-off flag.
struct CQVLParamOwner {
  std::atomic<bool> paramsChanged{false};
};

enum QVLAudioParameterType {
  kQVLParamType_Linear = 0,
  kQVLParamType_Integer = 1,
  kQVLParamType_TwoLabels = 2,
  kQVLParamType_List = 3,
  kQVLParamType_Logarithmic = 4,
  kQVLParamType_MinusInfAtMin = 5,
  kQVLParamType_Quadratic = 6,
  kQVLParamType_OffAtMin = 7,
  kQVLParamType_OffAtMax = 8
};

class CQVLAudioParameter {
 public:
  CQVLAudioParameter(CQVLParamOwner* owner, const std::string& name, std::vector<std::string> units,
                     double min, double max, double step, double defaultValue, int type,
                     bool readOnly, int reservedInt, bool reservedFlag);
  CQVLAudioParameter(CQVLParamOwner* owner, const std::string& name, const std::string& unit,
                     double min, double max, double step, double defaultValue, int type,
                     bool readOnly, int reservedInt, bool reservedFlag);
  // Copy under a new owner; list parameters get the source's rounded list index as physValue.
  CQVLAudioParameter(CQVLParamOwner* owner, const CQVLAudioParameter* source);
  // The same, with name = prefix + source's name.
  CQVLAudioParameter(CQVLParamOwner* owner, const std::string& prefix,
                     const CQVLAudioParameter* source);
  CQVLAudioParameter(const CQVLAudioParameter& other);
  CQVLAudioParameter& operator=(const CQVLAudioParameter&) = delete;
  ~CQVLAudioParameter() = default;

  static double _FromControlToPhys(double control, int type, double min, double max);
  static double _FromPhysToControl(double physical, int type, double min, double max);

  double FromControlToPhys(double control) const;
  double FromPhysToControl(double physical) const;

  double GetPhysicalValue() const;
  int32_t GetStepCount() const;
  // value < 0 formats the current physical value.
  std::string GetParameterString(bool withName, bool withUnit, double value) const;

  void SetControlValue(double control);
  void SetPhysicalValue(double physical);
  void SetDefaultValue(double physical);

  void SetParameterPhysUnits(const std::string& unit);
  void SetParameterPhysUnits(const std::vector<std::string>* units);

  CQVLParamOwner* owner;
  std::atomic<double> controlValue;
  double defaultPhysValue;
  double defaultControlValue;
  std::atomic<double> physValue;
  double minValue;
  double maxValue;
  double stepSize;
  std::vector<std::string> physUnits;
  std::string name;
  int32_t type;
  bool readOnly;
  int32_t reservedInt;
  bool reservedFlag;

 private:
  void RaiseOwnerFlag() const;
};
