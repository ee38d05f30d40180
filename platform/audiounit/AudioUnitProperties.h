// Records of the standard unit properties the view and its host use.
#pragma once

#include "platform/audiounit/AUComponent.h"
#include "platform/corefoundation/CFString.h"
#include "platform/corefoundation/CFURL.h"

enum : AudioUnitPropertyID {
  kAudioUnitProperty_FactoryPresets = 24,
  kAudioUnitProperty_CocoaUI = 31,
  kAudioUnitProperty_PresentPreset = 36,
};

// One parameter of one unit: what listeners subscribe to and notifications name.
struct AudioUnitParameter {
  AudioUnit mAudioUnit;
  AudioUnitParameterID mParameterID;
  AudioUnitScope mScope;
  AudioUnitElement mElement;
};

struct AUPreset {
  SInt32 presetNumber;
  CFStringRef presetName;
};

// kAudioUnitProperty_CocoaUI: where the unit's view bundle lies and the names of its view
// factory classes (as many as the property's size holds). The getter creates the URL and the
// names; the caller releases them.
struct AudioUnitCocoaViewInfo {
  CFURLRef mCocoaAUViewBundleLocation;
  CFStringRef mCocoaAUViewClass[1];
};
