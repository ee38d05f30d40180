// Host controls of the plug-in library. A process owns its controls after AddControl; their
// values are the host's signed 32-bit control values spread over the control's range.
// Threads: read and written under the group's critical section.
#pragma once

#include <cstdint>
#include <string>

// One metric prefix: symbol and factor.
struct SPrefixEntry {
  const char* symbol;
  double factor;
};

// Prefixes a control may use for its display, [first, end) of a dictionary.
struct SPrefixRange {
  const SPrefixEntry* first;
  const SPrefixEntry* end;
};

// pico to exa, ascending; the entry without prefix (factor 1) is in the middle.
extern const SPrefixEntry cStandardPrefixDictionary[];
extern const int kStandardPrefixDictionarySize;
// Index of the entry without prefix and of the exa entry.
constexpr int kStandardPrefixNone = 4;
constexpr int kStandardPrefixExa = 10;

class CPluginControl {
 public:
  CPluginControl(long id, const char* name, bool automatable);
  virtual ~CPluginControl() = default;

  long GetID() const { return id_; }
  const std::string& GetName() const { return name_; }
  bool IsAutomatable() const { return automatable_; }
  long GetValue() const { return value_; }
  void SetValue(long value);
  virtual long GetDefaultValue() const = 0;
  // The control's value as a number of its range, and back (clamped, non-finite gives the
  // minimum's value).
  virtual double GetNumericValue(long value) const = 0;
  virtual long GetControlValueFromNumber(double number) const = 0;
  // Display text of a value.
  virtual std::string GetValueString(long value) const = 0;

 private:
  long id_;
  std::string name_;
  bool automatable_;
  long value_ = 0;
};

class CPluginControl_Linear : public CPluginControl {
 public:
  CPluginControl_Linear(long id, const char* name, double minimum, double maximum, double step,
                        double defaultValue, bool automatable, SPrefixRange prefixes);

  long GetDefaultValue() const override;
  double GetNumericValue(long value) const override;
  long GetControlValueFromNumber(double number) const override;
  std::string GetValueString(long value) const override;

  double GetMinimum() const { return minimum_; }
  double GetMaximum() const { return maximum_; }
  double GetStep() const { return step_; }
  double GetDefaultNumber() const { return default_; }
  SPrefixRange GetPrefixes() const { return prefixes_; }

  // The library's linear mapping between a number of [minimum, maximum] and the full signed
  // 32-bit range.
  static double ValueToNumber(int32_t value, double minimum, double maximum);
  static int32_t NumberToValue(double number, double minimum, double maximum);

 private:
  double minimum_;
  double maximum_;
  double step_;
  double default_;
  SPrefixRange prefixes_;
};
