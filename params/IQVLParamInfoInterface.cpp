/*
 * Supplies neutral defaults for the methods a product does not override, as if the table were
 * empty, and implements both value conversions on top of the virtual GetAudioParameter. The maths
 * runs in double and is narrowed to float on return.
 */
#include "params/IQVLParamInfoInterface.h"

void IQVLParamInfoInterface::ModifyParametersAccordigTo(long, float) {}
long IQVLParamInfoInterface::GetNumParameters() { return 0; }
long IQVLParamInfoInterface::GetNumDSPParameters() { return 0; }
long IQVLParamInfoInterface::GetFirstParameterIndex() { return 0; }

float IQVLParamInfoInterface::ConvertControlParValue2Phys(long key, float control) {
  CQVLAudioParameter* p = GetAudioParameter(key);
  return p ? static_cast<float>(p->FromControlToPhys(static_cast<double>(control))) : control;
}

float IQVLParamInfoInterface::ConvertPhysParValue2Control(long key, float physical) {
  CQVLAudioParameter* p = GetAudioParameter(key);
  return p ? static_cast<float>(p->FromPhysToControl(static_cast<double>(physical))) : physical;
}
