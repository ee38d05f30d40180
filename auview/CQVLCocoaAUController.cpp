/*
 * Connects the plug-in's editor to one Audio Unit and carries values, gestures, presets, texts and
 * float blocks between them. SetAU starts the flow: it drops the old listeners, points the
 * parameter records at the new unit, subscribes to them and pushes their values into the editor.
 * From then on edits go out through setParamNormalized and the gesture calls, while changes
 * reported by the listener service return through the dispatchers to UpdateView. Text requests
 * enter at SendMessage, which turns them into property calls and answers through Reply. The
 * parameter records are shared by registration, removal and every edit, so they may change only
 * while no listener is registered.
 */
#include "auview/CQVLCocoaAUController.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "auview/QVLAUCustomProperties.h"
#include "editor/CQVLGuiEditor.h"
#include "editor/QVLFloatBuffer.h"
#include "editor/QVLEditorMessages.h"
#include "params/QVLUtilities.h"
#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFType.h"

namespace Quorvale {

namespace {

// In seconds: parameter callbacks are spaced by at least this much, so about ten rounds a second
// reach the editor however fast a value moves.
constexpr Float32 kParameterInterval = 0.1f;
constexpr Float32 kEventInterval = 0.05f;
constexpr Float32 kEventGranularity = 0.05f;
// The most floats a property request can describe in bytes of a 32-bit size.
constexpr int64_t kMaxFloatCount = UINT32_MAX / sizeof(float);

CFStringRef MakeString(const std::string& text) {
  // The length is passed explicitly, so the text needs no terminating zero. Bytes that are not
  // valid UTF-8 yield null, which callers must test; a non-null result is theirs to release.
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                 static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
}

// The UTF-8 text of a value received from the unit; empty for null or anything but a string.
std::string TextOf(const void* value) {
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return std::string();
  CFStringRef string = static_cast<CFStringRef>(value);
  const char* text = QVLGetCStringFromCFString(string);
  // The characters are copied before the C string is handed back on the next line; the pointer
  // must not be used after that.
  std::string result = text ? text : "";
  QVLReleaseCStringFromCFString(string, text);
  return result;
}

// Gets an array property; null when the call fails, reports fewer bytes than a pointer, or
// yields no array. The caller releases what it gets.
CFArrayRef GetArray(AudioUnit unit, AudioUnitPropertyID id) {
  CFArrayRef array = nullptr;
  // The size goes in as the room available and comes out as the bytes the unit wrote, which is why
  // it is tested again after the call.
  UInt32 size = kQVLPointerPropertySize;
  const OSStatus status = AudioUnitGetProperty(unit, id, kAudioUnitScope_Global, 0, &array, &size);
  if (status != noErr || size < kQVLPointerPropertySize || !array) return nullptr;
  if (CFGetTypeID(array) != CFArrayGetTypeID()) return nullptr;
  return array;
}

// The name of an AUPreset value of a preset array; empty for a null record or name.
std::string PresetNameOf(const void* value) {
  // The array's elements are plain AUPreset records, not Core Foundation objects, so the type test
  // in TextOf may be applied to the name inside but not to the element itself.
  return value ? TextOf(static_cast<const AUPreset*>(value)->presetName) : std::string();
}

}  // namespace

// The array is sized from count rather than parameterCount because members are initialised in
// declaration order and parameterCount is declared last. A count of -3 gives an empty array and a
// parameterCount of 0. The editor pointer arrives as void*, so it must have been converted from a
// CQVLGuiEditor pointer: the cast back makes no adjustment for another base or derived type.
CQVLCocoaAUController::CQVLCocoaAUController(void* editorPointer, long count)
    : auParameters(new AudioUnitParameter[static_cast<std::size_t>(std::max(count, 0L))]()),
      editor(static_cast<CQVLGuiEditor*>(editorPointer)),
      parameterCount(std::max(count, 0L)) {}

// Listeners exist only while a unit is set. They must go before the array is freed, since removal
// reads the records and a later callback would use a dead controller.
CQVLCocoaAUController::~CQVLCocoaAUController() {
  if (unit) removeParameterListeners();
  delete[] auParameters;
}

void CQVLCocoaAUController::SetAU(AudioUnit newUnit) {
  // Must come before the records are rewritten: removal has to name the same unit and parameters
  // that were registered.
  if (unit) removeParameterListeners();
  unit = newUnit;
  // Parameter IDs are taken to equal their index, 0 to parameterCount - 1, in global scope and
  // element 0. With a null unit the records are still rewritten, so none keeps pointing at the
  // previous unit.
  for (int64_t i = 0; i < parameterCount; ++i)
    auParameters[i] = {unit, static_cast<AudioUnitParameterID>(i), kAudioUnitScope_Global, 0};
  if (!unit) return;
  addParameterListeners();
  synchronizeUIWithParameterValues();
}

void CQVLCocoaAUController::addParameterListeners() {
  if (AUListenerCreate(ParameterListenerDispatcher, this, CFRunLoopGetCurrent(),
                       kCFRunLoopDefaultMode, kParameterInterval, &paramListenerRef) != noErr)
    paramListenerRef = nullptr;
  // Without a listener the binding carries on, but changes made by the host do not reach the
  // editor by this path.
  if (paramListenerRef)
    for (int64_t i = 0; i < parameterCount; ++i)
      AUListenerAddParameter(paramListenerRef, nullptr, &auParameters[i]);
  // Subscribed to no event: it exists so that the unit's event machinery knows this view.
  if (AUEventListenerCreate(EventListenerDispatcher, this, CFRunLoopGetCurrent(),
                            kCFRunLoopDefaultMode, kEventInterval, kEventGranularity,
                            &eventListenerRef) != noErr)
    eventListenerRef = nullptr;
}

void CQVLCocoaAUController::removeParameterListeners() {
  // Each reference is tested by itself because either creation may have failed. Clearing them
  // makes a second call do nothing.
  if (paramListenerRef) {
    for (int64_t i = 0; i < parameterCount; ++i)
      AUListenerRemoveParameter(paramListenerRef, nullptr, &auParameters[i]);
    AUListenerDispose(paramListenerRef);
    paramListenerRef = nullptr;
  }
  if (eventListenerRef) {
    AUListenerDispose(eventListenerRef);
    eventListenerRef = nullptr;
  }
}

// Pulls the current values from the unit, for moments when many may have changed at once: after
// binding and after a preset has been selected.
void CQVLCocoaAUController::synchronizeUIWithParameterValues() {
  if (!unit) return;
  AudioUnitParameterValue value = 0;
  for (int64_t i = 0; i < parameterCount; ++i) {
    // A failed read leaves the previous value in place.
    AudioUnitGetParameter(unit, static_cast<AudioUnitParameterID>(i), kAudioUnitScope_Global, 0,
                          &value);
    if (editor && i <= INT_MAX) editor->UpdateView(static_cast<int>(i), value);
  }
}

void CQVLCocoaAUController::parameterListener(void* refCon, void*, const AudioUnitParameter* parameter,
                                              AudioUnitParameterValue value) {
  CQVLCocoaAUController* controller = static_cast<CQVLCocoaAUController*>(refCon);
  // The ID is unsigned and UpdateView is given an int, so larger IDs are dropped rather than
  // turned negative.
  if (!controller || !parameter || !controller->editor || parameter->mParameterID > INT_MAX) return;
  controller->editor->UpdateView(static_cast<int>(parameter->mParameterID), value);
}

void CQVLCocoaAUController::eventListener(void* refCon, void* object, const AudioUnitEvent* event,
                                          UInt64, AudioUnitParameterValue value) {
  // The argument is a union, and its parameter member is read only after the event type has been
  // checked. Value changes then share the parameter listener's path; gesture events end here.
  if (!event || event->mEventType != kAudioUnitEvent_ParameterValueChange) return;
  parameterListener(refCon, object, &event->mArgument.mParameter, value);
}

// The run loop calls these on the host's behalf: nothing may escape them.
void ParameterListenerDispatcher(void* refCon, void* object, const AudioUnitParameter* parameter,
                                 AudioUnitParameterValue value) {
  try {
    CQVLCocoaAUController::parameterListener(refCon, object, parameter, value);
  } catch (...) {
  }
}

void EventListenerDispatcher(void* refCon, void* object, const AudioUnitEvent* event,
                             UInt64 hostTime, AudioUnitParameterValue value) {
  try {
    CQVLCocoaAUController::eventListener(refCon, object, event, hostTime, value);
  } catch (...) {
  }
}

// Returns the value as the unit holds it, with no scaling to 0..1. The index chooses the source:
// with 20 parameters, 19 reads a parameter and 20 asks kQVLProperty_ParameterValue. The upper
// bound on the index exists because that request carries it in 32 bits.
double CQVLCocoaAUController::GetParamNormalized(long index) {
  if (!unit || index < 0 || index > INT32_MAX) return 0;
  if (index < GetParameterCount()) {
    AudioUnitParameterValue value = 0;
    if (AudioUnitGetParameter(unit, static_cast<AudioUnitParameterID>(index),
                              kAudioUnitScope_Global, 0, &value) != noErr)
      return 0;
    return value;
  }
  QVLParameterValueRequest request = {static_cast<int32_t>(index), 0, 0.0};
  UInt32 size = sizeof request;
  // A success that reports fewer than 16 bytes may not have reached the value at byte 8, so it
  // counts as a failure.
  if (AudioUnitGetProperty(unit, kQVLProperty_ParameterValue, kAudioUnitScope_Global, 0, &request,
                           &size) != noErr ||
      size < sizeof request)
    return 0;
  return request.value;
}

void CQVLCocoaAUController::setParamNormalized(long index, double value) {
  // NaN must be stopped here, as the clamp below cannot put it in order. A finite value such as
  // 1e300 passes and becomes FLT_MAX.
  if (!unit || !IsParameter(index) || !std::isfinite(value)) return;
  // The unit clamps to its range; this only keeps the narrowing defined.
  const Float32 narrowed = static_cast<Float32>(std::max<double>(-FLT_MAX, std::min<double>(FLT_MAX, value)));
  const AudioUnitParameter* parameter = &auParameters[index];
  AUParameterSet(paramListenerRef, this, parameter, narrowed, 0);
  AUParameterListenerNotify(paramListenerRef, this, parameter);
  // A null listener and object exclude nobody, so this controller's own listener is told as well
  // and the editor is updated with the value set.
  AUParameterListenerNotify(nullptr, nullptr, parameter);
  // Event listeners are a separate audience from parameter listeners, so the change is announced
  // to them as an event too.
  AudioUnitEvent event = {};
  event.mEventType = kAudioUnitEvent_ParameterValueChange;
  event.mArgument.mParameter = *parameter;
  AUEventListenerNotify(nullptr, nullptr, &event);
}

long CQVLCocoaAUController::GetParameterCount() { return static_cast<long>(parameterCount); }

long CQVLCocoaAUController::GetFirstParameterIndex() { return 0; }

bool CQVLCocoaAUController::GetState(std::string&) { return false; }

// Only the text overload of SendMessage carries anything to the unit; this one and the next drop
// their message.
void CQVLCocoaAUController::SendMessage(const IQVLMessage&) {}

void CQVLCocoaAUController::SendMessage(boost::shared_ptr<IQVLMessage>) {}

void CQVLCocoaAUController::Reply(std::string message) {
  if (editor) editor->ProcessMessage(message);
}

void CQVLCocoaAUController::SendMessage(const std::string& message) {
  const QVLRequest request = QVLMatchRequest(message);
  switch (request.kind) {
    case EQVLRequestKind::kGetFactoryPresets:
      // The lists are refreshed on each request. If the unit cannot deliver them, the reply is
      // built from those of the last successful fetch, or from empty ones if there was none.
      GetFactoryPresets();
      Reply(QVLWritePresetList(kQVLSetFactoryPresetsMessage, factoryNames, factoryInfos));
      return;
    case EQVLRequestKind::kGetUserPresets:
      GetUserPresets();
      Reply(QVLWritePresetList(kQVLSetUserPresetsMessage, userNames, userInfos));
      return;
    case EQVLRequestKind::kSetPresetAsSaveAs:
      SetUserPresetSaveAs(request.payload);
      return;
    case EQVLRequestKind::kSetPresetSave:
      SetUserPresetSave(request.payload);
      return;
    case EQVLRequestKind::kSetPresetDelete:
      SetUserPresetDelete(request.payload);
      return;
    case EQVLRequestKind::kSetSelectedPresetNumber:
      SelectPreset(request.payload);
      return;
    case EQVLRequestKind::kGetSelectedPresetNumber:
      ReplySelectedPreset();
      return;
    case EQVLRequestKind::kGetParameterText: {
      // The index is read from the key's length on: senders put the key first.
      const std::size_t keyLength = std::strlen(kQVLGetParameterTextMessage);
      const std::string index = message.size() > keyLength ? message.substr(keyLength) : std::string();
      std::string text;
      if (ExchangeText(kQVLProperty_ParameterText, index, text))
        Reply(QVLMakeMessage(kQVLSetParameterTextMessage, text));
      return;
    }
    case EQVLRequestKind::kOther: {
      std::string reply;
      // When the unit leaves the variable alone, or no unit is bound, the answer is the message
      // itself and goes back to the editor. Answers of zero or one byte are not passed on.
      if (ExchangeText(kQVLProperty_Message, message, reply) && reply.size() > 1)
        Reply(std::move(reply));
      return;
    }
  }
}

// The property is set with the address of a variable, which lets a set call return something: the
// unit may swap its own string into the variable. The call's status is not consulted; whatever the
// variable holds afterwards is the answer.
bool CQVLCocoaAUController::ExchangeText(AudioUnitPropertyID id, const std::string& text,
                                         std::string& answer) {
  CFStringRef request = MakeString(text);
  if (!request) return false;
  CFStringRef variable = request;
  if (unit)
    AudioUnitSetProperty(unit, id, kAudioUnitScope_Global, 0, &variable, kQVLPointerPropertySize);
  // Copies the text out before either string is released.
  answer = TextOf(variable);
  // Both the request and the unit's answer in its place belong to this side.
  if (variable != request) CFRelease(variable);
  CFRelease(request);
  return true;
}

void CQVLCocoaAUController::SetNameProperty(AudioUnitPropertyID id, const std::string& name) {
  if (!unit) return;
  CFStringRef string = MakeString(name);
  if (!string) return;
  // Here the string reference itself is the data pointer, unlike ExchangeText, which passes the
  // address of a variable holding one. The two forms are not interchangeable.
  AudioUnitSetProperty(unit, id, kAudioUnitScope_Global, 0, string, kQVLPointerPropertySize);
  CFRelease(string);
}

void CQVLCocoaAUController::SetUserPresetSave(const std::string& name) {
  SetNameProperty(kQVLProperty_SaveUserPreset, name);
}

void CQVLCocoaAUController::SetUserPresetSaveAs(const std::string& name) {
  SetNameProperty(kQVLProperty_SaveUserPresetAs, name);
}

void CQVLCocoaAUController::SetUserPresetDelete(const std::string& name) {
  SetNameProperty(kQVLProperty_DeleteUserPreset, name);
}

void CQVLCocoaAUController::SelectPreset(const std::string& numberText) {
  if (!unit) return;
  // Zeroing the whole record matters because all 32 bytes are sent, including the reserved ones.
  // Numbers run on from factory to user presets: "9" is the second user preset, as the factory
  // ones take 0 to 7.
  QVLSelectedPresetRecord record = {};
  // The protocol's number rule: a signed 32-bit decimal, 0 without one or beyond the range.
  record.number = QVLReadNumber(numberText);
  if (AudioUnitSetProperty(unit, kQVLProperty_SelectedPreset, kAudioUnitScope_Global, 0, &record,
                           sizeof record) == noErr)
    synchronizeUIWithParameterValues();
}

void CQVLCocoaAUController::ReplySelectedPreset() {
  if (!unit) return;
  QVLSelectedPresetRecord record = {};
  // Stands for no selection if the unit reports success without filling in the number.
  record.number = -1;
  UInt32 size = sizeof record;
  // Only the number is used, so an answer of four bytes is enough, even though 32 are offered.
  if (AudioUnitGetProperty(unit, kQVLProperty_SelectedPreset, kAudioUnitScope_Global, 0, &record,
                           &size) != noErr ||
      size < sizeof record.number)
    return;
  Reply(QVLMakeNumberMessage(kQVLSetSelectedPresetNumber, record.number));
}

void CQVLCocoaAUController::GetFactoryPresets() {
  if (!unit) return;
  // Fetched before the lists are cleared, so a failed call leaves the earlier names and infos
  // intact.
  CFArrayRef presets = GetArray(unit, kQVLProperty_FactoryPresets);
  if (!presets) return;
  factoryNames.clear();
  factoryInfos.clear();
  CFArrayRef infos = GetArray(unit, kQVLProperty_FactoryPresetInfos);
  if (infos) {
    for (CFIndex i = 0; i < CFArrayGetCount(infos); ++i)
      factoryInfos.push_back(TextOf(CFArrayGetValueAtIndex(infos, i)));
    CFRelease(infos);
  }
  for (CFIndex i = 0; i < CFArrayGetCount(presets); ++i) {
    factoryNames.push_back(PresetNameOf(CFArrayGetValueAtIndex(presets, i)));
    // After its release infos serves only as a flag. Without an info array each preset gets an
    // empty info, which keeps both lists the same length.
    if (!infos) factoryInfos.emplace_back();
  }
  CFRelease(presets);
}

void CQVLCocoaAUController::GetUserPresets() {
  if (!unit) return;
  CFArrayRef presets = GetArray(unit, kQVLProperty_UserPresets);
  if (!presets) return;
  CFArrayRef infos = GetArray(unit, kQVLProperty_UserPresetInfos);
  // Names and infos are replaced together or not at all: 3 presets with 2 infos, or with no info
  // array, leave both lists as they were.
  if (infos && CFArrayGetCount(infos) == CFArrayGetCount(presets)) {
    userNames.clear();
    userInfos.clear();
    for (CFIndex i = 0; i < CFArrayGetCount(presets); ++i) {
      userNames.push_back(PresetNameOf(CFArrayGetValueAtIndex(presets, i)));
      userInfos.push_back(TextOf(CFArrayGetValueAtIndex(infos, i)));
    }
  }
  if (infos) CFRelease(infos);
  CFRelease(presets);
}

// Works in two passes: a request with null data learns how many floats exist, then a second one
// copies them into a buffer that is large enough. With a capacity of 512 and 2000 floats
// available, the buffer is grown to 2000 and up to 2000 is returned.
long CQVLCocoaAUController::GetCustomFloatData(long id, float** buffer, long& capacity, long count) {
  if (!buffer || !*buffer || !unit) return 0;
  const int64_t room = std::max(capacity, 0L);
  QVLCustomFloatDataRequest request = {nullptr, id, count};
  UInt32 size = sizeof request;
  AudioUnitGetProperty(unit, kQVLProperty_GetCustomFloatData, kAudioUnitScope_Global, 0, &request,
                       &size);
  const int64_t available = request.count;
  // The limit is 4294967295 / 4 = 1073741823 floats, so a block's size in bytes still fits 32
  // bits. Checking before the buffer grows also keeps a negative count away from it.
  if (available < 0 || available > kMaxFloatCount) return 0;
  int64_t held = room;
  if (available > room) {
    if (!QVLGrowFloatBuffer(buffer, capacity, static_cast<long>(available))) return 0;
    held = available;
  }
  // The buffer pointer is read afresh because growing may have replaced it.
  request = {*buffer, id, std::min(available, held)};
  size = sizeof request;
  AudioUnitGetProperty(unit, kQVLProperty_GetCustomFloatData, kAudioUnitScope_Global, 0, &request,
                       &size);
  // The unit's answer is held between 0 and the room in the buffer, so a caller can index up to
  // the result.
  return static_cast<long>(std::max<int64_t>(0, std::min(request.count, held)));
}

// The result is 0 whether or not the block was sent, so it tells the caller nothing about success.
long CQVLCocoaAUController::SetCustomFloatData(long id, float* data, long count) {
  if (data && unit) {
    QVLCustomFloatDataRequest request = {data, id, count};
    AudioUnitSetProperty(unit, kQVLProperty_SetCustomFloatData, kAudioUnitScope_Global, 0, &request,
                         sizeof request);
  }
  return 0;
}

// Opens a gesture that ParameterEndEdit must close for the same index; hosts use the pair to treat
// the value changes in between as one edit, for instance when recording automation.
void CQVLCocoaAUController::ParameterBeginEdit(long index) {
  if (!unit || !IsParameter(index)) return;
  AudioUnitEvent event = {};
  event.mEventType = kAudioUnitEvent_BeginParameterChangeGesture;
  event.mArgument.mParameter = auParameters[index];
  AUEventListenerNotify(nullptr, this, &event);
}

void CQVLCocoaAUController::ParameterEndEdit(long index) {
  if (!unit || !IsParameter(index)) return;
  AudioUnitEvent event = {};
  event.mEventType = kAudioUnitEvent_EndParameterChangeGesture;
  event.mArgument.mParameter = auParameters[index];
  AUEventListenerNotify(nullptr, this, &event);
}

}  // namespace Quorvale
