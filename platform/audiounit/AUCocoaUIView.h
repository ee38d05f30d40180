// The protocol of Audio Unit view factories: the class a unit names in kAudioUnitProperty_CocoaUI
// conforms to it, and a host asks an instance of it for the unit's view.
#pragma once

#include "platform/appkit/AppKit.h"
#include "platform/audiounit/AUComponent.h"

class AUCocoaUIBase {
 public:
  // The protocol version the factory implements.
  virtual unsigned interfaceVersion() = 0;
  // An autoreleased view for the unit, or nil. The size is what the host would prefer.
  virtual NSView* uiViewForAudioUnit(AudioUnit unit, NSSize preferredSize) = 0;

 protected:
  ~AUCocoaUIBase() = default;
};
