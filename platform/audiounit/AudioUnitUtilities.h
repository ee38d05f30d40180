// Parameter and event listeners: how views and hosts hear of each other's parameter changes.
//
// A listener is created for one run loop and mode. Notifications sent to it are queued and
// delivered by a timer on that loop, so callbacks run only while the loop runs in that mode (for
// the view: the user-interface thread's loop in its default mode). Value changes are coalesced:
// within one notification interval a listener gets at most one callback per parameter, carrying
// the last value notified. Gestures are delivered one by one, in order.
//
// A notification that names a sending listener is not delivered to that listener. Disposing a
// listener drops what is still queued for it, so no callback reaches an owner that is gone.
//
// Threads: listeners are created, subscribed and disposed on the thread that owns their run
// loop (for the view: the user-interface thread), and their callbacks run there. Notifications
// (AUParameterSet, AUParameterListenerNotify, AUEventListenerNotify) may be sent from any
// thread, e.g. by a host automating from its own; the unit's parameter calls must then be safe
// on that thread too.
#pragma once

#include "platform/audiounit/AudioUnitProperties.h"
#include "platform/corefoundation/CFRunLoop.h"

struct QVLAUListener;
typedef QVLAUListener* AUParameterListenerRef;
typedef QVLAUListener* AUEventListenerRef;  // AUListenerDispose takes either kind

typedef UInt32 AudioUnitEventType;
enum : AudioUnitEventType {
  kAudioUnitEvent_ParameterValueChange = 0,
  kAudioUnitEvent_BeginParameterChangeGesture = 1,
  kAudioUnitEvent_EndParameterChangeGesture = 2,
  kAudioUnitEvent_PropertyChange = 3,
};

struct AudioUnitProperty {
  AudioUnit mAudioUnit;
  AudioUnitPropertyID mPropertyID;
  AudioUnitScope mScope;
  AudioUnitElement mElement;
};

struct AudioUnitEvent {
  AudioUnitEventType mEventType;
  union {
    AudioUnitParameter mParameter;
    AudioUnitProperty mProperty;
  } mArgument;
};

// inObject is the object given when the parameter was added to the listener.
typedef void (*AUParameterListenerProc)(void* inRefCon, void* inObject,
                                        const AudioUnitParameter* inParameter,
                                        AudioUnitParameterValue inValue);
typedef void (*AUEventListenerProc)(void* inRefCon, void* inObject, const AudioUnitEvent* inEvent,
                                    UInt64 inEventHostTime, AudioUnitParameterValue inParameterValue);

// A parameter listener that calls proc on runLoop in mode, coalescing to one callback per
// parameter per notificationInterval seconds. paramErr for a null proc, loop, mode or result
// pointer, or an interval that is negative or not finite (*outListener is then null).
OSStatus AUListenerCreate(AUParameterListenerProc proc, void* refCon, CFRunLoopRef runLoop,
                          CFStringRef runLoopMode, Float32 notificationInterval,
                          AUParameterListenerRef* outListener);
// Ends the listener (either kind) and drops its queued notifications. paramErr for an unknown one.
OSStatus AUListenerDispose(AUParameterListenerRef listener);
// Subscribes the listener to the parameter, for object (passed back to the proc). Adding the same
// pair twice keeps one subscription.
OSStatus AUListenerAddParameter(AUParameterListenerRef listener, void* object,
                                const AudioUnitParameter* parameter);
// Ends the subscription of the pair; paramErr for an unknown listener or parameter pointer.
OSStatus AUListenerRemoveParameter(AUParameterListenerRef listener, void* object,
                                   const AudioUnitParameter* parameter);

// An event listener; valueChangeGranularity is accepted and coalescing uses notificationInterval.
OSStatus AUEventListenerCreate(AUEventListenerProc proc, void* refCon, CFRunLoopRef runLoop,
                               CFStringRef runLoopMode, Float32 notificationInterval,
                               Float32 valueChangeGranularity, AUEventListenerRef* outListener);
// Subscribes to one kind of event on one parameter (or property), for object.
OSStatus AUEventListenerAddEventType(AUEventListenerRef listener, void* object,
                                     const AudioUnitEvent* event);
OSStatus AUEventListenerRemoveEventType(AUEventListenerRef listener, void* object,
                                        const AudioUnitEvent* event);

// Sets the parameter on its unit, then tells every listener but sendingListener. Returns the
// unit's answer (nothing is notified when it fails).
OSStatus AUParameterSet(AUParameterListenerRef sendingListener, void* sendingObject,
                        const AudioUnitParameter* parameter, AudioUnitParameterValue value,
                        UInt32 bufferOffsetInFrames);
// Tells every listener but sendingListener that the parameter changed: parameter listeners
// subscribed to it and event listeners subscribed to its value-change events. The value delivered
// is the unit's value at the time of this call.
OSStatus AUParameterListenerNotify(AUParameterListenerRef sendingListener, void* sendingObject,
                                   const AudioUnitParameter* parameter);
// Sends an event to every event listener subscribed to it but sendingListener; a value change is
// also heard by the parameter listeners (as AUParameterListenerNotify).
OSStatus AUEventListenerNotify(AUEventListenerRef sendingListener, void* sendingObject,
                               const AudioUnitEvent* event);

// Stand-in control for tests: every notification as it is sent (before any queueing), with its
// sender. Null removes the observer.
enum class EQVLAUNotifyKind { kParameterSet, kParameterNotify, kEventNotify };
struct QVLAUNotification {
  EQVLAUNotifyKind kind;
  void* sendingListener;
  void* sendingObject;
  AudioUnitEvent event;  // for parameter calls: a value change of the parameter
};
typedef void (*QVLAUNotifyObserver)(const QVLAUNotification& notification, void* context);
void QVLSetAUNotifyObserver(QVLAUNotifyObserver observer, void* context);
// Stand-in control for tests: every callback as it is delivered (just before the listener's proc
// runs), with the listener it goes to. Null removes the observer.
typedef void (*QVLAUDeliveryObserver)(QVLAUListener* listener, const AudioUnitEvent& event,
                                      AudioUnitParameterValue value, void* context);
void QVLSetAUDeliveryObserver(QVLAUDeliveryObserver observer, void* context);
// Stand-in control for tests: the number of listeners alive and of parameter subscriptions
// across all of them.
CFIndex QVLAUListenerCount();
CFIndex QVLAUParameterSubscriptionCount();
// Stand-in control for tests: the next creation of a listener of the kind (event listeners when
// eventListener is true) fails with status, creating nothing (*outListener null); one shot, noErr
// disarms. Calls refused for their arguments do not use it up.
void QVLFailNextAUListenerCreate(bool eventListener, OSStatus status);
