// A processing component for the view's tests: the product engine (Audio Unit flavour) behind
// the unit calls, its eight parameters in physical units, the view's custom properties and the
// Cocoa view property. Not product code.
//
// Every call is logged. Each property can be switched to misbehave (absent, failing, answering a
// short size, null arrays, values of the wrong kind, lying counts), so the view's handling of a
// component outside the product can be checked. The host side automates parameters through the
// listener service, as a host does.
//
// Threads: the four unit calls (and Automate) may come from any thread, as from a host that
// automates on a thread of its own while the view works on the main thread; the component runs
// them one at a time, so the engine's user-interface side sees one caller at once. Render is the
// audio thread's and takes no lock. Everything else (the log, the switches, the recorded data)
// belongs to the test's main thread while no other thread calls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "auview/QVLAUCustomProperties.h"
#include "platform/audiounit/AudioUnitProperties.h"
#include "platform/audiounit/AudioUnitUtilities.h"

class CQVLFretForgePlugInDSP;

namespace Quorvale {

class QVLTestAudioUnit final : public QVLAudioUnitInstance {
 public:
  enum class EBehaviour {
    kNormal,
    kAbsent,         // kAudioUnitErr_InvalidProperty
    kFailing,        // an error after looking at the request
    kShortSize,      // a get succeeds but reports fewer bytes than the record
    kNullArray,      // an array get succeeds with a null array
    kForeignValues,  // array values that are null or of the wrong kind
    kLyingCount,     // 64013 answers one info fewer than 64008 has presets
  };

  struct Call {
    enum Kind { kGetProperty, kSetProperty, kGetParameter, kSetParameter } kind;
    UInt32 id;     // property or parameter id
    UInt32 size;   // the size the caller gave
    std::string text;  // name, message or parameter text the call carried (UTF-8)
    double value = 0;  // parameter value, preset number, float-data count
  };

  // bundlePath and viewClass are what kAudioUnitProperty_CocoaUI names.
  explicit QVLTestAudioUnit(std::string bundlePath = std::string(),
                            std::string viewClass = "QuorvaleVelvetGrind_CocoaViewFactory");
  ~QVLTestAudioUnit() override;

  OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                       void* outData, UInt32* ioDataSize) override;
  OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                       const void* inData, UInt32 inDataSize) override;
  OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                        AudioUnitParameterValue* outValue) override;
  OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                        AudioUnitParameterValue value, UInt32 bufferOffsetInFrames) override;

  void SetBehaviour(AudioUnitPropertyID id, EBehaviour behaviour) { behaviours[id] = behaviour; }

  // Audio thread: one block of two channels through the engine.
  void Render(float** inputs, float** outputs, long frames);

  // The host automates a parameter: set through the listener service, every listener told.
  void Automate(AudioUnitParameterID id, float physical);
  AudioUnitParameter Parameter(AudioUnitParameterID id) {
    return AudioUnitParameter{this, id, kAudioUnitScope_Global, 0};
  }
  float Value(AudioUnitParameterID id);

  std::size_t Count(Call::Kind kind, UInt32 id) const;
  const Call* Last(Call::Kind kind, UInt32 id) const;
  void ClearLog() { log.clear(); }

  std::vector<Call> log;
  CQVLFretForgePlugInDSP* engine;
  // 71000: what indices beyond the parameters answer.
  std::map<int32_t, double> extraValues;
  // 71001: the blocks of float data by id; the first call's answer and the second call's
  // reported count may be forced.
  std::map<int64_t, std::vector<float>> floatData;
  std::optional<int64_t> offeredCount;
  std::optional<int64_t> reportedCount;
  // 64011: the reply to a message (the engine's by default); empty leaves the text in place.
  std::function<std::string(const std::string&)> messageHandler;
  // 71002: the last block received.
  std::vector<float> receivedFloats;
  int64_t receivedFloatId = -1;

 private:
  EBehaviour Behaviour(AudioUnitPropertyID id) const;
  void RebuildPresetRecords();
  void NotifyAllParameters();
  OSStatus GetPresetArray(AudioUnitPropertyID id, void* outData, UInt32* ioDataSize);
  OSStatus GetInfoArray(AudioUnitPropertyID id, void* outData, UInt32* ioDataSize);
  OSStatus SetPresetName(AudioUnitPropertyID id, const void* inData, UInt32 inDataSize);

  // Held through each unit call; recursive, as a call may notify and the listener service then
  // reads the parameter back.
  std::recursive_mutex callMutex;
  std::string bundlePath;
  std::string viewClass;
  std::map<AudioUnitPropertyID, EBehaviour> behaviours;
  // The AUPreset records the arrays point to; rebuilt (and the old ones freed) at each change of
  // the preset lists, so an array held past that is caught by the address sanitizer.
  std::vector<AUPreset>* factoryPresets = nullptr;
  std::vector<AUPreset>* userPresets = nullptr;
  std::vector<CFStringRef> ownedNames;
  AUPreset foreignRecords[2] = {};
  CFTypeRef foreignObject = nullptr;  // an object that is no string
};

}  // namespace Quorvale
