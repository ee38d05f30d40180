// Read access to a parameter table for engine, editor and host adapters, without knowing the
// product. No virtual destructor: owners delete the concrete class through its own type.
#pragma once

#include "params/CQVLAudioParameter.h"

class IQVLParamInfoInterface {
 public:
  virtual CQVLAudioParameter* GetAudioParameter(long key) = 0;
  virtual void ModifyParametersAccordigTo(long model, float value);
  virtual long GetNumParameters();
  virtual long GetNumDSPParameters();
  virtual long GetFirstParameterIndex();
  // Unknown keys pass the value through unchanged.
  virtual float ConvertControlParValue2Phys(long key, float control);
  virtual float ConvertPhysParValue2Control(long key, float physical);

 protected:
  ~IQVLParamInfoInterface() = default;
};
