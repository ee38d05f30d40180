/*
 * Setters fill in an effect type's description while the group is being built. The two concrete
 * types differ in the plug-in type they pass to the base, 0 or 1, and in where their channel
 * counts come from. CEffectProcess later asks the type for those counts and for its IDs.
 */
#include "platform/digidesign/CEffectType.h"

CEffectType::CEffectType(long plugInType, long typeID, long productID, long category)
    : CProcessType(plugInType),
      typeID_(static_cast<OSType>(typeID)),
      productID_(static_cast<OSType>(productID)),
      category_(category) {}

void CEffectType::DefineSampleRateSupport(long support) { sampleRateSupport_ = support; }
void CEffectType::AddGestalt(long gestalt) { gestalts_.push_back(gestalt); }
// A null name becomes empty, because a std::string must not be assigned a null pointer.
void CEffectType::DefineTypeNames(const char* name) { name_ = name ? name : ""; }
void CEffectType::AttachEffectProcessCreator(CEffectProcessCreator creator, void*) {
  creator_ = creator;
}

CEffectTypeRTAS::CEffectTypeRTAS(long typeID, long productID, long category)
    : CEffectType(0, typeID, productID, category) {}

void CEffectTypeRTAS::DefineStemFormats(EPlugIn_StemFormat input, EPlugIn_StemFormat output,
                                        long reserved) {
  inputStem_ = input;
  outputStem_ = output;
  stemReserved_ = reserved;
}

long CEffectTypeRTAS::GetNumInputs() const {
  // Any value other than stereo counts as one channel.
  return inputStem_ == ePlugIn_StemFormat_Stereo ? 2 : 1;
}
long CEffectTypeRTAS::GetNumOutputs() const {
  return outputStem_ == ePlugIn_StemFormat_Stereo ? 2 : 1;
}

CEffectTypeAS::CEffectTypeAS(long typeID, long productID, long category)
    : CEffectType(1, typeID, productID, category) {}

void CEffectTypeAS::DefineGenericNumInputsAndOutputs(long inputs, long outputs) {
  inputs_ = inputs;
  outputs_ = outputs;
}
