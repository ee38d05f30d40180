// Parameter change queues that travel with each processed block.
//
// Threads: audio thread.
#pragma once

#include "platform/vst3/funknown.h"

namespace Steinberg {
namespace Vst {

using ParamID = uint32;
using ParamValue = double;
// The largest 32-bit value marks the absence of a parameter, so 0 stays usable as an ID.
constexpr ParamID kNoParamId = 0xFFFFFFFFu;

class IParamValueQueue : public FUnknown {
 public:
  QVL_VST3_IID(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA)
  virtual ParamID getParameterId() = 0;
  virtual int32 getPointCount() = 0;
  // An index is valid from 0 up to getPointCount() - 1; offset and value come back through the
  // references.
  virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};

class IParameterChanges : public FUnknown {
 public:
  QVL_VST3_IID(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D)
  virtual int32 getParameterCount() = 0;
  // The index counts queues in this block and is not a parameter ID; ask the queue's
  // getParameterId for that.
  virtual IParamValueQueue* getParameterData(int32 index) = 0;
  virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
};

}  // namespace Vst
}  // namespace Steinberg
