// An Audio Unit instance as the view sees it: properties and parameters behind four calls.
//
// The processing component is not part of the product. Whatever plays that role (a host's real
// unit, the tests' component) derives from QVLAudioUnitInstance; an AudioUnit is a pointer to it.
// The four calls check their arguments, catch whatever the instance throws and answer a result
// code, so the caller never sees an exception.
//
// Threads: the caller's; the instance decides what it allows (the view calls from the
// user-interface thread only).
#pragma once

#include <cstdint>

#include "platform/corefoundation/CFBase.h"

typedef float Float32;
typedef double Float64;
typedef uint64_t UInt64;
typedef int64_t SInt64;

typedef UInt32 AudioUnitPropertyID;
typedef UInt32 AudioUnitScope;
typedef UInt32 AudioUnitElement;
typedef UInt32 AudioUnitParameterID;
typedef Float32 AudioUnitParameterValue;

enum : AudioUnitScope {
  kAudioUnitScope_Global = 0,
  kAudioUnitScope_Input = 1,
  kAudioUnitScope_Output = 2,
};

// Result codes of units and of the listener service.
enum : OSStatus {
  kAudioUnitErr_InvalidProperty = -10879,
  kAudioUnitErr_InvalidParameter = -10878,
  kAudioUnitErr_InvalidElement = -10877,
  kAudioUnitErr_InvalidScope = -10866,
  kAudioUnitErr_CannotDoInCurrentContext = -10863,
  kAudioUnitErr_InvalidPropertyValue = -10851,
  kAudioUnitErr_PropertyNotWritable = -10865,
  kAudioUnitErr_InvalidOfflineRender = -10848,
  kAudioUnitErr_Unauthorized = -10847,
  kAudioUnitErr_Failed = -10875,  // the instance threw
};

struct QVLAudioUnitInstance {
  QVLAudioUnitInstance() = default;
  QVLAudioUnitInstance(const QVLAudioUnitInstance&) = delete;
  QVLAudioUnitInstance& operator=(const QVLAudioUnitInstance&) = delete;
  virtual ~QVLAudioUnitInstance() = default;

  // *ioDataSize holds the caller's buffer size and comes back as the size written.
  virtual OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                               void* outData, UInt32* ioDataSize) = 0;
  virtual OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                               const void* inData, UInt32 inDataSize) = 0;
  virtual OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                AudioUnitParameterValue* outValue) = 0;
  virtual OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                AudioUnitParameterValue value, UInt32 bufferOffsetInFrames) = 0;
};

typedef QVLAudioUnitInstance* AudioUnit;

// paramErr for a null unit or a null size pointer; otherwise the instance's answer.
OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, void* outData, UInt32* ioDataSize);
// paramErr for a null unit; otherwise the instance's answer.
OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, const void* inData, UInt32 inDataSize);
// paramErr for a null unit or value pointer; otherwise the instance's answer.
OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue* outValue);
OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue value,
                               UInt32 bufferOffsetInFrames);
