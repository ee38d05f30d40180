/*
 * Answers Audio Unit property and parameter calls from a real engine, or with deliberately bad
 * answers when a test asks for them. Each of the four unit calls takes the lock and logs itself
 * first, then applies the behaviour set for the property, checks scope and element, and only then
 * looks at the data. Preset lists go out as arrays that point into records kept here, so a change
 * to the lists must be followed by a rebuild of those records. Objects handed out by a get are
 * created for that one call and pass to the caller.
 */
#include "tests/auview/support/QVLTestAudioUnit.h"

#include <algorithm>
#include <cstring>

#include "editor/QVLEditorMessages.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "engine/QVLPresetActions.h"
#include "params/QVLUtilities.h"
#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFURL.h"

namespace Quorvale {

namespace {

// Ids 0 to 7 are accepted; 8 is the first to be refused as an invalid parameter.
constexpr long kParameterCount = 8;

// The text is copied before the C string is given back, since the pointer may not be used after
// the release. A null string gives an empty one, so callers need no check of their own.
std::string TextOf(CFStringRef string) {
  if (!string) return std::string();
  const char* text = QVLGetCStringFromCFString(string);
  std::string result = text ? text : "";
  QVLReleaseCStringFromCFString(string, text);
  return result;
}

// Returns a new string that the caller must release. The length is passed along, so the text needs
// no terminating zero.
CFStringRef MakeString(const std::string& text) {
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                 static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
}

}  // namespace

// The engine must exist before the preset actions run on it, and the records are built last so
// that they match the lists as the actions leave them.
QVLTestAudioUnit::QVLTestAudioUnit(std::string bundle, std::string viewClassName)
    : engine(new CQVLFretForgePlugInDSP(false, false)),
      bundlePath(std::move(bundle)),
      viewClass(std::move(viewClassName)) {
  // The engine has built its lists and loaded the stored user presets; building them again would
  // load every stored preset a second time.
  CQVLPresetActions(*engine, QVLIsValidPresetName).DropRefusedUserPresets();
  // An empty array serves as a genuine object of the wrong type: retaining and releasing it work,
  // but a type check finds that it is no string.
  foreignObject = CFArrayCreate(kCFAllocatorDefault, nullptr, 0, nullptr);
  // Two bad records for the foreign-values behaviour: one has no name, the other a name that is
  // really an array. They borrow the object, which therefore lives as long as the unit.
  foreignRecords[0] = {0, nullptr};
  foreignRecords[1] = {1, static_cast<CFStringRef>(static_cast<const void*>(foreignObject))};
  RebuildPresetRecords();
}

// The records borrow their names from ownedNames and own nothing themselves, so the names need one
// release each here. The preset arrays hold bare pointers to the records, so an array still held
// by a caller must not be read after this.
QVLTestAudioUnit::~QVLTestAudioUnit() {
  delete factoryPresets;
  delete userPresets;
  for (CFStringRef name : ownedNames) CFRelease(name);
  CFRelease(foreignObject);
  delete engine;
}

// A property that was never switched counts as normal. The lookup uses find because indexing the
// map would add an entry, which a const method can't do.
QVLTestAudioUnit::EBehaviour QVLTestAudioUnit::Behaviour(AudioUnitPropertyID id) const {
  auto found = behaviours.find(id);
  return found == behaviours.end() ? EBehaviour::kNormal : found->second;
}

// Frees the old records and names, then builds new ones from the engine's current lists. Arrays
// handed out earlier keep pointing at the freed records, so a caller has to fetch them again after
// a preset change.
void QVLTestAudioUnit::RebuildPresetRecords() {
  delete factoryPresets;
  delete userPresets;
  for (CFStringRef name : ownedNames) CFRelease(name);
  ownedNames.clear();
  factoryPresets = new std::vector<AUPreset>;
  userPresets = new std::vector<AUPreset>;
  // Numbering runs on from the factory presets into the user presets: with 3 factory presets they
  // get 0 to 2, and the first user preset gets 3. This matches the single range that selecting a
  // preset accepts.
  SInt32 number = 0;
  for (const std::string& name : engine->factoryPresetNames) {
    // The name goes into ownedNames first, and the record then borrows it from there. That list is
    // what the destructor and the next rebuild release.
    ownedNames.push_back(MakeString(name));
    factoryPresets->push_back({number++, ownedNames.back()});
  }
  for (const std::string& name : engine->userPresetNames) {
    ownedNames.push_back(MakeString(name));
    userPresets->push_back({number++, ownedNames.back()});
  }
}

// Tells listeners about all eight parameters, because choosing a preset may change several values
// at once without a SetParameter call for each. Null for the sending listener means that none is
// left out.
void QVLTestAudioUnit::NotifyAllParameters() {
  for (AudioUnitParameterID id = 0; id < kParameterCount; ++id) {
    AudioUnitParameter parameter = Parameter(id);
    AUParameterListenerNotify(nullptr, nullptr, &parameter);
  }
}

void QVLTestAudioUnit::Automate(AudioUnitParameterID id, float physical) {
  AudioUnitParameter parameter = Parameter(id);
  // Goes through the listener service rather than straight to the engine, so the change arrives as
  // a logged SetParameter call as well as a notification. The value is passed on unscaled, with no
  // frame offset.
  AUParameterSet(nullptr, this, &parameter, physical, 0);
}

// Reads the engine directly, without lock or log entry, so a test can check a value without
// disturbing the call counts.
float QVLTestAudioUnit::Value(AudioUnitParameterID id) {
  return engine->GetAUParameter(static_cast<long>(id));
}

// Kind and id must both match, since property ids and parameter ids share the one field.
std::size_t QVLTestAudioUnit::Count(Call::Kind kind, UInt32 id) const {
  return static_cast<std::size_t>(std::count_if(
      log.begin(), log.end(), [&](const Call& call) { return call.kind == kind && call.id == id; }));
}

// Searches from the newest entry back. The pointer leads into the log vector, so it is good only
// until another call is logged or the log is cleared; null means there was no such call.
const QVLTestAudioUnit::Call* QVLTestAudioUnit::Last(Call::Kind kind, UInt32 id) const {
  for (auto it = log.rbegin(); it != log.rend(); ++it)
    if (it->kind == kind && it->id == id) return &*it;
  return nullptr;
}

// The engine reports changed parameters through the list and count, which are dropped here:
// rendering logs nothing and notifies nobody.
void QVLTestAudioUnit::Render(float** inputs, float** outputs, long frames) {
  long changed[16];
  long count = 0;
  engine->ProcessReplacing(inputs, outputs, frames, changed, count);
}

OSStatus QVLTestAudioUnit::GetParameter(AudioUnitParameterID id, AudioUnitScope scope,
                                        AudioUnitElement element, AudioUnitParameterValue* outValue) {
  std::lock_guard<std::recursive_mutex> lock(callMutex);
  // Logged before the checks, so refused calls are counted too.
  log.push_back({Call::kGetParameter, id, 0, std::string(), 0});
  if (scope != kAudioUnitScope_Global || element != 0) return kAudioUnitErr_InvalidScope;
  if (id >= kParameterCount) return kAudioUnitErr_InvalidParameter;
  *outValue = Value(id);
  return noErr;
}

OSStatus QVLTestAudioUnit::SetParameter(AudioUnitParameterID id, AudioUnitScope scope,
                                        AudioUnitElement element, AudioUnitParameterValue value,
                                        UInt32) {
  std::lock_guard<std::recursive_mutex> lock(callMutex);
  // The value is logged as the caller gave it, before the engine sees it.
  log.push_back({Call::kSetParameter, id, 0, std::string(), value});
  if (scope != kAudioUnitScope_Global || element != 0) return kAudioUnitErr_InvalidScope;
  if (id >= kParameterCount) return kAudioUnitErr_InvalidParameter;
  // The engine needs somewhere to report the parameters it changed. The result isn't used, as
  // telling listeners is left to the one who made the call.
  long list[16], count = 0;
  engine->SetAUParameter(static_cast<long>(id), value, list, count);
  return noErr;
}

// Builds a new array for the caller, or a bad one if the property is switched to misbehave. The
// size check has been made by GetProperty, so there is room for a pointer.
OSStatus QVLTestAudioUnit::GetPresetArray(AudioUnitPropertyID id, void* outData,
                                          UInt32* ioDataSize) {
  const EBehaviour behaviour = Behaviour(id);
  CFArrayRef array = nullptr;
  if (behaviour != EBehaviour::kNullArray) {
    std::vector<const void*> values;
    if (behaviour == EBehaviour::kForeignValues) {
      // Three kinds of bad element: a null pointer, a record with a null name, and a record whose
      // name isn't a string.
      values = {nullptr, &foreignRecords[0], &foreignRecords[1]};
    } else {
      // Taken by reference, because the array must point at the lasting records; pointers into a
      // local copy would dangle on return.
      std::vector<AUPreset>& records = id == kQVLProperty_FactoryPresets ? *factoryPresets : *userPresets;
      for (AUPreset& record : records) values.push_back(&record);
    }
    // Null callbacks make the array store bare pointers. The elements are plain structs, not
    // objects, so they can't be retained or released.
    array = CFArrayCreate(kCFAllocatorDefault, values.data(), static_cast<CFIndex>(values.size()),
                          nullptr);
  }
  std::memcpy(outData, &array, sizeof array);
  if (behaviour == EBehaviour::kShortSize) {
    // The caller must treat the answer as failed and never touch the array: it goes now.
    CFRelease(array);
    *ioDataSize = 4;
    return noErr;
  }
  *ioDataSize = kQVLPointerPropertySize;
  return noErr;
}

// Differs from the preset array in ownership: the elements are strings made for this call and kept
// alive by the array itself, so this array outlasts a preset rebuild.
OSStatus QVLTestAudioUnit::GetInfoArray(AudioUnitPropertyID id, void* outData, UInt32* ioDataSize) {
  const EBehaviour behaviour = Behaviour(id);
  CFArrayRef array = nullptr;
  if (behaviour != EBehaviour::kNullArray) {
    std::vector<const void*> values;
    const std::vector<std::string>& infos =
        id == kQVLProperty_FactoryPresetInfos ? engine->factoryPresetAlgorithms : engine->userPresetAlgorithms;
    std::vector<CFStringRef> made;
    if (behaviour == EBehaviour::kForeignValues) {
      values = {nullptr, foreignObject};
    } else {
      for (const std::string& info : infos) made.push_back(MakeString(info + " preset"));
      for (CFStringRef info : made) values.push_back(info);
      // With 4 presets the caller gets 3 infos. An empty list stays empty. The string taken out is
      // still in made and is released below with the others.
      if (behaviour == EBehaviour::kLyingCount && !values.empty()) values.pop_back();
    }
    // These callbacks retain each string, so the releases that follow leave the array as the
    // holder of the strings.
    array = CFArrayCreate(kCFAllocatorDefault, values.data(), static_cast<CFIndex>(values.size()),
                          &kCFTypeArrayCallBacks);
    for (CFStringRef info : made) CFRelease(info);
  }
  std::memcpy(outData, &array, sizeof array);
  if (behaviour == EBehaviour::kShortSize) {
    CFRelease(array);
    *ioDataSize = 4;
    return noErr;
  }
  *ioDataSize = kQVLPointerPropertySize;
  return noErr;
}

OSStatus QVLTestAudioUnit::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                       AudioUnitElement element, void* outData, UInt32* ioDataSize) {
  std::lock_guard<std::recursive_mutex> lock(callMutex);
  // Records the size on entry, since a successful get overwrites it.
  log.push_back({Call::kGetProperty, id, *ioDataSize, std::string(), 0});
  const EBehaviour behaviour = Behaviour(id);
  // An absent property is refused before the scope is looked at, a failing one after it. A wrong
  // scope on a failing property therefore answers with the scope error.
  if (behaviour == EBehaviour::kAbsent) return kAudioUnitErr_InvalidProperty;
  if (scope != kAudioUnitScope_Global || element != 0) return kAudioUnitErr_InvalidScope;
  if (behaviour == EBehaviour::kFailing) return kAudioUnitErr_CannotDoInCurrentContext;
  if (!outData) return kAudioUnitErr_InvalidPropertyValue;
  switch (id) {
    case kAudioUnitProperty_CocoaUI: {
      // Gets accept a buffer larger than needed and report the size really written; sets, by
      // contrast, demand the exact size.
      if (*ioDataSize < sizeof(AudioUnitCocoaViewInfo)) return kAudioUnitErr_InvalidPropertyValue;
      AudioUnitCocoaViewInfo info;
      CFStringRef path = MakeString(bundlePath);
      info.mCocoaAUViewBundleLocation =
          CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, true);
      CFRelease(path);
      // The caller receives both the URL and this class name and has to release both. One class is
      // named, so the plain struct size is the full answer.
      info.mCocoaAUViewClass[0] = MakeString(viewClass);
      std::memcpy(outData, &info, sizeof info);
      *ioDataSize = sizeof info;
      return noErr;
    }
    case kQVLProperty_UserPresets:
    case kQVLProperty_FactoryPresets:
      if (*ioDataSize < kQVLPointerPropertySize) return kAudioUnitErr_InvalidPropertyValue;
      return GetPresetArray(id, outData, ioDataSize);
    case kQVLProperty_FactoryPresetInfos:
    case kQVLProperty_UserPresetInfos:
      if (*ioDataSize < kQVLPointerPropertySize) return kAudioUnitErr_InvalidPropertyValue;
      return GetInfoArray(id, outData, ioDataSize);
    case kQVLProperty_SelectedPreset: {
      if (*ioDataSize < sizeof(QVLSelectedPresetRecord)) return kAudioUnitErr_InvalidPropertyValue;
      QVLSelectedPresetRecord record = {};
      record.number = static_cast<int32_t>(engine->GetPlugInProgram());
      std::memcpy(outData, &record, sizeof record);
      *ioDataSize = behaviour == EBehaviour::kShortSize ? 3 : sizeof record;
      return noErr;
    }
    // The caller's buffer works both ways: it brings the index in and takes the value back. An
    // index with no entry in extraValues is an error.
    case kQVLProperty_ParameterValue: {
      if (*ioDataSize < sizeof(QVLParameterValueRequest)) return kAudioUnitErr_InvalidPropertyValue;
      QVLParameterValueRequest request;
      std::memcpy(&request, outData, sizeof request);
      log.back().value = request.index;
      auto found = extraValues.find(request.index);
      if (found == extraValues.end()) return kAudioUnitErr_InvalidPropertyValue;
      request.value = found->second;
      std::memcpy(outData, &request, sizeof request);
      *ioDataSize = sizeof request;
      return noErr;
    }
    // Works in two steps: a request without a data pointer asks how many floats there are, and a
    // second one with a pointer fetches them.
    case kQVLProperty_GetCustomFloatData: {
      if (*ioDataSize < sizeof(QVLCustomFloatDataRequest)) return kAudioUnitErr_InvalidPropertyValue;
      QVLCustomFloatDataRequest request;
      std::memcpy(&request, outData, sizeof request);
      log.back().value = static_cast<double>(request.count);
      // An id not seen before gets an empty block here, so it answers a count of 0 rather than an
      // error.
      const std::vector<float>& block = floatData[request.id];
      const int64_t available = static_cast<int64_t>(block.size());
      if (!request.data) {
        request.count = offeredCount ? *offeredCount : available;
      } else {
        // Limits the copy at both ends. For a block of 5 floats, a count of 3 copies 3, a count of
        // 8 copies 5 and a count of -2 copies none. A forced reportedCount changes the number told
        // to the caller, not the number copied.
        const int64_t copied = std::max<int64_t>(0, std::min(request.count, available));
        std::copy(block.begin(), block.begin() + copied, request.data);
        request.count = reportedCount ? *reportedCount : copied;
      }
      std::memcpy(outData, &request, sizeof request);
      *ioDataSize = sizeof request;
      return noErr;
    }
    default:
      return kAudioUnitErr_InvalidProperty;
  }
}

OSStatus QVLTestAudioUnit::SetPresetName(AudioUnitPropertyID id, const void* inData, UInt32 inDataSize) {
  if (inDataSize != kQVLPointerPropertySize || !inData) return kAudioUnitErr_InvalidPropertyValue;
  // The data pointer is taken as the string reference itself, whereas the text and message
  // properties below pass the address of a variable holding one.
  const std::string name = TextOf(static_cast<CFStringRef>(inData));
  log.back().text = name;
  CQVLPresetActions actions(*engine, QVLIsValidPresetName);
  if (id == kQVLProperty_DeleteUserPreset)
    actions.Delete(name);
  else if (id == kQVLProperty_SaveUserPreset)
    actions.Save(name);
  else
    actions.SaveAs(name);
  // Must come after the action, which may have changed the engine's user list. The call answers
  // noErr whatever the action did.
  RebuildPresetRecords();
  return noErr;
}

OSStatus QVLTestAudioUnit::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                       AudioUnitElement element, const void* inData,
                                       UInt32 inDataSize) {
  std::lock_guard<std::recursive_mutex> lock(callMutex);
  log.push_back({Call::kSetProperty, id, inDataSize, std::string(), 0});
  const EBehaviour behaviour = Behaviour(id);
  // Absent and failing are the two behaviours that matter to a set; the others leave it working
  // normally.
  if (behaviour == EBehaviour::kAbsent) return kAudioUnitErr_InvalidProperty;
  if (scope != kAudioUnitScope_Global || element != 0) return kAudioUnitErr_InvalidScope;
  if (behaviour == EBehaviour::kFailing) return kAudioUnitErr_CannotDoInCurrentContext;
  switch (id) {
    case kQVLProperty_SaveUserPreset:
    case kQVLProperty_SaveUserPresetAs:
    case kQVLProperty_DeleteUserPreset:
      return SetPresetName(id, inData, inDataSize);
    case kQVLProperty_ParameterText:
    case kQVLProperty_Message: {
      if (inDataSize != kQVLPointerPropertySize || !inData) return kAudioUnitErr_InvalidPropertyValue;
      // The reply travels back through the caller's variable, which is why the const is cast away
      // although this is a set.
      CFStringRef* variable = static_cast<CFStringRef*>(const_cast<void*>(inData));
      const std::string text = TextOf(*variable);
      log.back().text = text;
      std::string reply;
      if (id == kQVLProperty_ParameterText) {
        char* end = nullptr;
        // The text begins with the parameter index in decimal: "3" gives 3, and text without a
        // leading number gives 0.
        const long index = std::strtol(text.c_str(), &end, 10);
        reply = engine->GetParameterString(index, true, true);
      } else {
        // Runs with the call lock held. A handler may call the unit again on the same thread, but
        // calls from other threads wait until it returns.
        reply = messageHandler ? messageHandler(text) : engine->ProcessMessage(text);
      }
      // The view owns the string it put here and the one put in its place.
      if (!reply.empty()) *variable = MakeString(reply);
      return noErr;
    }
    case kQVLProperty_SelectedPreset: {
      if (inDataSize != sizeof(QVLSelectedPresetRecord) || !inData) return kAudioUnitErr_InvalidPropertyValue;
      QVLSelectedPresetRecord record;
      std::memcpy(&record, inData, sizeof record);
      log.back().value = record.number;
      // The range covers factory and user presets together, so with a presetCount of 10 the valid
      // numbers are 0 to 9.
      if (record.number < 0 || record.number >= engine->presetCount) return kAudioUnitErr_InvalidPropertyValue;
      CQVLPresetActions(*engine, QVLIsValidPresetName).Select(record.number);
      // Comes after the selection, so listeners that read a parameter back find the new preset's
      // value.
      NotifyAllParameters();
      return noErr;
    }
    case kQVLProperty_SetCustomFloatData: {
      if (inDataSize != sizeof(QVLCustomFloatDataRequest) || !inData) return kAudioUnitErr_InvalidPropertyValue;
      QVLCustomFloatDataRequest request;
      std::memcpy(&request, inData, sizeof request);
      log.back().value = static_cast<double>(request.count);
      // A count of 0 with a valid pointer is accepted and leaves an empty block. A refused request
      // keeps the id and floats received before.
      if (!request.data || request.count < 0) return kAudioUnitErr_InvalidPropertyValue;
      receivedFloatId = request.id;
      receivedFloats.assign(request.data, request.data + request.count);
      return noErr;
    }
    default:
      return kAudioUnitErr_InvalidProperty;
  }
}

}  // namespace Quorvale
