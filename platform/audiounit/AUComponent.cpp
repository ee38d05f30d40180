/*
 * Forwards property and parameter calls to the instance behind an AudioUnit. Each function refuses
 * a null unit with paramErr, and the getters also a null size or value pointer, before the virtual
 * call runs inside Guarded. Nothing is stored or locked here, so calls from several threads meet
 * in the instance itself.
 */
#include "platform/audiounit/AUComponent.h"

namespace {

// Runs one call into the instance; an exception becomes a result code here, at the boundary.
template <typename Call>
OSStatus Guarded(Call call) {
  // Catching everything keeps an exception of unknown type from unwinding into a caller that looks
  // at result codes alone.
  try {
    return call();
  } catch (...) {
    return kAudioUnitErr_Failed;
  }
}

}  // namespace

OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, void* outData, UInt32* ioDataSize) {
  // outData is not checked, so a null one is passed on to the instance.
  if (!unit || !ioDataSize) return paramErr;
  return Guarded([&] { return unit->GetProperty(id, scope, element, outData, ioDataSize); });
}

OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, const void* inData, UInt32 inDataSize) {
  if (!unit) return paramErr;
  return Guarded([&] { return unit->SetProperty(id, scope, element, inData, inDataSize); });
}

OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue* outValue) {
  if (!unit || !outValue) return paramErr;
  return Guarded([&] { return unit->GetParameter(id, scope, element, outValue); });
}

OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue value,
                               UInt32 bufferOffsetInFrames) {
  if (!unit) return paramErr;
  return Guarded(
      [&] { return unit->SetParameter(id, scope, element, value, bufferOffsetInFrames); });
}
