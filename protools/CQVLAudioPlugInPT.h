// The maker's Pro Tools process base: owns the engine pointer, the meters, MIDI registration and
// transport, the host window and custom UI, the changed-index arrays and the echo filter through
// which the host's echo of a value the plug-in wrote is recognised (CQVLEchoFilter).
//
// Threads:
// - Audio thread: ProcessReplacing, CheckTempo (and the leaf classes' RenderAudio). They take no
//   lock and allocate nothing, except Init(true) on a block longer than any before.
// - Serialised library entry points (the group's critical section): construction and
//   destruction, EffectInit, controls, chunks, meters, views, idle, MIDI, ProcessAudio.
// - User-interface thread: the editor path (SetPlugInParameter, program, touch and release).
// Values that cross to the audio thread are atomics: the meters, the pending graphic updates,
// the engine's parameters and flags.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/carbon/Carbon.h"
#include "platform/digidesign/CEffectMIDI.h"
#include "platform/digidesign/CProcess.h"
#include "protools/CQVLEchoFilter.h"
#include "protools/IEffectProcess.h"

class CQVLEffectGroup;
class CQVLEffectView;
class CQVLFretForgePlugInDSP;
class IEffectCustomUI;

constexpr int kQVLMaxMeters = 48;

class CQVLAudioPlugInPT : public virtual CEffectProcess,
                          private IEffectProcess,
                          protected CQVLEchoFilter {
 public:
  explicit CQVLAudioPlugInPT(long);
  ~CQVLAudioPlugInPT() override;

  // Virtual operations, in this order.
  long SetControlValue(long index, long value) override = 0;
  long GetControlValue(long index, long* value) override;
  long GetControlDefaultValue(long index, long* value) override;
  void setEditor(void* customUI) override;
  long ProcessTouchControl(long index) override;
  long ProcessReleaseControl(long index) override;
  long ProcessDoIdle() override;
  void* ProcessGetModuleHandle() override;
  long ProcessUseResourceFile() override;
  void ProcessRestoreResourceFile(short resourceFile) override;
  void EffectInit() override = 0;
  virtual void UpdateMeters();
  virtual long MIDILogIn();
  virtual long MIDILogOut();
  long ReleaseMIDI() override;
  long SetChunk(unsigned long chunkID, SFicPlugInChunk* chunk) override;
  // The custom UI for the host window; none in this base.
  virtual IEffectCustomUI* CreateQVLGUI(void* process);
  virtual void checkChangesInDSP();
  void SetViewPort(OpaqueGrafPtr* port) override;
  void GetViewRect(Rect* rect) override;
  void DoTokenIdle() override;
  long DoSetCursor(EventRecord* event) override;
  virtual void SetPlugInParameter(long index, float value) = 0;
  virtual float GetPlugInParameter(long index);
  long UpdateControlGraphic(long index, long value) override;
  CPlugInView* CreateCPlugInView() override;
  long SetControlHighliteInfo(long index, short isHighlighted, short color) override = 0;
  long ChooseControl(Point point, long* index) override;
  long UpdateControlValueInAlgorithm(long index) override = 0;
  void GetMetersFromDSPorRTAS(long* meterValues, bool* clipped) override;
  virtual void SetPlugInProgram(long program) = 0;
  virtual void PresetLoaded() = 0;
  virtual void CheckTempo();
  virtual void ProcessReplacing(float** inputs, float** outputs, float* meterIn, float* meterOut,
                                long sampleCount);

  // The last meter value of a channel (0 or 1) of the inputs or outputs; 0 otherwise.
  float GetGUIMeterValue(bool input, long channel);
  // The host tempo; without one, the last delivered, else 120.
  double GetHostTempo();
  float GetTempoSynchronization();
  // Physical values of the current algorithm's parameters in key order.
  std::vector<float> GetAlgParameterValues();
  // Lists an index whose next host update is an echo whatever its value (nothing when listed).
  using CQVLEchoFilter::addBlockedParameter;
  // The untyped process pointer handed to the custom UI and the editor side.
  void* ProcessPointer() { return static_cast<void*>(static_cast<CQVLAudioPlugInPT*>(this)); }

  CQVLFretForgePlugInDSP* dsp = nullptr;
  // Written by the audio thread, pulled by the host's meter calls: plain floats would race.
  std::atomic<float> blockMeters[kQVLMaxMeters];
  std::atomic<float> peakHolds[kQVLMaxMeters];
  long midiMaxClientLevel = 7;
  bool midiLoggedIn = false;
  long midiNodeId = 0;
  // Whether midiNodeId is reserved in the group by this process: released once, by its holder.
  bool midiNodeIdReserved = false;
  CEffectMIDIWorld midiWorld;
  CEffectMIDITransport* transport = nullptr;
  double sampleRate;
  OpaqueGrafPtr* windowPort = nullptr;
  IEffectCustomUI* customUI = nullptr;
  Rect viewRect{0, 0, 0, 0};
  CQVLEffectView* plugInView = nullptr;  // owned by the library
  void* moduleHandle = nullptr;
  // The engine's meter arrays for each block, written on the audio thread only. The product
  // engine leaves them as they are (0), so its meters never move and never clip.
  float meterIn[2] = {0.0f, 0.0f};
  float meterOut[2] = {0.0f, 0.0f};
  long* processingChanged = nullptr;
  long processingChangedCount = 0;
  long processingChangedCapacity = 0;
  long* setParameterChanged = nullptr;
  long setParameterChangedCount = 0;
  long setParameterChangedCapacity = 0;
  long lastRefusedIndex = -1;
  using CQVLEchoFilter::echoList;
  using CQVLEchoFilter::echoCursor;
  // Engine indices (below 64) whose graphics the audio thread asks to update; the custom UI is
  // told on the user-interface thread, in DoTokenIdle.
  std::atomic<uint64_t> pendingGraphicUpdates{0};
  std::atomic<double> lastHostTempo{0.0};

 protected:
  // Remembers the value written to the host for index (one entry per index).
  using CQVLEchoFilter::EchoAdd;
  // Index of an echo entry, or echoList.size().
  using CQVLEchoFilter::FindEcho;
  // Consumes index's entry; true when the host's value is the echo of the plug-in's write.
  using CQVLEchoFilter::TakeEcho;
  // A control the library knows: 1..GetNumControls().
  bool IsHostControl(long index) const;
  CQVLEffectGroup* FindEffectGroup() const;
  // Engine arrays for the changed indices (zeroed, the engine's capacities).
  void AllocateChangeArrays(long setCapacity, long processingCapacity);
};

// Runs one block through the process's engine (its virtual ProcessReplacing).
void FretForgeProcessReplacing(CQVLAudioPlugInPT* process, float** inputs, float** outputs,
                               float* meterIn, float* meterOut, long sampleCount);
