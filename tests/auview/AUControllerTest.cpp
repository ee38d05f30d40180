// The Audio Unit controller against the tests' component: binding, values in both directions,
// listeners, the text messages with their properties, reads beyond the parameters, float data,
// rebinding and teardown. The editor records the replies it receives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "auview/CQVLCocoaAUController.h"
#include "editor/CQVLGuiEditor.h"
#include "editor/QVLEditorMessages.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "platform/corefoundation/CFRunLoop.h"
#include "tests/auview/support/QVLTestAudioUnit.h"
#include "tests/auview/support/QVLTestFolders.h"

namespace Quorvale {
namespace {

using Call = QVLTestAudioUnit::Call;
using Behaviour = QVLTestAudioUnit::EBehaviour;

// Stands in for the real editor: it keeps replies instead of acting on them and exposes the dirty
// flags. It has ten slots, two more than the controller has parameters, so a test can see that
// slots 8 and 9 are left alone.
class RecordingEditor final : public CQVLGuiEditor {
 public:
  RecordingEditor() : CQVLGuiEditor(nullptr, 10) {}
  void init() override {}
  void ProcessMessage(std::string& message) override { replies.push_back(message); }
  bool Dirty(int slot) const { return dirty[slot].load() != 0; }
  void ClearDirty() {
    for (long i = 0; i < slotCount; ++i) dirty[i].store(0);
  }
  std::vector<std::string> replies;
};

// One delivery as the observer saw it. The listener tells the controller's own deliveries from
// those of a listener a test adds.
struct Delivery {
  QVLAUListener* listener;
  AudioUnitEvent event;
  AudioUnitParameterValue value;
};

void RecordDelivery(QVLAUListener* listener, const AudioUnitEvent& event, AudioUnitParameterValue value,
                    void* context) {
  static_cast<std::vector<Delivery>*>(context)->push_back({listener, event, value});
}

void RecordSent(const QVLAUNotification& notification, void* context) {
  static_cast<std::vector<QVLAUNotification>*>(context)->push_back(notification);
}

class AUController : public ::testing::Test {
 protected:
  // The preset folder is replaced before the unit is built, so presets saved by one test do not
  // appear in the next; the user list test expects to start empty.
  void SetUp() override {
    UseFreshPresetFolder();
    unit = std::make_unique<QVLTestAudioUnit>();
    editor = std::make_unique<RecordingEditor>();
    controller = new CQVLCocoaAUController(static_cast<CQVLGuiEditor*>(editor.get()), 8);
    // The controller gets the editor in its constructor, but the way back has to be set by hand.
    editor->controller = controller;
    QVLSetAUDeliveryObserver(RecordDelivery, &deliveries);
    QVLSetAUNotifyObserver(RecordSent, &sent);
  }
  void TearDown() override {
    // The controller goes first, while the editor and unit it points at still exist. A test may
    // have deleted it and left null, which delete accepts.
    delete controller;
    editor->controller = nullptr;
    // The observers hold pointers to this fixture's vectors, so they must be removed before the
    // fixture is destroyed.
    QVLSetAUDeliveryObserver(nullptr, nullptr);
    QVLSetAUNotifyObserver(nullptr, nullptr);
    EXPECT_EQ(QVLAUListenerCount(), 0);
  }
  // Binding itself reads the parameters and marks their slots, so both records are cleared and
  // tests count only what happens afterwards. The sent list needs no clearing, because binding
  // sends no notification.
  void Bind() {
    controller->SetAU(unit.get());
    unit->ClearLog();
    editor->ClearDirty();
  }
  // The last argument, false, keeps the loop running for the full time instead of returning after
  // the first handled source.
  void Run(double seconds) { CFRunLoopRunInMode(kCFRunLoopDefaultMode, seconds, false); }
  // Counts only what reached the controller's parameter listener, so deliveries to its event
  // listener or to a host listener do not add to the number.
  std::size_t DeliveredToController(AudioUnitParameterID id) const {
    std::size_t count = 0;
    for (const Delivery& d : deliveries)
      if (d.listener == controller->paramListenerRef && d.event.mArgument.mParameter.mParameterID == id) ++count;
    return count;
  }
  std::string Send(const std::string& message) {
    editor->replies.clear();
    controller->SendMessage(message);
    EXPECT_LE(editor->replies.size(), 1u);
    return editor->replies.empty() ? std::string("<none>") : editor->replies.front();
  }

  std::unique_ptr<QVLTestAudioUnit> unit;
  std::unique_ptr<RecordingEditor> editor;
  CQVLCocoaAUController* controller = nullptr;
  std::vector<Delivery> deliveries;
  std::vector<QVLAUNotification> sent;
};

TEST_F(AUController, BindingReadsAndShowsEveryParameterOnce) {
  EXPECT_EQ(controller->GetParameterCount(), 8);
  EXPECT_EQ(controller->GetFirstParameterIndex(), 0);
  EXPECT_EQ(QVLAUListenerCount(), 0);  // nothing registered before SetAU
  editor->ClearDirty();
  controller->SetAU(unit.get());
  // Exactly one read for each parameter: a missing or a repeated read while binding fails here.
  for (UInt32 id = 0; id < 8; ++id) EXPECT_EQ(unit->Count(Call::kGetParameter, id), 1u) << id;
  for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(editor->Dirty(slot), slot < 8) << slot;
  // One listener for parameters and one for events; the eight subscriptions below belong to the
  // parameters.
  EXPECT_EQ(QVLAUListenerCount(), 2);
  EXPECT_EQ(QVLAUParameterSubscriptionCount(), 8);
  ASSERT_NE(controller->paramListenerRef, nullptr);
  ASSERT_NE(controller->eventListenerRef, nullptr);
  EXPECT_EQ(controller->auParameters[5].mAudioUnit, unit.get());
  EXPECT_EQ(controller->auParameters[5].mParameterID, 5u);
  std::string state = "kept";
  // The call reports failure and must leave the caller's string as it was.
  EXPECT_FALSE(controller->GetState(state));
  EXPECT_EQ(state, "kept");
}

TEST_F(AUController, AKnobSetsThePhysicalValueAndEveryListenerHearsIt) {
  Bind();
  std::vector<float> hostHeard;
  AUParameterListenerRef host = nullptr;
  // Plays the host with a listener of its own on the same run loop, delivering at intervals of 0.1
  // s.
  ASSERT_EQ(AUListenerCreate(
                [](void* refCon, void*, const AudioUnitParameter*, AudioUnitParameterValue value) {
                  static_cast<std::vector<float>*>(refCon)->push_back(value);
                },
                &hostHeard, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode, 0.1f, &host),
            noErr);
  AudioUnitParameter two = unit->Parameter(2);
  AUListenerAddParameter(host, nullptr, &two);
  // Despite the method's name the value is in the parameter's own range, not 0 to 1: 42.5 arrives
  // in the unit as 42.5.
  controller->setParamNormalized(2, 42.5);
  EXPECT_FLOAT_EQ(unit->Value(2), 42.5f);
  EXPECT_FALSE(editor->Dirty(2));  // shown again only when the listener delivers
  // Longer than the host listener's interval of 0.1 s, so what was queued has been delivered when
  // this returns.
  Run(0.15);
  EXPECT_EQ(hostHeard, std::vector<float>{42.5f});
  // The first two notifications name the controller's listener as sender and so skip it; the third
  // has no sender and reaches it. That makes one delivery.
  EXPECT_EQ(DeliveredToController(2), 1u);
  EXPECT_TRUE(editor->Dirty(2));
  // Set, notify without itself, notify everyone, value-change event.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].kind, EQVLAUNotifyKind::kParameterSet);
  EXPECT_EQ(sent[0].sendingListener, controller->paramListenerRef);
  EXPECT_EQ(sent[0].sendingObject, controller);
  EXPECT_EQ(sent[1].sendingListener, controller->paramListenerRef);
  EXPECT_EQ(sent[2].sendingListener, nullptr);
  EXPECT_EQ(sent[3].kind, EQVLAUNotifyKind::kEventNotify);
  EXPECT_EQ(sent[3].event.mEventType, kAudioUnitEvent_ParameterValueChange);
  sent.clear();
  controller->ParameterBeginEdit(2);
  controller->ParameterEndEdit(2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].event.mEventType, kAudioUnitEvent_BeginParameterChangeGesture);
  EXPECT_EQ(sent[1].event.mEventType, kAudioUnitEvent_EndParameterChangeGesture);
  // Gestures name no sending listener, so nobody is left out when they are sent.
  for (const QVLAUNotification& n : sent) {
    EXPECT_EQ(n.sendingObject, controller);
    EXPECT_EQ(n.sendingListener, nullptr);
    EXPECT_EQ(n.event.mArgument.mParameter.mParameterID, 2u);
  }
  // Needed before the test ends: hostHeard is a local that the listener points at, and TearDown
  // expects no listener to be left.
  AUListenerDispose(host);
}

TEST_F(AUController, HostAutomationIsCoalescedToOneUpdateWithTheLastValue) {
  Bind();
  for (int i = 1; i <= 10; ++i) {
    // Sends 5, 10 and so on up to 50, with the clock moved 5 ms after each, so the ten changes
    // fall within 50 ms.
    unit->Automate(3, static_cast<float>(i * 5));
    QVLRunLoopAdvanceManualClock(0.005);
  }
  Run(0.15);
  // Ten changes give a single update, and the loop below checks that it carries the last value,
  // 50, and not the first.
  ASSERT_EQ(DeliveredToController(3), 1u);
  for (const Delivery& d : deliveries) {
    if (d.listener == controller->paramListenerRef) {
      EXPECT_FLOAT_EQ(d.value, 50.0f);
    }
  }
  EXPECT_TRUE(editor->Dirty(3));
  EXPECT_DOUBLE_EQ(controller->GetParamNormalized(3), 50.0);
}

TEST_F(AUController, IndicesAndValuesThatAreNoParameterMakeNoUnitCall) {
  Bind();
  // Index 8 is one past the last parameter. Such reads go to the unit through a property instead
  // of a parameter call, and give 0 when the unit has no answer.
  unit->extraValues[8] = 0.75;
  EXPECT_DOUBLE_EQ(controller->GetParamNormalized(8), 0.75);
  EXPECT_EQ(unit->Count(Call::kGetProperty, kQVLProperty_ParameterValue), 1u);
  EXPECT_DOUBLE_EQ(controller->GetParamNormalized(9), 0.0);  // the unit has no value for 9
  unit->SetBehaviour(kQVLProperty_ParameterValue, Behaviour::kAbsent);
  EXPECT_DOUBLE_EQ(controller->GetParamNormalized(8), 0.0);
  unit->ClearLog();
  sent.clear();
  EXPECT_DOUBLE_EQ(controller->GetParamNormalized(-1), 0.0);
  // Needs a long wider than 32 bits. Unlike 8 and 9, this index and -1 are answered with 0 without
  // asking the unit.
  EXPECT_DOUBLE_EQ(controller->GetParamNormalized(static_cast<long>(INT32_MAX) + 1), 0.0);
  // Writes accept only 0 to 7, and only finite values: index 2 is valid, but NaN and infinity are
  // dropped. The edit gestures keep to the same range.
  controller->setParamNormalized(14, 1.0);
  controller->setParamNormalized(-1, 1.0);
  controller->setParamNormalized(2, std::numeric_limits<double>::quiet_NaN());
  controller->setParamNormalized(2, std::numeric_limits<double>::infinity());
  controller->ParameterBeginEdit(8);
  controller->ParameterEndEdit(-3);
  EXPECT_TRUE(unit->log.empty());
  EXPECT_TRUE(sent.empty());
  // A finite value beyond single precision is narrowed to its end; the unit clamps it.
  controller->setParamNormalized(2, 1e300);
  EXPECT_TRUE(std::isfinite(unit->Value(2)));
  EXPECT_LE(unit->Value(2), 100.0f);
}

TEST_F(AUController, FactoryListWithAndWithoutInfos) {
  Bind();
  const CQVLFretForgePlugInDSP& engine = *unit->engine;
  ASSERT_EQ(engine.factoryPresetNames.size(), 8u);
  // The expected replies are built from the engine's own lists: the message's prefix, then one
  // group for each preset with its info text and name. Without infos the first text is empty, but
  // the names stay.
  std::string withInfos = std::string(kQVLSetFactoryPresetsMessage);
  std::string withoutInfos = withInfos;
  for (std::size_t i = 0; i < 8; ++i) {
    QVLAppendPresetGroup(withInfos, engine.factoryPresetAlgorithms[i] + " preset", engine.factoryPresetNames[i]);
    QVLAppendPresetGroup(withoutInfos, "", engine.factoryPresetNames[i]);
  }
  EXPECT_EQ(Send(kQVLGetFactoryPresetsMessage), withInfos);
  unit->SetBehaviour(kQVLProperty_FactoryPresetInfos, Behaviour::kAbsent);
  EXPECT_EQ(Send(kQVLGetFactoryPresetsMessage), withoutInfos);
  // A failed, short or empty answer keeps the lists; the reply repeats them.
  for (Behaviour failure : {Behaviour::kFailing, Behaviour::kShortSize, Behaviour::kNullArray}) {
    // The infos are still absent from the step before, so the kept list is the one without them.
    unit->SetBehaviour(kQVLProperty_FactoryPresets, failure);
    EXPECT_EQ(Send(kQVLGetFactoryPresetsMessage), withoutInfos);
  }
  // Values that are null or no preset, and infos that are no strings, give empty texts.
  unit->SetBehaviour(kQVLProperty_FactoryPresets, Behaviour::kForeignValues);
  unit->SetBehaviour(kQVLProperty_FactoryPresetInfos, Behaviour::kForeignValues);
  std::string empties = kQVLSetFactoryPresetsMessage;
  // The unit's array has three entries here. Each gives an empty group instead of being skipped,
  // so positions in the list still match the unit's.
  for (int i = 0; i < 3; ++i) QVLAppendPresetGroup(empties, "", "");
  EXPECT_EQ(Send(kQVLGetFactoryPresetsMessage), empties);
}

TEST_F(AUController, UserListNeedsInfosOfTheSameCount) {
  Bind();
  const std::string empty = kQVLSetUserPresetsMessage;
  EXPECT_EQ(Send(kQVLGetUserPresetsMessage), empty);
  // Saving under a new name gives the unit one user preset, which the following steps look for.
  Send(std::string(kQVLSetPresetAsSaveAs) + "Mine");
  std::string mine = empty;
  QVLAppendPresetGroup(mine, unit->engine->userPresetAlgorithms.at(0) + " preset", "Mine");
  // Here missing infos empty the whole reply, while the factory list still shows its names in that
  // case. An infos count that differs from the presets' has the same effect.
  unit->SetBehaviour(kQVLProperty_UserPresetInfos, Behaviour::kAbsent);
  EXPECT_EQ(Send(kQVLGetUserPresetsMessage), empty);
  unit->SetBehaviour(kQVLProperty_UserPresetInfos, Behaviour::kLyingCount);
  EXPECT_EQ(Send(kQVLGetUserPresetsMessage), empty);
  unit->SetBehaviour(kQVLProperty_UserPresetInfos, Behaviour::kNormal);
  EXPECT_EQ(Send(kQVLGetUserPresetsMessage), mine);
  // A failed read of the presets themselves repeats the last good list, as with the factory
  // presets.
  unit->SetBehaviour(kQVLProperty_UserPresets, Behaviour::kShortSize);
  EXPECT_EQ(Send(kQVLGetUserPresetsMessage), mine);
  // Deleted while the presets property still fails, so the next good answer has to replace the
  // kept list with an empty one.
  Send(std::string(kQVLSetPresetDelete) + "Mine");
  unit->SetBehaviour(kQVLProperty_UserPresets, Behaviour::kNormal);
  EXPECT_EQ(Send(kQVLGetUserPresetsMessage), empty);
}

TEST_F(AUController, PresetNamesReachTheirPropertiesByteForByte) {
  Bind();
  struct Case {
    std::string message;
    AudioUnitPropertyID id;
    std::string name;
  };
  // The umlaut takes two bytes in UTF-8 and must arrive unchanged. An empty name is still sent. In
  // the third case two characters stand before the command, and the name is what follows it.
  const std::vector<Case> cases = {
      {std::string(kQVLSetPresetAsSaveAs) + "Z\xC3\xBCrich", kQVLProperty_SaveUserPresetAs, "Z\xC3\xBCrich"},
      {kQVLSetPresetAsSaveAs, kQVLProperty_SaveUserPresetAs, ""},
      {"xxCQVLSetPresetSaveName", kQVLProperty_SaveUserPreset, "Name"},
      {std::string(kQVLSetPresetDelete) + "Z\xC3\xBCrich", kQVLProperty_DeleteUserPreset, "Z\xC3\xBCrich"},
  };
  for (const Case& c : cases) {
    unit->ClearLog();
    EXPECT_EQ(Send(c.message), "<none>");
    const Call* call = unit->Last(Call::kSetProperty, c.id);
    ASSERT_NE(call, nullptr) << c.message;
    EXPECT_EQ(call->text, c.name);
    // The size is 8 for the empty name too, so what is passed is a reference to a string and not
    // its bytes.
    EXPECT_EQ(call->size, 8u);
    // Each command makes this one call and nothing else, such as a read of the preset lists.
    EXPECT_EQ(unit->log.size(), 1u);
  }
  unit->ClearLog();
  // The byte C3 opens a two-byte sequence, but "(" cannot continue it, so the text is invalid.
  Send(std::string(kQVLSetPresetAsSaveAs) + "bad \xC3(");  // no UTF-8 text: not sent
  EXPECT_TRUE(unit->log.empty());
}

TEST_F(AUController, SelectingAPresetResynchronisesOnlyWhenTheUnitTookIt) {
  Bind();
  struct Case {
    std::string payload;
    int32_t number;
    bool taken;
  };
  // Beyond 32 bits there is no number: 0, by the protocol's one rule for reading numbers.
  const std::vector<Case> cases = {{"", 0, true},
                                   {"7", 7, true},
                                   {"-1", -1, false},
                                   {"2147483647", INT32_MAX, false},
                                   {"2147483648", 0, true},
                                   {"-4294967304", 0, true},
                                   {" 3x", 3, true}};
  for (const Case& c : cases) {
    unit->ClearLog();
    editor->ClearDirty();
    Send(kQVLSetSelectedPresetNumber + c.payload);
    const Call* call = unit->Last(Call::kSetProperty, kQVLProperty_SelectedPreset);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->value, c.number) << c.payload;
    EXPECT_EQ(call->size, 32u);
    // When the unit takes the preset all eight parameters are read again; when it refuses, none
    // is, and the editor is not marked.
    for (UInt32 id = 0; id < 8; ++id) EXPECT_EQ(unit->Count(Call::kGetParameter, id) > 0, c.taken) << id;
    EXPECT_EQ(editor->Dirty(0), c.taken) << c.payload;
  }
  // The program is the one from the last case, " 3x".
  EXPECT_EQ(unit->engine->GetPlugInProgram(), 3);
  unit->SetBehaviour(kQVLProperty_SelectedPreset, Behaviour::kAbsent);
  unit->ClearLog();
  Send(std::string(kQVLSetSelectedPresetNumber) + "5");
  // With the property absent the selection fails, so the parameters are not read again.
  EXPECT_EQ(unit->Count(Call::kGetParameter, 0), 0u);
}

TEST_F(AUController, TheSelectedNumberIsRepliedOnlyOnSuccess) {
  Bind();
  Send(std::string(kQVLSetSelectedPresetNumber) + "6");
  EXPECT_EQ(Send(kQVLGetSelectedPresetNumber), std::string(kQVLSetSelectedPresetNumber) + "6");
  // No reply comes on failure, not even the last good number, unlike the preset lists, which
  // repeat what they kept.
  for (Behaviour failure : {Behaviour::kAbsent, Behaviour::kFailing, Behaviour::kShortSize}) {
    unit->SetBehaviour(kQVLProperty_SelectedPreset, failure);
    EXPECT_EQ(Send(kQVLGetSelectedPresetNumber), "<none>");
  }
}

TEST_F(AUController, ParameterTextsAndOtherMessagesGoThroughTheUnitsStrings) {
  Bind();
  const std::string text = unit->engine->GetParameterString(3, true, true);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(Send(std::string(kQVLGetParameterTextMessage) + "3"), kQVLSetParameterTextMessage + text);
  // The index travels to the unit as text in the same string property that brings back the
  // parameter's text.
  EXPECT_EQ(unit->Last(Call::kSetProperty, kQVLProperty_ParameterText)->text, "3");
  // Without the property nothing replaces the text that was sent, so the reply carries the index
  // "3" itself.
  unit->SetBehaviour(kQVLProperty_ParameterText, Behaviour::kAbsent);
  EXPECT_EQ(Send(std::string(kQVLGetParameterTextMessage) + "3"), std::string(kQVLSetParameterTextMessage) + "3");

  // A message that is not one of the known commands goes to the unit's general message property,
  // and the text that comes back is the reply.
  unit->messageHandler = [](const std::string&) { return std::string("ok"); };
  EXPECT_EQ(Send("Hello"), "ok");
  EXPECT_EQ(unit->Last(Call::kSetProperty, kQVLProperty_Message)->text, "Hello");
  // A text of one character is not passed on as a reply: "ok" gets through, "k" does not.
  unit->messageHandler = [](const std::string&) { return std::string("k"); };
  EXPECT_EQ(Send("Hello"), "<none>");
  unit->messageHandler = [](const std::string&) { return std::string(); };  // leaves the text
  EXPECT_EQ(Send("Hello"), "Hello");
  // The handler leaves the text as it was, so "H" comes back and is dropped for being one
  // character long.
  EXPECT_EQ(Send("H"), "<none>");
  unit->ClearLog();
  EXPECT_EQ(Send("\xFF\xFE"), "<none>");  // no UTF-8 text: dropped without a call
  EXPECT_TRUE(unit->log.empty());
  // A message object that carries no text and a null pointer are both ignored without a call to
  // the unit.
  Quorvale::IQVLMessage opaque;
  controller->SendMessage(opaque);
  controller->SendMessage(boost::shared_ptr<IQVLMessage>());
  EXPECT_TRUE(unit->log.empty());
}

TEST_F(AUController, CustomFloatDataIsReadInTwoPhasesWithinTheBuffer) {
  Bind();
  unit->floatData[4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  long capacity = 4;
  float* buffer = new float[4]{-1, -1, -1, -1};
  // Neither a null pointer to the buffer nor a buffer that is null is accepted; both give 0 before
  // the unit is asked.
  EXPECT_EQ(controller->GetCustomFloatData(4, nullptr, capacity, 4), 0);
  float* none = nullptr;
  EXPECT_EQ(controller->GetCustomFloatData(4, &none, capacity, 4), 0);
  EXPECT_TRUE(unit->log.empty());

  // The first call asks for the count and the second reads the data. Ten values do not fit the
  // capacity of 4, so the controller replaces the buffer and updates both variables. The buffer
  // therefore has to come from new[].
  EXPECT_EQ(controller->GetCustomFloatData(4, &buffer, capacity, 4), 10);  // the old buffer is freed
  EXPECT_EQ(capacity, 10);
  EXPECT_EQ(buffer[9], 10.0f);
  EXPECT_EQ(unit->Count(Call::kGetProperty, kQVLProperty_GetCustomFloatData), 2u);

  struct Case {
    int64_t offered;
    int64_t reported;
    long answer;
    std::size_t calls;
  };
  // A negative or huge count ends after the first call. With 10 offered and 50 reported, only the
  // 10 that fit are returned; a negative report after the read gives 0. No case needs more room,
  // so the capacity stays 10.
  const std::vector<Case> cases = {{-5, 0, 0, 1}, {int64_t(1) << 40, 0, 0, 1}, {10, 50, 10, 2}, {3, -2, 0, 2}};
  for (const Case& c : cases) {
    unit->ClearLog();
    unit->offeredCount = c.offered;
    unit->reportedCount = c.reported;
    EXPECT_EQ(controller->GetCustomFloatData(4, &buffer, capacity, 4), c.answer) << c.offered;
    EXPECT_EQ(unit->Count(Call::kGetProperty, kQVLProperty_GetCustomFloatData), c.calls);
    EXPECT_EQ(capacity, 10);
  }
  delete[] buffer;

  float block[3] = {0.5f, 0.25f, 0.125f};
  // The result is 0 for the accepted block as well as for the null one below, so only the unit's
  // own record shows whether the data arrived.
  EXPECT_EQ(controller->SetCustomFloatData(7, block, 3), 0);
  EXPECT_EQ(unit->receivedFloatId, 7);
  EXPECT_EQ(unit->receivedFloats, (std::vector<float>{0.5f, 0.25f, 0.125f}));
  unit->ClearLog();
  EXPECT_EQ(controller->SetCustomFloatData(7, nullptr, 3), 0);
  EXPECT_TRUE(unit->log.empty());
}

TEST_F(AUController, RebindingMovesTheListenersAndUnbindingStopsEveryCall) {
  Bind();
  QVLTestAudioUnit other;
  long list[16], count = 0;
  // Gives the second unit a value of its own, 70 at parameter 4, so that the later read shows
  // which unit answers. The list and count are only there to satisfy the call.
  other.engine->SetAUParameter(4, 70.0f, list, count);
  controller->SetAU(&other);
  // Two and not four: rebinding removes the old unit's listeners before or while it adds the new
  // ones.
  EXPECT_EQ(QVLAUListenerCount(), 2);
  EXPECT_EQ(QVLAUParameterSubscriptionCount(), 8);
  EXPECT_EQ(controller->auParameters[0].mAudioUnit, &other);
  unit->Automate(2, 10.0f);  // the old unit is no longer heard
  Run(0.2);
  EXPECT_EQ(DeliveredToController(2), 0u);
  EXPECT_DOUBLE_EQ(controller->GetParamNormalized(4), 70.0);

  // The second unit is a local and is destroyed before TearDown deletes the controller, so the
  // controller must let go of it here.
  controller->SetAU(nullptr);
  EXPECT_EQ(QVLAUListenerCount(), 0);
  other.ClearLog();
  // Without a unit, reads give 0, and writes, gestures and messages do nothing.
  EXPECT_DOUBLE_EQ(controller->GetParamNormalized(4), 0.0);
  controller->setParamNormalized(4, 1.0);
  controller->ParameterBeginEdit(4);
  EXPECT_EQ(Send(kQVLGetSelectedPresetNumber), "<none>");
  EXPECT_TRUE(other.log.empty());
}

TEST_F(AUController, AFailedListenerCreationLeavesTheControllerWorking) {
  for (bool eventFails : {false, true}) {
    SCOPED_TRACE(eventFails ? "event listener fails" : "parameter listener fails");
    // Makes only the next creation of the chosen kind fail; the other listener is still created,
    // which leaves one.
    QVLFailNextAUListenerCreate(eventFails, kAudioUnitErr_Failed);
    editor->ClearDirty();
    controller->SetAU(unit.get());
    EXPECT_EQ(QVLAUListenerCount(), 1);
    // Each comparison checks both rounds at once: the parameter listener is null exactly when the
    // event listener was not the one to fail, and the other way round.
    EXPECT_EQ(controller->paramListenerRef == nullptr, !eventFails);
    EXPECT_EQ(controller->eventListenerRef == nullptr, eventFails);
    EXPECT_EQ(QVLAUParameterSubscriptionCount(), eventFails ? 8 : 0);
    EXPECT_TRUE(editor->Dirty(4));  // the values are shown all the same
    // Setting and reading go straight to the unit, so both work whichever listener is missing.
    controller->setParamNormalized(4, 55.0);
    EXPECT_FLOAT_EQ(unit->Value(4), 55.0f);
    EXPECT_DOUBLE_EQ(controller->GetParamNormalized(4), 55.0);
    editor->ClearDirty();
    unit->Automate(5, 12.0f);  // heard only through the parameter listener
    Run(0.2);
    EXPECT_EQ(editor->Dirty(5), eventFails);
    // Binding the same unit again is enough to get both listeners, with no need to unbind first.
    controller->SetAU(unit.get());  // the failure was one shot
    EXPECT_EQ(QVLAUListenerCount(), 2);
    controller->SetAU(nullptr);
    EXPECT_EQ(QVLAUListenerCount(), 0);
    EXPECT_EQ(QVLAUParameterSubscriptionCount(), 0);
  }
  // Deleted while bound with one listener missing: TearDown finds none left.
  QVLFailNextAUListenerCreate(false, kAudioUnitErr_Failed);
  controller->SetAU(unit.get());
  EXPECT_EQ(QVLAUListenerCount(), 1);
}

TEST_F(AUController, ListenerCallbacksIgnoreNullPointers) {
  Bind();
  AudioUnitParameter three = unit->Parameter(3);
  AudioUnitEvent change = {};
  change.mEventType = kAudioUnitEvent_ParameterValueChange;
  change.mArgument.mParameter = three;
  // A controller with no editor, to show that its callbacks cope with having nothing to update.
  CQVLCocoaAUController noEditor(nullptr, 8);
  // Both callbacks get the same three cases: no parameter or event, no controller, and a
  // controller without an editor. The loop below checks that none of them marks a slot.
  ParameterListenerDispatcher(controller, nullptr, nullptr, 1.0f);
  ParameterListenerDispatcher(nullptr, nullptr, &three, 1.0f);
  ParameterListenerDispatcher(&noEditor, nullptr, &three, 1.0f);
  EventListenerDispatcher(controller, nullptr, nullptr, 0, 1.0f);
  EventListenerDispatcher(nullptr, nullptr, &change, 0, 1.0f);
  EventListenerDispatcher(&noEditor, nullptr, &change, 0, 1.0f);
  for (int slot = 0; slot < 10; ++slot) EXPECT_FALSE(editor->Dirty(slot)) << slot;
  // The object is not looked at (the controller subscribes with none): these get through.
  ParameterListenerDispatcher(controller, nullptr, &three, 1.0f);
  EXPECT_TRUE(editor->Dirty(3));
  editor->ClearDirty();
  EventListenerDispatcher(controller, nullptr, &change, 0, 1.0f);
  EXPECT_TRUE(editor->Dirty(3));
}

TEST_F(AUController, NotificationsQueuedBeforeTheControllerGoesAreNeverDelivered) {
  Bind();
  controller->setParamNormalized(2, 30.0);  // queued for the controller's own listener
  unit->Automate(5, 12.0f);
  // Deleted here and not in TearDown, while both changes are still waiting in the queue.
  delete controller;
  controller = nullptr;
  editor->controller = nullptr;
  // Drops anything recorded before the deletion, so an empty list after the run means that nothing
  // was delivered later, to this controller or to another listener.
  deliveries.clear();
  Run(0.5);
  EXPECT_TRUE(deliveries.empty());
  controller = new CQVLCocoaAUController(static_cast<CQVLGuiEditor*>(editor.get()), 8);  // for TearDown
}

}  // namespace
}  // namespace Quorvale
