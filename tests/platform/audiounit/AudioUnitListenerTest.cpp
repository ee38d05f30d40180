// The listener service of the Audio Unit stand-in: delivery on the listener's run loop and mode,
// coalescing per parameter, senders not hearing themselves, gestures in order, and disposal
// dropping what is queued. The run loop runs on its manual clock.
#include <gtest/gtest.h>

#include <map>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/audiounit/AudioUnitUtilities.h"
#include "platform/corefoundation/CFRunLoop.h"

namespace {

// A unit with eight settable parameters and nothing else.
class PlainUnit final : public QVLAudioUnitInstance {
 public:
  OSStatus GetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*, UInt32*) override {
    return kAudioUnitErr_InvalidProperty;
  }
  OSStatus SetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, const void*, UInt32) override {
    return kAudioUnitErr_InvalidProperty;
  }
  OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope, AudioUnitElement,
                        AudioUnitParameterValue* value) override {
    // Ids 0 to 7 exist; scope and element are ignored.
    if (id >= 8) return kAudioUnitErr_InvalidParameter;
    *value = values[id];
    return noErr;
  }
  OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope, AudioUnitElement,
                        AudioUnitParameterValue value, UInt32) override {
    // Checked before the write, so an id such as 9 is refused without touching the array.
    if (id >= 8) return kAudioUnitErr_InvalidParameter;
    values[id] = value;
    return noErr;
  }
  // Public so that a test can change a value without notifying anyone.
  AudioUnitParameterValue values[8] = {};
};

// One delivery as a callback saw it. The time is the run loop clock's at delivery, not at
// notification.
struct Heard {
  void* object;
  AudioUnitEventType type;
  AudioUnitParameterID id;
  AudioUnitParameterValue value;
  double time;
};

// The refCon is the vector handed over at creation. This callback is given no event type, so the
// value-change type is filled in to let both kinds of listener share Heard.
void HearParameter(void* refCon, void* object, const AudioUnitParameter* parameter,
                   AudioUnitParameterValue value) {
  static_cast<std::vector<Heard>*>(refCon)->push_back(
      {object, kAudioUnitEvent_ParameterValueChange, parameter->mParameterID, value, CFAbsoluteTimeGetCurrent()});
}

// Reads the parameter member of the event's argument, so it suits only event types that carry a
// parameter, as the gesture and value-change events subscribed to here do.
void HearEvent(void* refCon, void* object, const AudioUnitEvent* event, UInt64,
               AudioUnitParameterValue value) {
  static_cast<std::vector<Heard>*>(refCon)->push_back(
      {object, event->mEventType, event->mArgument.mParameter.mParameterID, value, CFAbsoluteTimeGetCurrent()});
}

// Puts the loop on a manual clock starting at 1000.0 so that delivery times can be checked
// exactly, and disposes of the listeners a test leaves in the list. A test that gets rid of a
// listener itself must keep it out of that list.
class AudioUnitListeners : public ::testing::Test {
 protected:
  void SetUp() override { QVLRunLoopUseManualClock(1000.0); }
  void TearDown() override {
    for (AUParameterListenerRef listener : listeners) AUListenerDispose(listener);
    // Also catches a listener that a test made without the helper and didn't dispose of. It has to
    // follow the loop above, which brings the count down.
    EXPECT_EQ(QVLAUListenerCount(), 0);
    QVLRunLoopUseSystemClock();
  }
  // The listener keeps the address of heard, so the loop may be run only while that vector lives.
  // The object is what the callback gets back for these subscriptions.
  AUParameterListenerRef ParameterListener(std::vector<Heard>& heard, Float32 interval,
                                           std::vector<AudioUnitParameterID> ids, void* object = nullptr) {
    AUParameterListenerRef listener = nullptr;
    EXPECT_EQ(AUListenerCreate(HearParameter, &heard, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode,
                               interval, &listener),
              noErr);
    for (AudioUnitParameterID id : ids) {
      AudioUnitParameter parameter = Parameter(id);
      EXPECT_EQ(AUListenerAddParameter(listener, object, &parameter), noErr);
    }
    listeners.push_back(listener);
    return listener;
  }
  // The unit's address is part of the parameter's identity, so subscribing and notifying must both
  // go through the same fixture unit.
  AudioUnitParameter Parameter(AudioUnitParameterID id) { return {&unit, id, kAudioUnitScope_Global, 0}; }
  // Passing false keeps the loop going after a delivery until the time is up, so one call can
  // collect several.
  void Run(double seconds, CFRunLoopMode mode = kCFRunLoopDefaultMode) { CFRunLoopRunInMode(mode, seconds, false); }

  PlainUnit unit;
  std::vector<AUParameterListenerRef> listeners;
};

TEST_F(AudioUnitListeners, CoalesceToTheLastValuePerParameterAndDeliverOnlyInTheirMode) {
  std::vector<Heard> heard;
  ParameterListener(heard, 0.1f, {2, 3});
  const double start = CFAbsoluteTimeGetCurrent();
  // Ten changes 5 ms apart are notified at 0 to 45 ms, all inside the 100 ms interval, so they
  // should collapse into one delivery of the last value, 10. The clock ends at start + 0.05.
  for (int i = 1; i <= 10; ++i) {
    AudioUnitParameter parameter = Parameter(2);
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, static_cast<float>(i), 0), noErr);
    QVLRunLoopAdvanceManualClock(0.005);
  }
  AudioUnitParameter three = Parameter(3);
  // Written directly, so nobody has been told yet. The notification below carries no value, and
  // the 7 that arrives has to come from the unit.
  unit.values[3] = 7;
  AUParameterListenerNotify(nullptr, nullptr, &three);
  // Nobody subscribed to parameter 5, so it must not add a third entry.
  AudioUnitParameter unheard = Parameter(5);
  AUParameterListenerNotify(nullptr, nullptr, &unheard);
  CFStringRef privateMode = CFStringCreateWithCString(kCFAllocatorDefault, "private", kCFStringEncodingUTF8);
  // The listener isn't in this mode, which therefore has nothing to wait for: the run ends at once
  // and leaves the clock at start + 0.05. Had it used up its second, the delivery time checked
  // below would not be start + 0.1.
  Run(1.0, privateMode);
  CFRelease(privateMode);
  EXPECT_TRUE(heard.empty());
  // Runs from start + 0.05 to start + 0.2, past the delivery due at start + 0.1.
  Run(0.15);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].id, 2u);
  EXPECT_EQ(heard[0].value, 10.0f);
  EXPECT_NEAR(heard[0].time, start + 0.1, 1e-6);  // one interval after the first notification
  // Second because it was first notified after parameter 2.
  EXPECT_EQ(heard[1].id, 3u);
  EXPECT_EQ(heard[1].value, 7.0f);
  EXPECT_EQ(unit.values[2], 10.0f);
}

TEST_F(AudioUnitListeners, TheSendingListenerDoesNotHearItself) {
  std::vector<Heard> mine, theirs;
  // Both listeners subscribe to the same parameter but with different objects, so the object in a
  // callback tells whose subscription it came from.
  AUParameterListenerRef me = ParameterListener(mine, 0.1f, {1}, &mine);
  ParameterListener(theirs, 0.1f, {1}, &theirs);
  AudioUnitParameter parameter = Parameter(1);
  // Names the first listener as the sender, so only the second may hear it. The object passed here
  // is the sender's and isn't the one delivered.
  AUParameterSet(me, this, &parameter, 0.5f, 0);
  Run(0.2);
  EXPECT_TRUE(mine.empty());
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_EQ(theirs[0].object, &theirs);  // the object given when subscribing
  // With no sender nobody is left out: mine goes from 0 to 1 and theirs from 1 to 2.
  AUParameterListenerNotify(nullptr, nullptr, &parameter);
  Run(0.2);
  EXPECT_EQ(mine.size(), 1u);
  EXPECT_EQ(theirs.size(), 2u);
}

TEST_F(AudioUnitListeners, DisposingDropsWhatIsQueued) {
  std::vector<Heard> heard;
  AUParameterListenerRef listener = ParameterListener(heard, 0.1f, {0});
  // The test disposes of this listener itself, so it is taken off TearDown's list.
  listeners.clear();
  AudioUnitParameter parameter = Parameter(0);
  // Queues a delivery before the subscription is removed, so that there is something for removal
  // and disposal to drop.
  AUParameterListenerNotify(nullptr, nullptr, &parameter);
  EXPECT_EQ(QVLAUParameterSubscriptionCount(), 1);
  ASSERT_EQ(AUListenerRemoveParameter(listener, nullptr, &parameter), noErr);
  EXPECT_EQ(QVLAUParameterSubscriptionCount(), 0);
  ASSERT_EQ(AUListenerDispose(listener), noErr);
  // Five intervals, ample for a delivery that had survived.
  Run(0.5);
  EXPECT_TRUE(heard.empty());
  // A disposed listener is refused by its stale reference, both here and when subscribing.
  EXPECT_EQ(AUListenerDispose(listener), paramErr);
  EXPECT_EQ(AUListenerAddParameter(listener, nullptr, &parameter), paramErr);
}

TEST_F(AudioUnitListeners, EventListenersHearTheirEventTypesInOrder) {
  std::vector<Heard> heard, silent;
  AUEventListenerRef listener = nullptr, unsubscribed = nullptr;
  ASSERT_EQ(AUEventListenerCreate(HearEvent, &heard, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode,
                                  0.05f, 0.05f, &listener),
            noErr);
  // Created alike but never subscribed to an event type, so it must stay silent.
  ASSERT_EQ(AUEventListenerCreate(HearEvent, &silent, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode,
                                  0.05f, 0.05f, &unsubscribed),
            noErr);
  listeners = {listener, unsubscribed};
  AudioUnitEvent event = {};
  // Set once, because the loops below change only the event type.
  event.mArgument.mParameter = Parameter(4);
  for (AudioUnitEventType type : {kAudioUnitEvent_BeginParameterChangeGesture,
                                  kAudioUnitEvent_ParameterValueChange,
                                  kAudioUnitEvent_EndParameterChangeGesture}) {
    event.mEventType = type;
    ASSERT_EQ(AUEventListenerAddEventType(listener, nullptr, &event), noErr);
  }
  // Set before notifying, because the event itself carries no value.
  unit.values[4] = 0.25f;
  // Four notifications make three deliveries: the two neighbouring value changes merge, while the
  // begin and end gestures are kept and stay on either side of them.
  for (AudioUnitEventType type : {kAudioUnitEvent_BeginParameterChangeGesture,
                                  kAudioUnitEvent_ParameterValueChange,
                                  kAudioUnitEvent_ParameterValueChange,
                                  kAudioUnitEvent_EndParameterChangeGesture}) {
    event.mEventType = type;
    ASSERT_EQ(AUEventListenerNotify(nullptr, this, &event), noErr);
  }
  Run(0.1);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].type, kAudioUnitEvent_BeginParameterChangeGesture);
  EXPECT_EQ(heard[1].type, kAudioUnitEvent_ParameterValueChange);
  EXPECT_EQ(heard[1].value, 0.25f);
  EXPECT_EQ(heard[2].type, kAudioUnitEvent_EndParameterChangeGesture);
  EXPECT_TRUE(silent.empty());
}

// A callback that disposes its own listener: nothing more reaches it, and nothing breaks.
struct SelfDisposing {
  // Filled in by AUListenerCreate, which has to happen before the loop runs, as the callback
  // disposes through it.
  AUParameterListenerRef listener = nullptr;
  int calls = 0;
};

// The state belongs to the test and not to the listener, so it can still be read once the listener
// is gone.
void DisposeOnFirstCall(void* refCon, void*, const AudioUnitParameter*, AudioUnitParameterValue) {
  SelfDisposing* state = static_cast<SelfDisposing*>(refCon);
  ++state->calls;
  AUListenerDispose(state->listener);
}

TEST_F(AudioUnitListeners, ACallbackMayDisposeItsOwnListener) {
  SelfDisposing state;
  ASSERT_EQ(AUListenerCreate(DisposeOnFirstCall, &state, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode,
                             0.1f, &state.listener),
            noErr);
  // Two parameters are notified so that a second delivery is still due when the first callback
  // disposes of the listener; calls would reach 2 if it got through.
  for (AudioUnitParameterID id : {0u, 1u}) {
    AudioUnitParameter parameter = Parameter(id);
    AUListenerAddParameter(state.listener, nullptr, &parameter);
    AUParameterListenerNotify(nullptr, nullptr, &parameter);
  }
  Run(0.5);
  // The listener was never put in the fixture's list, so TearDown's count of 0 also shows that the
  // callback disposed of it.
  EXPECT_EQ(state.calls, 1);
}

// Throws a different kind of exception from nearly every entry point, so the calls that wrap a
// unit can't pass by catching just one type.
class ThrowingUnit final : public QVLAudioUnitInstance {
 public:
  OSStatus GetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*, UInt32*) override {
    throw std::runtime_error("property");
  }
  OSStatus SetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, const void*, UInt32) override {
    throw std::bad_alloc();
  }
  OSStatus GetParameter(AudioUnitParameterID, AudioUnitScope, AudioUnitElement, AudioUnitParameterValue*) override {
    // An int doesn't derive from std::exception, so only a catch-all handler turns it into a
    // result code.
    throw 1;
  }
  OSStatus SetParameter(AudioUnitParameterID, AudioUnitScope, AudioUnitElement, AudioUnitParameterValue, UInt32) override {
    throw std::runtime_error("parameter");
  }
};

TEST_F(AudioUnitListeners, WhatAUnitThrowsBecomesAResultCode) {
  ThrowingUnit thrower;
  UInt32 size = 4;
  AudioUnitParameterValue value = 0;
  EXPECT_EQ(AudioUnitGetProperty(&thrower, 1, kAudioUnitScope_Global, 0, &value, &size), kAudioUnitErr_Failed);
  EXPECT_EQ(AudioUnitSetProperty(&thrower, 1, kAudioUnitScope_Global, 0, &value, 4), kAudioUnitErr_Failed);
  EXPECT_EQ(AudioUnitGetParameter(&thrower, 0, kAudioUnitScope_Global, 0, &value), kAudioUnitErr_Failed);
  AudioUnitParameter parameter = {&thrower, 0, kAudioUnitScope_Global, 0};
  // AUParameterSet goes through the unit's SetParameter too, and hands the failure back to its
  // caller.
  EXPECT_EQ(AUParameterSet(nullptr, nullptr, &parameter, 1.0f, 0), kAudioUnitErr_Failed);
}

TEST_F(AudioUnitListeners, InvalidArgumentsAreRefused) {
  // Any non-null value will do as a marker: it shows that a failed creation resets the result to
  // null. It is never used as a listener.
  AUParameterListenerRef listener = reinterpret_cast<AUParameterListenerRef>(this);
  EXPECT_EQ(AUListenerCreate(nullptr, nullptr, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode, 0.1f, &listener), paramErr);
  EXPECT_EQ(listener, nullptr);
  std::vector<Heard> heard;
  // This and the next two calls each spoil one argument (the loop, the interval, the result
  // pointer), so a refusal can be put down to it.
  EXPECT_EQ(AUListenerCreate(HearParameter, &heard, nullptr, kCFRunLoopDefaultMode, 0.1f, &listener), paramErr);
  EXPECT_EQ(AUListenerCreate(HearParameter, &heard, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode, -1.0f, &listener), paramErr);
  EXPECT_EQ(AUListenerCreate(HearParameter, &heard, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode, 0.1f, nullptr), paramErr);
  EXPECT_EQ(AUParameterListenerNotify(nullptr, nullptr, nullptr), paramErr);
  AudioUnitParameter parameter = Parameter(9);
  // Id 9 is past the unit's eight, so this code is the unit's own answer and not the paramErr
  // given for null arguments.
  EXPECT_EQ(AUParameterSet(nullptr, nullptr, &parameter, 1.0f, 0), kAudioUnitErr_InvalidParameter);
  AudioUnitParameterValue value;
  EXPECT_EQ(AudioUnitGetParameter(nullptr, 0, kAudioUnitScope_Global, 0, &value), paramErr);
  UInt32 size = 8;
  EXPECT_EQ(AudioUnitGetProperty(nullptr, 1, kAudioUnitScope_Global, 0, &value, &size), paramErr);
}

}  // namespace
