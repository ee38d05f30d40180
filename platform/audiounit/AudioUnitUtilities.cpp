/*
 * Carries parameter and event notifications from a sender to the listeners subscribed to them,
 * through one process-wide registry. Broadcast reads the value, matches subscriptions under the
 * registry's mutex and queues an entry per match; the first entry arms a one-shot run loop timer,
 * and its callback Deliver takes the whole queue and calls the procs with the mutex released.
 * Creating, subscribing and disposing work on the same registry and look handles up there first. A
 * listener must be created before it can be subscribed, and disposing it also ends a batch that is
 * being delivered.
 */
#include "platform/audiounit/AudioUnitUtilities.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// All four fields count: the same parameter ID in another scope or element, or on another unit, is
// a different parameter.
bool SameParameter(const AudioUnitParameter& a, const AudioUnitParameter& b) {
  return a.mAudioUnit == b.mAudioUnit && a.mParameterID == b.mParameterID && a.mScope == b.mScope &&
         a.mElement == b.mElement;
}

// The object is part of the identity, so one listener can subscribe to a parameter for two objects
// and gets a callback for each.
struct Subscription {
  void* object;
  AudioUnitEventType type;  // parameter listeners: value changes
  AudioUnitParameter parameter;
};

// A notification waiting for the timer. The value is the one read when it was sent, or a later one
// merged into it, not one read at delivery.
struct Pending {
  void* object;
  AudioUnitEvent event;
  AudioUnitParameterValue value;
};

}  // namespace

// Both kinds of listener share this struct, and isEventListener tells which of the two procs is
// set. After creation the registry's mutex guards the fields that change: alive, subscriptions,
// pending and timer.
struct QVLAUListener {
  bool isEventListener = false;
  AUParameterListenerProc parameterProc = nullptr;
  AUEventListenerProc eventProc = nullptr;
  void* refCon = nullptr;
  // Stored without a retain, as is mode, so whoever creates the listener must keep both valid
  // until it is disposed.
  CFRunLoopRef runLoop = nullptr;
  CFStringRef mode = nullptr;
  double interval = 0;
  // Cleared by AUListenerDispose. Deliver still holds a reference at that point and reads this
  // flag to learn that the listener is gone.
  bool alive = true;
  std::vector<Subscription> subscriptions;
  std::vector<Pending> pending;
  CFRunLoopTimerRef timer = nullptr;  // the delivery timer while something is queued
};

namespace {

// Every listener alive, by its handle; a handle not found here is refused, never dereferenced.
struct Registry {
  // Not recursive: procs, observers and the unit's own code must be called with it released, since
  // they may call back into these functions.
  std::mutex mutex;
  // Shared ownership lets a listener outlive its map entry while Deliver is still using it.
  std::map<QVLAUListener*, std::shared_ptr<QVLAUListener>> listeners;
  QVLAUNotifyObserver observer = nullptr;
  void* observerContext = nullptr;
  QVLAUDeliveryObserver deliveryObserver = nullptr;
  void* deliveryContext = nullptr;
  // Indexed by the isEventListener flag, so false selects slot 0 and true slot 1.
  OSStatus failNextCreate[2] = {noErr, noErr};  // parameter listeners, event listeners
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every static destructor that may notify
  return *registry;
}

// Zero is allowed and makes a notification due at once. The finite check is what refuses infinity,
// which would pass the comparison.
bool ValidInterval(Float32 interval) { return std::isfinite(interval) && interval >= 0; }

// Timer callback, run by the listener's run loop. It moves the queue into a local batch and then
// calls the procs one by one in queue order.
void Deliver(CFRunLoopTimerRef, void* info) {
  Registry& registry = TheRegistry();
  std::shared_ptr<QVLAUListener> listener;
  std::vector<Pending> pending;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    // info serves only as a lookup key here, so a timer that fires after its listener was disposed
    // ends quietly.
    auto found = registry.listeners.find(static_cast<QVLAUListener*>(info));
    if (found == registry.listeners.end()) return;
    listener = found->second;
    // Taking the queue and clearing the timer under one lock means that a notification sent while
    // the procs run starts a new batch with its own timer.
    pending.swap(listener->pending);
    if (listener->timer) CFRelease(listener->timer);  // the loop keeps its own until it is done
    listener->timer = nullptr;
  }
  for (const Pending& item : pending) {
    // A callback may dispose this very listener; nothing is delivered after that.
    QVLAUDeliveryObserver observer;
    void* context;
    {
      // Locked again for each item, and only for the check and the copy, so that a proc can itself
      // notify, subscribe or dispose without deadlock.
      std::lock_guard<std::mutex> lock(registry.mutex);
      if (!listener->alive) return;
      observer = registry.deliveryObserver;
      context = registry.deliveryContext;
    }
    if (observer) observer(listener.get(), item.event, item.value, context);
    // The event and parameter pointers lead into the local batch and are gone once Deliver
    // returns; a proc that needs them later must copy the data. Event procs get 0 as the host
    // time.
    if (listener->isEventListener)
      listener->eventProc(listener->refCon, item.object, &item.event, 0, item.value);
    else
      listener->parameterProc(listener->refCon, item.object, &item.event.mArgument.mParameter,
                              item.value);
  }
}

// Queues one notification for listener (the registry lock held); starts its delivery timer.
void Enqueue(QVLAUListener& listener, void* object, const AudioUnitEvent& event,
             AudioUnitParameterValue value) {
  // Coalesces value changes by object and parameter. If 0.2, 0.5 and 0.9 are sent before the timer
  // fires, one entry remains, in the place of the first and holding 0.9. Gesture events skip this
  // search, so each begin and end keeps its own entry.
  bool merged = false;
  if (event.mEventType == kAudioUnitEvent_ParameterValueChange) {
    for (Pending& item : listener.pending) {
      if (item.object == object && item.event.mEventType == kAudioUnitEvent_ParameterValueChange &&
          SameParameter(item.event.mArgument.mParameter, event.mArgument.mParameter)) {
        item.value = value;
        merged = true;
        break;
      }
    }
  }
  if (!merged) listener.pending.push_back({object, event, value});
  // An armed timer is left alone and its deadline is not pushed back, so a steady stream cannot
  // hold delivery off. With an interval of 0.05 seconds, changes at 0, 0.02 and 0.04 all go out at
  // about 0.05.
  if (listener.timer) return;
  // The context has no retain callback, so the timer does not keep the listener alive; Deliver has
  // to look the pointer up.
  CFRunLoopTimerContext context = {0, &listener, nullptr, nullptr, nullptr};
  // The repeat interval of 0 makes the timer fire once. Its fire date is one notification interval
  // after the first entry was queued.
  listener.timer = CFRunLoopTimerCreate(kCFAllocatorDefault,
                                        CFAbsoluteTimeGetCurrent() + listener.interval, 0, 0, 0,
                                        Deliver, &context);
  // Without a timer the entry stays queued, and the next notification for this listener tries to
  // create one again.
  if (listener.timer) CFRunLoopAddTimer(listener.runLoop, listener.timer, listener.mode);
}

// Hands a notification to every interested listener but the sender.
void Broadcast(EQVLAUNotifyKind kind, QVLAUListener* sendingListener, void* sendingObject,
               const AudioUnitEvent& event) {
  const AudioUnitParameter& parameter = event.mArgument.mParameter;
  AudioUnitParameterValue value = 0;
  // Read before the lock is taken, because this runs the unit's code. Gesture events carry the
  // value 0.
  if (event.mEventType == kAudioUnitEvent_ParameterValueChange)
    AudioUnitGetParameter(parameter.mAudioUnit, parameter.mParameterID, parameter.mScope,
                          parameter.mElement, &value);
  Registry& registry = TheRegistry();
  QVLAUNotifyObserver observer;
  void* observerContext;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    observer = registry.observer;
    observerContext = registry.observerContext;
    for (auto& entry : registry.listeners) {
      QVLAUListener& listener = *entry.second;
      // Senders are compared by handle only; a null sender excludes nobody.
      if (entry.first == sendingListener) continue;
      for (const Subscription& subscription : listener.subscriptions) {
        // Parameter listeners hold value-change subscriptions only, so this type check also keeps
        // gestures away from them.
        if (subscription.type == event.mEventType && SameParameter(subscription.parameter, parameter))
          Enqueue(listener, subscription.object, event, value);
      }
    }
  }
  // Runs once per notification, after the queueing and with the lock released, even if no listener
  // matched.
  if (observer) observer({kind, sendingListener, sendingObject, event}, observerContext);
}

// Puts a parameter into event form so that the parameter calls and the event calls can share
// Broadcast.
AudioUnitEvent ValueChangeOf(const AudioUnitParameter& parameter) {
  AudioUnitEvent event = {};
  event.mEventType = kAudioUnitEvent_ParameterValueChange;
  event.mArgument.mParameter = parameter;
  return event;
}

// Common to both kinds of listener; the caller passes one proc and null for the other. The out
// pointer is nulled first, so each later failure leaves it null.
OSStatus Create(bool isEventListener, AUParameterListenerProc parameterProc,
                AUEventListenerProc eventProc, void* refCon, CFRunLoopRef runLoop, CFStringRef mode,
                Float32 interval, QVLAUListener** outListener) {
  if (!outListener) return paramErr;
  *outListener = nullptr;
  if ((!parameterProc && !eventProc) || !runLoop || !mode || !ValidInterval(interval))
    return paramErr;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Tested after the arguments, so a refused call leaves the armed failure in place. noErr is zero
  // and falls through.
  if (OSStatus failure = registry.failNextCreate[isEventListener]) {
    registry.failNextCreate[isEventListener] = noErr;
    return failure;
  }
  auto listener = std::make_shared<QVLAUListener>();
  listener->isEventListener = isEventListener;
  listener->parameterProc = parameterProc;
  listener->eventProc = eventProc;
  listener->refCon = refCon;
  listener->runLoop = runLoop;
  listener->mode = mode;
  listener->interval = interval;
  // The map holds the lasting reference. The raw address becomes the caller's handle and stays
  // good until AUListenerDispose.
  registry.listeners.emplace(listener.get(), listener);
  *outListener = listener.get();
  return noErr;
}

bool SameSubscription(const Subscription& a, const Subscription& b) {
  return a.object == b.object && a.type == b.type && SameParameter(a.parameter, b.parameter);
}

// The subscriptions of a live listener of the given kind; null for any other handle. The caller
// holds the registry's mutex.
std::vector<Subscription>* SubscriptionsOf(Registry& registry, QVLAUListener* handle,
                                           bool eventListener) {
  auto found = registry.listeners.find(handle);
  // Both handle types are the same C++ type, so only this check stops an event subscription from
  // landing on a parameter listener, or the reverse.
  if (found == registry.listeners.end() || found->second->isEventListener != eventListener)
    return nullptr;
  // Points into the listener, so it must not be used after the mutex is released.
  return &found->second->subscriptions;
}

OSStatus Subscribe(QVLAUListener* handle, bool eventListener, const Subscription& subscription) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  std::vector<Subscription>* subscriptions = SubscriptionsOf(registry, handle, eventListener);
  if (!subscriptions) return paramErr;
  // A duplicate counts as success but adds nothing, so a single removal undoes any number of
  // identical adds.
  for (const Subscription& existing : *subscriptions)
    if (SameSubscription(existing, subscription)) return noErr;
  subscriptions->push_back(subscription);
  return noErr;
}

// Removes the subscription only. Entries already queued for it stay in pending and are still
// delivered.
OSStatus Unsubscribe(QVLAUListener* handle, bool eventListener, const Subscription& subscription) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  std::vector<Subscription>* subscriptions = SubscriptionsOf(registry, handle, eventListener);
  if (!subscriptions) return paramErr;
  for (auto it = subscriptions->begin(); it != subscriptions->end(); ++it) {
    if (SameSubscription(*it, subscription)) {
      subscriptions->erase(it);
      return noErr;
    }
  }
  // Tells a known listener without this subscription apart from an unknown handle, which gets
  // paramErr.
  return kAudioUnitErr_InvalidParameter;
}

}  // namespace

OSStatus AUListenerCreate(AUParameterListenerProc proc, void* refCon, CFRunLoopRef runLoop,
                          CFStringRef runLoopMode, Float32 notificationInterval,
                          AUParameterListenerRef* outListener) {
  if (!proc) {
    if (outListener) *outListener = nullptr;
    return paramErr;
  }
  return Create(false, proc, nullptr, refCon, runLoop, runLoopMode, notificationInterval,
                outListener);
}

OSStatus AUEventListenerCreate(AUEventListenerProc proc, void* refCon, CFRunLoopRef runLoop,
                               CFStringRef runLoopMode, Float32 notificationInterval,
                               Float32 valueChangeGranularity, AUEventListenerRef* outListener) {
  // The granularity is validated like an interval and then dropped; Create has no parameter for
  // it.
  if (!proc || !ValidInterval(valueChangeGranularity)) {
    if (outListener) *outListener = nullptr;
    return paramErr;
  }
  return Create(true, nullptr, proc, refCon, runLoop, runLoopMode, notificationInterval,
                outListener);
}

OSStatus AUListenerDispose(AUParameterListenerRef handle) {
  std::shared_ptr<QVLAUListener> listener;  // freed after the lock is let go
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.listeners.find(handle);
  // The entry is erased on the first call, so disposing the same listener again ends here.
  if (found == registry.listeners.end()) return paramErr;
  listener = found->second;
  registry.listeners.erase(found);
  // Clearing the queue is not enough when Deliver has already moved its batch out; this flag stops
  // the rest of that batch.
  listener->alive = false;
  listener->pending.clear();
  if (listener->timer) {
    // Invalidating takes the timer off the run loop, and the release gives up the reference from
    // its creation.
    CFRunLoopTimerInvalidate(listener->timer);
    CFRelease(listener->timer);
    listener->timer = nullptr;
  }
  return noErr;
}

OSStatus AUListenerAddParameter(AUParameterListenerRef listener, void* object,
                                const AudioUnitParameter* parameter) {
  if (!parameter) return paramErr;
  return Subscribe(listener, false, {object, kAudioUnitEvent_ParameterValueChange, *parameter});
}

OSStatus AUListenerRemoveParameter(AUParameterListenerRef listener, void* object,
                                   const AudioUnitParameter* parameter) {
  if (!parameter) return paramErr;
  return Unsubscribe(listener, false, {object, kAudioUnitEvent_ParameterValueChange, *parameter});
}

OSStatus AUEventListenerAddEventType(AUEventListenerRef listener, void* object,
                                     const AudioUnitEvent* event) {
  // Only types 0 to 2 pass. PropertyChange, 3, is refused because the code below reads the union
  // as mParameter.
  if (!event || event->mEventType > kAudioUnitEvent_EndParameterChangeGesture) return paramErr;
  return Subscribe(listener, true, {object, event->mEventType, event->mArgument.mParameter});
}

OSStatus AUEventListenerRemoveEventType(AUEventListenerRef listener, void* object,
                                        const AudioUnitEvent* event) {
  if (!event || event->mEventType > kAudioUnitEvent_EndParameterChangeGesture) return paramErr;
  return Unsubscribe(listener, true, {object, event->mEventType, event->mArgument.mParameter});
}

OSStatus AUParameterSet(AUParameterListenerRef sendingListener, void* sendingObject,
                        const AudioUnitParameter* parameter, AudioUnitParameterValue value,
                        UInt32 bufferOffsetInFrames) {
  if (!parameter) return paramErr;
  OSStatus status = AudioUnitSetParameter(parameter->mAudioUnit, parameter->mParameterID,
                                          parameter->mScope, parameter->mElement, value,
                                          bufferOffsetInFrames);
  if (status != noErr) return status;
  // Broadcast reads the value back from the unit, so listeners hear what the unit kept. If 1.5 is
  // set and the unit limits it to 1.0, they get 1.0.
  Broadcast(EQVLAUNotifyKind::kParameterSet, sendingListener, sendingObject,
            ValueChangeOf(*parameter));
  return noErr;
}

OSStatus AUParameterListenerNotify(AUParameterListenerRef sendingListener, void* sendingObject,
                                   const AudioUnitParameter* parameter) {
  if (!parameter) return paramErr;
  // The caller passes no value: a unit changed by other means must already hold the new one when
  // this is called.
  Broadcast(EQVLAUNotifyKind::kParameterNotify, sendingListener, sendingObject,
            ValueChangeOf(*parameter));
  return noErr;
}

OSStatus AUEventListenerNotify(AUEventListenerRef sendingListener, void* sendingObject,
                               const AudioUnitEvent* event) {
  if (!event || event->mEventType > kAudioUnitEvent_EndParameterChangeGesture) return paramErr;
  Broadcast(EQVLAUNotifyKind::kEventNotify, sendingListener, sendingObject, *event);
  return noErr;
}

void QVLSetAUNotifyObserver(QVLAUNotifyObserver observer, void* context) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Function and context change under one lock, so Broadcast cannot copy a mixed pair. A
  // notification that has already copied the old pair may still call it afterwards.
  registry.observer = observer;
  registry.observerContext = context;
}

void QVLSetAUDeliveryObserver(QVLAUDeliveryObserver observer, void* context) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.deliveryObserver = observer;
  registry.deliveryContext = context;
}

void QVLFailNextAUListenerCreate(bool eventListener, OSStatus status) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.failNextCreate[eventListener] = status;
}

CFIndex QVLAUListenerCount() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return static_cast<CFIndex>(registry.listeners.size());
}

CFIndex QVLAUParameterSubscriptionCount() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  CFIndex count = 0;
  for (auto& entry : registry.listeners)
    if (!entry.second->isEventListener) count += static_cast<CFIndex>(entry.second->subscriptions.size());
  return count;
}
