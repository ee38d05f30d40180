// What the bundle offers its host: the interface NewMachOPlugIn returns, one object per
// instance, and the callbacks the host hands in. Plain abstract classes with fixed-width types,
// so a host that links none of the plug-in's code can drive the bundle.
// Threads: every call takes the group's critical section, except RenderAudio (the real-time
// callback) and the host's configuration setters (atomics).
#pragma once

#include <cstdint>

#include "platform/carbon/Carbon.h"

class IQVLDigiInstance;

struct QVLDigiGroupInfo {
  char manufacturerName[64];
  uint32_t manufacturerID;
  char plugInName[64];
  int32_t version;
  int32_t numGestalts;
  int32_t gestalts[16];
  int32_t numTypes;
};

struct QVLDigiTypeInfo {
  uint32_t typeID;
  uint32_t productID;
  int32_t category;
  int32_t sampleRateSupport;
  int32_t numGestalts;
  int32_t gestalts[16];
  int32_t plugInType;  // 0 real time, 1 AudioSuite
  int32_t inputStem;   // real time: stem formats (0 mono, 1 stereo) and the third argument
  int32_t outputStem;
  int32_t stemReserved;
  int32_t numInputs;  // the channels of the type (AudioSuite: the generic counts)
  int32_t numOutputs;
  int32_t hasCreator;
  char name[64];
};

struct QVLDigiControlInfo {
  uint32_t id;
  char name[64];
  double minimum;
  double maximum;
  double step;
  double defaultNumber;
  int32_t defaultValue;  // the default as a control value
  int32_t automatable;
};

// One AudioSuite port as the host hands it; a null pointer is an unconnected port.
struct QVLDigiPort {
  float* buffer;
  int32_t sampleCount;
};

enum : int32_t { kQVLDigiFaultAddView2Throws = 1 };

class IQVLDigiHostCallbacks {
 public:
  // The plug-in handed a control value to the host (the library's SetControlValue), `previous`
  // being the value before. Called on the thread the plug-in wrote from, section held.
  virtual void ControlWritten(IQVLDigiInstance* instance, int32_t index, int32_t previous,
                              int32_t value) = 0;
  // Touch (touching 1) and release (0) of a control by the plug-in.
  virtual void ControlTouched(IQVLDigiInstance* instance, int32_t index, int32_t touching) = 0;

 protected:
  ~IQVLDigiHostCallbacks() = default;
};

class IQVLDigiInstance {
 public:
  // The library's process object (a CEffectProcess*), for hosts in the same process as the code.
  virtual void* GetProcessObject() = 0;
  virtual int32_t GetTypeIndex() = 0;
  virtual int32_t GetNumInputs() = 0;
  virtual int32_t GetNumOutputs() = 0;

  // Real time, outside the section. An exception leaves silence in the outputs and an error.
  virtual int32_t RenderAudio(float** inputs, float** outputs, int32_t sampleCount) = 0;
  // AudioSuite: one ProcessAudio call with these ports (kMaxASConnections each way).
  virtual int32_t ProcessAudioSuite(QVLDigiPort* const* inputs, QVLDigiPort* const* outputs,
                                    int32_t* processed) = 0;
  virtual int64_t GetAudioSuiteRunningCount() = 0;
  virtual void SetPreviewState(int32_t state) = 0;

  virtual int32_t GetNumControls() = 0;
  virtual int32_t GetControlInfo(int32_t index, QVLDigiControlInfo* info) = 0;
  virtual int32_t GetControlValue(int32_t index, int32_t* value) = 0;
  // A change made by the host (automation, the host's own control).
  virtual int32_t SetControlValueFromHost(int32_t index, int32_t value) = 0;
  // Conversions of the control's own linear mapping (normalised 0..1 over its range).
  virtual int32_t NormalisedToControlValue(int32_t index, double normalised, int32_t* value) = 0;
  virtual int32_t ControlValueToNormalised(int32_t index, int32_t value, double* normalised) = 0;
  virtual int32_t GetTouchCount(int32_t index) = 0;

  // Meter values and clip flags of up to `capacity` channels; *count gets the number written.
  virtual int32_t GetMeters(int32_t* values, bool* clipped, int32_t capacity, int32_t* count) = 0;
  virtual int32_t GetClipped() = 0;
  virtual void ClearClipped() = 0;

  virtual int32_t GetChunkSize(uint32_t chunkID, int32_t* size) = 0;
  virtual int32_t GetChunk(uint32_t chunkID, void* bytes, int32_t capacity) = 0;
  // Any bytes of any length; the library validates them.
  virtual int32_t SetChunk(uint32_t chunkID, const void* bytes, int32_t length) = 0;

  virtual int32_t ReleaseMIDI() = 0;

  virtual int32_t GetViewRect(Rect* rect) = 0;
  // The library keeps the view (deleted before the instance); *view gets it, or null.
  virtual int32_t CreatePlugInView(void** view) = 0;
  virtual int32_t SetViewPort(OpaqueGrafPtr* port) = 0;
  virtual int32_t DoTokenIdle() = 0;
  virtual int32_t ChooseControl(Point point, int32_t* index) = 0;
  virtual int32_t DoSetCursor(EventRecord* event) = 0;
  // The window needs repainting in rect (content coordinates): the library asks the custom
  // views inside the plug-in's views to draw their contents.
  virtual int32_t DrawContents(const Rect* rect) = 0;
  // A click the library hands to the custom views (their MouseCommand).
  virtual int32_t MouseCommand(EventRecord* event) = 0;

 protected:
  ~IQVLDigiInstance() = default;
};

class IQVLDigiPlugIn {
 public:
  virtual int32_t GetGroupInfo(QVLDigiGroupInfo* info) = 0;
  virtual int32_t GetTypeInfo(int32_t index, QVLDigiTypeInfo* info) = 0;
  virtual int32_t IsViewRegistered(const char* name) = 0;
  // Creator of the type, then EffectInit. Errors leave nothing behind.
  virtual int32_t CreateInstance(int32_t typeIndex, int32_t sampleRate,
                                 IQVLDigiInstance** instance) = 0;
  // Views first, then the process.
  virtual int32_t DestroyInstance(IQVLDigiInstance* instance) = 0;

  // Highest MIDI client level the host accepts (0: no MIDI).
  virtual void SetMIDIAcceptedLevel(int32_t level) = 0;
  virtual void SetMIDIFreeClientFails(int32_t fails) = 0;
  virtual void SetHostTempo(double tempo) = 0;
  virtual void SetFault(int32_t fault, int32_t on) = 0;
  virtual void GetResourceFileCalls(int32_t* use, int32_t* restore) = 0;

  // Deletes every instance, then the group, then this object.
  virtual void Unload() = 0;

 protected:
  ~IQVLDigiPlugIn() = default;
};

enum : int32_t { kQVLDigiAlreadyLoaded = -100, kQVLDigiEntryFailed = -101 };

// The bundle entry: creates and initialises the group. 0 and *plugIn set on success.
using QVLNewMachOPlugInProc = int32_t (*)(IQVLDigiHostCallbacks* host, IQVLDigiPlugIn** plugIn);
extern "C" int32_t NewMachOPlugIn(IQVLDigiHostCallbacks* host, IQVLDigiPlugIn** plugIn);
