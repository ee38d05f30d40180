/*
 * Gives the host a ready view for a unit, through a factory class registered by name. The host's
 * route is kClass, AllocateFactory, then uiViewForAudioUnit.
 */
#include "auview/QuorvaleVelvetGrind_CocoaViewFactory.h"

#include "auview/QuorvaleVelvetGrind_CocoaView.h"

namespace {

constexpr char kDescription[] = "Quorvale: Cocoa UI for Brightmoor Calderon Effects";

NSObject* AllocateFactory() { return QuorvaleVelvetGrind_CocoaViewFactory::alloc(); }

}  // namespace

const QVLClass QuorvaleVelvetGrind_CocoaViewFactory::kClass = {
    "QuorvaleVelvetGrind_CocoaViewFactory", AllocateFactory};

QuorvaleVelvetGrind_CocoaViewFactory* QuorvaleVelvetGrind_CocoaViewFactory::alloc() {
  return new QuorvaleVelvetGrind_CocoaViewFactory;
}

unsigned QuorvaleVelvetGrind_CocoaViewFactory::interfaceVersion() { return 0; }

// The preferred size is ignored; the view takes the editor's size.
NSView* QuorvaleVelvetGrind_CocoaViewFactory::uiViewForAudioUnit(AudioUnit unit, NSSize) {
  if (!unit) return nil;
  NSAutoreleasePool* pool = nullptr;
  try {
    // Collects the temporary objects made while the view is built, so they do not wait for the
    // host's pool.
    pool = NSAutoreleasePool::alloc()->init();
    uiFreshlyLoadedView = QuorvaleVelvetGrind_CocoaView::alloc()->initWithAudioUnit(unit);
  } catch (...) {
    uiFreshlyLoadedView = nullptr;  // the view cleans up after itself; nothing may reach the host
  }
  QuorvaleVelvetGrind_CocoaView* view = uiFreshlyLoadedView;
  uiFreshlyLoadedView = nullptr;
  // Drained before the view is autoreleased. In the other order the view would join this pool and
  // be released by the drain, before the host received it.
  if (pool) pool->drain();
  if (view) view->autorelease();
  return view;
}

NSString* QuorvaleVelvetGrind_CocoaViewFactory::description() {
  try {
    return NSBundle::mainBundle()->localizedStringForKey(NSString::stringWithUTF8String(kDescription),
                                                         NSString::stringWithUTF8String(""), nil);
  } catch (...) {
    return nil;
  }
}

// Registers the address of a static record, which stays valid until the matching unregister call
// passes the same address.
bool QVLRegisterAUViewClasses() { return QVLRegisterClass(&QuorvaleVelvetGrind_CocoaViewFactory::kClass); }

void QVLUnregisterAUViewClasses() { QVLUnregisterClass(&QuorvaleVelvetGrind_CocoaViewFactory::kClass); }
