// Parameter objects of the edit controller and their container: a plain parameter (identity
// conversions), a range parameter (plain value between a minimum and a maximum, optionally in
// steps) and a list parameter (one label per step).
//
// Threads: main thread.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vst3/ivsteditcontroller.h"

namespace Steinberg {
namespace Vst {

class Parameter {
 public:
  explicit Parameter(const ParameterInfo& info);
  virtual ~Parameter() = default;

  const ParameterInfo& getInfo() const { return info; }
  ParameterInfo& getInfo() { return info; }
  // Clamps to [0, 1]; a NaN is ignored. True when the value changed.
  virtual bool setNormalized(ParamValue v);
  virtual ParamValue getNormalized() const { return valueNormalized; }
  // The value as text (the plain value with one decimal).
  virtual void toString(ParamValue valueNormalized, String128 string) const;
  // Reads a number written as toString writes it; false when there is none.
  virtual bool fromString(const TChar* string, ParamValue& valueNormalized) const;
  virtual ParamValue toPlain(ParamValue valueNormalized) const { return valueNormalized; }
  virtual ParamValue toNormalized(ParamValue plainValue) const { return plainValue; }

 protected:
  ParameterInfo info;
  ParamValue valueNormalized = 0.0;
};

class RangeParameter : public Parameter {
 public:
  RangeParameter(const ParameterInfo& info, ParamValue min, ParamValue max);
  void toString(ParamValue valueNormalized, String128 string) const override;
  bool fromString(const TChar* string, ParamValue& valueNormalized) const override;
  ParamValue toPlain(ParamValue valueNormalized) const override;
  ParamValue toNormalized(ParamValue plainValue) const override;
  ParamValue getMin() const { return minPlain; }
  ParamValue getMax() const { return maxPlain; }

 protected:
  ParamValue minPlain;
  ParamValue maxPlain;
};

class StringListParameter : public Parameter {
 public:
  explicit StringListParameter(const ParameterInfo& info);
  // Adds a label and raises the step count by one; may throw std::bad_alloc.
  void appendString(const TChar* string);
  void toString(ParamValue valueNormalized, String128 string) const override;
  bool fromString(const TChar* string, ParamValue& valueNormalized) const override;
  ParamValue toPlain(ParamValue valueNormalized) const override;
  ParamValue toNormalized(ParamValue plainValue) const override;

 protected:
  std::vector<std::u16string> strings;
};

// Owns the parameters in the order they were added, found by index or by ID.
class ParameterContainer {
 public:
  // Takes ownership (also when it throws); null is refused.
  Parameter* addParameter(Parameter* p);
  Parameter* getParameter(ParamID id) const;
  Parameter* getParameterByIndex(int32 index) const;
  int32 getParameterCount() const { return static_cast<int32>(params.size()); }
  void removeAll();

 private:
  std::vector<std::unique_ptr<Parameter>> params;
  std::map<ParamID, std::size_t> byId;
};

}  // namespace Vst
}  // namespace Steinberg
