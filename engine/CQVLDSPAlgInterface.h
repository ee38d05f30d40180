// Base class of every processing algorithm of the sound engine. It owns the algorithm's
// parameters and presets (maps ordered by key), holds sample rate, block size, tempo and the
// bypass flag, and the two hand-off flags through which the user-interface side tells the audio
// side that parameter values (paramsChanged, inherited from CQVLParamOwner so that every
// parameter write raises it) or the processing set-up (setupChanged) have changed. Everything
// that is not signal processing lives here; a concrete algorithm fills the two maps in its
// constructor and implements Init, Suspend, ParRelations and the five-argument ProcessReplacing.
//
// Threads:
// - Audio thread: the two ProcessReplacing forms, Init, Suspend (never while the user-interface
//   side could be walking the maps' structure; the maps' structure is only read there),
//   GetAudioParameter, SetParameterControlValue, the atomics and TakeParamsChanged /
//   TakeSetupChanged. None of them allocates or locks.
// - User-interface thread only: presets (load, add, delete, lookup), currentPreset, the names,
//   the cursors (ResetCursors, GetNextParameter), FindParameterByName, ComputeTapTempo.
// - Construction and destruction: while no block is processed.
// Hand-off: a writer stores the values (relaxed) and then raises the flag (release); the audio
// side takes a flag with TakeParamsChanged / TakeSetupChanged (exchange for false, acquire)
// before it reads what the flag announces, so a write landing meanwhile raises it again.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/CQVLAudioPreset.h"
#include "params/CQVLAudioParameter.h"

// Four-character code, first character in the most significant byte.
constexpr uint32_t QVLFourCharCode(const char (&c)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(c[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(c[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(c[3]));
}

// The longest block an algorithm sets itself up for, whatever block size a host announces, and
// the most a binding's own channel buffers hold: longer blocks are processed in pieces, so no
// announced size can make set-up take more memory than this bound allows.
constexpr long kQVLMaxBlockFrames = 65536;

class CQVLDSPAlgInterface : public CQVLParamOwner {
 public:
  using ParameterMap = std::map<long, CQVLAudioParameter*>;
  using PresetMap = std::map<long, CQVLAudioPreset*>;

  CQVLDSPAlgInterface(double sampleRate, unsigned long blockSize);
  CQVLDSPAlgInterface(const CQVLDSPAlgInterface&) = delete;
  CQVLDSPAlgInterface& operator=(const CQVLDSPAlgInterface&) = delete;

  // Virtual operations, in this order; a concrete algorithm's own virtual operations follow.
  // Destroys every parameter, then every preset.
  virtual ~CQVLDSPAlgInterface();
  // The engine announces its channel counts. Base: returns 0. Never while processing.
  virtual long setIOSetup(long inputs, long outputs);
  // Base: 2.
  virtual long getNumOutputs();
  // Auxiliary buffers handed through the engine. Base: nothing.
  virtual void SetAuxPtr(float** buffers, long a, long b, long c);
  // Audio thread: one block of non-interleaved channels; one meter value per channel is written
  // into each meter array. Base: nothing. (A class that overrides it should bring the
  // seven-argument form into scope with `using CQVLDSPAlgInterface::ProcessReplacing;`.)
  virtual void ProcessReplacing(float** inputs, float** outputs, float* inputMeters,
                                float* outputMeters, long frames);
  // Audio thread: the form the engine calls. An algorithm whose processing changes parameter
  // values appends their indices to changedList (capacity: the engine's
  // GetMaxNumProcessingChangedParams) and counts them in changedCount, which the engine has set
  // to 0. Base: the five-argument form, nothing appended.
  virtual void ProcessReplacing(float** inputs, float** outputs, float* inputMeters,
                                float* outputMeters, long frames, long* changedList,
                                long& changedCount);
  // Audio thread: take the parameter values; with setupChanged also redo everything that
  // depends on sample rate and block size.
  virtual void Init(bool setupChanged) = 0;
  // Clears the processing state.
  virtual void Suspend() = 0;
  virtual std::string ParRelations(long key, float value) = 0;
  virtual void SetTiming(float value);
  virtual float GetTiming();

  // Parameters. GetAudioParameter and SetParameterControlValue may run on the audio thread.
  CQVLAudioParameter* GetAudioParameter(long key);
  // The parameter's SetControlValue when the key exists; paramsChanged is raised either way.
  void SetParameterControlValue(long key, double control);
  // First parameter in key order whose name equals `name` byte for byte; key receives its key.
  // Null, key untouched, when none matches.
  CQVLAudioParameter* FindParameterByName(const std::string& name, long& key);
  // Cursors to the first parameter and the first preset. Every GetNextParameter walk begins here.
  void ResetCursors();
  // Null at the end (key not written); else key = the cursor's key, the cursor advances.
  CQVLAudioParameter* GetNextParameter(long& key);

  // Presets (user-interface thread only).
  // Applies the preset's values with SetPhysicalValue in parameter-key order and makes it
  // current; nothing happens when there is no such preset or its value count differs from the
  // number of parameters.
  void LoadAudioPreset(long key);
  void LoadAudioPreset(const std::string& name);
  CQVLAudioPreset* GetAudioPreset(long key);
  // First preset in key order whose name equals `name` byte for byte.
  CQVLAudioPreset* GetAudioPreset(const std::string& name);
  // First user (not built-in) preset in key order of that name; key receives its key. Null, key
  // untouched, when there is none. A user preset may bear a built-in preset's name.
  CQVLAudioPreset* GetUserPreset(const std::string& name, long& key);
  long GetNumBuiltInPresets();
  // Takes ownership; stores it under the key one above the largest key (0 for an empty map).
  void AddAudioPreset(CQVLAudioPreset* preset);
  // Removes the first preset of that name (built-in ones too: callers decide), moves the current
  // preset to key 0 when its name equals `name`, and renumbers the rest 0, 1, 2, ...
  void DeleteAudioPreset(const std::string& name);
  // Removes the preset under that key (nothing for a key that holds none), moves the current
  // preset to key 0 when it is the one removed, and renumbers the rest 0, 1, 2, ...
  void DeleteAudioPreset(long key);

  std::string GetAlgorithmName(bool shortForm);
  // Two taps make one measurement; sets the parameters named "Tempo" (beats per minute) and
  // "Rate" (beats per second), if any. User-interface thread.
  void ComputeTapTempo();

  // Hand-off for the audio side: exchange the flag for false (acquire); true when it was raised.
  bool TakeParamsChanged() { return paramsChanged.exchange(false, std::memory_order_acquire); }
  bool TakeSetupChanged() { return setupChanged.exchange(false, std::memory_order_acquire); }
  // For writers: raise after storing the values the flag announces (release).
  void RaiseParamsChanged() { paramsChanged.store(true, std::memory_order_release); }
  void RaiseSetupChanged() { setupChanged.store(true, std::memory_order_release); }
  bool IsBypassed() const { return bypass.load(std::memory_order_acquire); }
  void SetBypass(bool on) { bypass.store(on, std::memory_order_release); }

  // Fields (paramsChanged comes first, from CQVLParamOwner).
  uint32_t algorithmId;
  std::atomic<unsigned long> blockSize;
  std::atomic<double> sampleRate;
  std::atomic<bool> bypass;
  CQVLAudioPreset* currentPreset;
  std::atomic<double> tempo;
  std::atomic<bool> setupChanged;
  std::string longName;
  std::string shortName;
  float timing;
  int32_t tapTicks;
  // Meter arrays of the last block passed through unprocessed (set by the concrete algorithm).
  float* lastInputMeters;
  float* lastOutputMeters;
  ParameterMap parameters;
  PresetMap presets;
  ParameterMap::iterator parameterCursor;
  PresetMap::iterator presetCursor;
};

// A value from outside (a host, an editor, a stored preset) made safe for a parameter: false
// for a NaN or infinite value, which is to be ignored; else the value clamped to the
// parameter's physical range, or to [0, 1] for a control value. Any thread.
bool QVLSafePhysicalValue(const CQVLAudioParameter& parameter, double& value);
bool QVLSafeControlValue(double& value);
// Physical values read from outside for a whole preset (one per parameter, in key order) made
// safe to load: a NaN or infinite value becomes that parameter's default, any other is clamped
// as QVLSafePhysicalValue clamps it. Values beyond the parameters are left alone. Any thread.
void QVLSanitisePresetValues(const CQVLDSPAlgInterface::ParameterMap& parameters,
                             std::vector<float>& values);

// The system tick count (TickCount, 60 per second) in milliseconds, computed in single
// precision and truncated toward zero; past the 32-bit range it wraps around like the tick
// counter itself. Any thread.
int32_t GetTickCountMiliSeconds();
