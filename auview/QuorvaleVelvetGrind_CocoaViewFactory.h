// The view factory the Audio Unit names in its Cocoa view property: a host finds the class by
// name in the loaded bundle and asks an instance for a view per unit.
//
// Threads: the host's main thread. No exception leaves a message.
#pragma once

#include "platform/appkit/AppKit.h"
#include "platform/audiounit/AUCocoaUIView.h"

class QuorvaleVelvetGrind_CocoaView;

class QuorvaleVelvetGrind_CocoaViewFactory : public NSObject, public AUCocoaUIBase {
 public:
  static QuorvaleVelvetGrind_CocoaViewFactory* alloc();

  // 0.
  unsigned interfaceVersion() override;
  // An autoreleased view for unit, or nil. The proposed size is ignored: the view takes the
  // editor's size.
  NSView* uiViewForAudioUnit(AudioUnit unit, NSSize preferredSize) override;
  // The localised "Quorvale: Cocoa UI for Brightmoor Calderon Effects" from the main bundle.
  NSString* description() override;

  // The class record registered under the class's name.
  static const QVLClass kClass;

 protected:
  QuorvaleVelvetGrind_CocoaViewFactory() = default;

 private:
  QuorvaleVelvetGrind_CocoaView* uiFreshlyLoadedView = nullptr;  // empty between calls
};

// Registers the factory class by name (the bundle does so when it is loaded); false when the
// name is taken. QVLUnregisterAUViewClasses takes it out again.
bool QVLRegisterAUViewClasses();
void QVLUnregisterAUViewClasses();
