// The format-independent engine that every host adapter holds: parameter access in the units
// each host format uses, the block-processing entry, sample rate, block size, tempo and channel
// set-up, counts and index ranges, parameter display texts, and the program and preset
// operations (one range of program numbers over all algorithms, the factory and user preset
// lists, saving and deleting user presets through the store).
// No virtual destructor: owners create and delete the product engine class itself.
//
// Threads (no operation takes a lock):
// - Audio thread: ProcessReplacing, GetMeters, CheckTempo; in the VST3 build also
//   SetVSTParameter / SetPlugInParameter for the host's parameter queues. They allocate nothing.
//   The parameter reads (GetPlugInParameter, GetVSTParameter, GetRTASParameter) may run there.
// - User-interface thread: everything else (SetRTASParameter, program changes, preset
//   operations and lists, GetParameterString, custom float data, SetSampleRate, SetBlockSize).
// - Never while processing: construction, destruction, setInOutsNumber (it replaces the meter
//   arrays that ProcessReplacing hands to the algorithm).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/CQVLPlugInInterface.h"
#include "params/IQVLParamInfoInterface.h"

class CQVLPlugInDSP : public CQVLPlugInInterface {
 public:
  CQVLPlugInDSP(bool savingEnabled, bool reservedFlag);

  // Virtual operations, in this order (the first six continue those of the base).
  // Control value of the current algorithm's parameter with key `index`, 0 when there is none.
  float GetPlugInParameter(long index) override;
  // Loads the program's preset and re-applies every value through SetPlugInParameter.
  void SetPlugInProgram(long program) override;
  void PresetLoaded() override;
  // The four-argument form without a list.
  void SetPlugInParameter(long index, float value) override;
  // Count = 0 when a list is given; a NaN or infinite value is then ignored; otherwise
  // parameterChanged is raised and the value, clamped to [0, 1], set when the current algorithm
  // has that key (else dropped). May run on the audio thread.
  void SetPlugInParameter(long index, float value, long* changedList,
                          long& changedCount) override;
  void SetPlugInProgramWillBeChanged() override;
  // Never while processing; returns 0.
  virtual long setInOutsNumber(long inputs, long outputs);
  virtual void SetAuxPointers(float** buffers, long a, long b, long c);
  // Audio thread: one block through the current algorithm with the engine's meter arrays;
  // changedCount = 0 first. Without a current algorithm nothing is written. Reads and writes
  // only the channel pointers of the set-up: after setInOutsNumber(1, 1) one of each.
  virtual void ProcessReplacing(float** inputs, float** outputs, long frames, long* changedList,
                                long& changedCount);
  // Copies nothing: the caller's arrays keep their contents.
  virtual void GetMeters(float* inputMeters, float* outputMeters);
  virtual float* GetCustomFloatDataFromDSP(long id, long& count);
  virtual long SetCustomFloatDataToDSP(long id, float* data, long count);
  // Display text of a parameter at its current value; empty for an index that is none.
  virtual std::string GetParameterString(long index, bool withName, bool withUnit);
  virtual long GetMaxNumSetParameterChangedParams() = 0;
  virtual long GetMaxNumProcessingChangedParams() = 0;
  virtual long GetFirstPresetParameter();
  // Parameters changed since the last call: none in this engine; kind stays as given.
  virtual std::vector<long> getChanges(int& kind);
  virtual long GetPlugInProgram();
  virtual CQVLDSPAlgInterface* ResolveFactoryPresetIndex(long number, long& local);
  // Applies a full set of control values by engine parameter index (nothing unless the number
  // of entries equals the number of parameters).
  virtual void SetProgram(const std::map<long, float>& values);
  // Control values that factory preset `number` gives every engine parameter. Loads presets.
  virtual std::map<long, float> getValuesForHostPreset(long number);
  virtual std::string ProcessMessage(const std::string& message);
  virtual CQVLDSPAlgInterface* ResolveParamterIndex(long index, long& local);
  virtual CQVLDSPAlgInterface* ResolvePresetIndex(long program, long& local);
  virtual long ResolveDSPParametersOffset(CQVLDSPAlgInterface* algorithm);

  // Host-unit parameter access by engine parameter index. The VST and RTAS forms take and give
  // control values (0..1), the AU forms physical values (clamped to the parameter's range). The
  // setters ignore NaN and infinite values and return parameterChanged.
  bool SetVSTParameter(long index, float control, long* changedList, long& changedCount);
  bool SetRTASParameter(long index, float control, long* changedList, long& changedCount);
  bool SetAUParameter(long index, float physical, long* changedList, long& changedCount);
  float GetVSTParameter(long index);
  float GetRTASParameter(long index);
  float GetAUParameter(long index);
  float ConvertPhysParValue2Control(long index, float physical);
  float CovertControlValue2Phys(long index, float control);

  long GetNumParameters();
  long GetFirstParameterIndex();
  long getNumInputs() const { return numInputs; }
  long getNumOutputs() const { return numOutputs; }
  std::string GetEffectName(bool shortForm) const;
  CQVLAudioPreset* GetAudioPreset(long key);
  void setGlobalAndCommonParamsNumber(long global, long common);

  // Set-up. SetSampleRate and SetBlockSize: user-interface thread, every algorithm, setupChanged
  // raised even when the value is unchanged. CheckTempo: audio thread; a finite tempo above 0
  // that differs from the current algorithm's is stored in every algorithm and raises
  // setupChanged, anything else changes nothing.
  void SetSampleRate(double rate);
  void SetBlockSize(long frames);
  void CheckTempo(double tempo);
  // Every algorithm's Suspend, in key order. Never while processing.
  void Suspend();

  // First build of offsets, names and lists; selects algorithm 0 and loads its preset 0.
  // With saving enabled and a store set, each algorithm's user presets are loaded first.
  void InitializeDSPAlgoriths();
  // Rebuilds the preset lists and program offsets after a save, save-as or delete.
  void UpdatePresets();

  IQVLParamInfoInterface* paramInfo;  // owned by the product engine
  std::atomic<bool> parameterChanged;
  std::string effectName;
  std::string effectShortName;
  uint32_t effectId;
  long numInputs;
  long numOutputs;
  // The algorithm writes one meter value per channel of its own (the drive-pedal algorithm
  // always two), so both arrays hold at least two values whatever the channel counts.
  std::vector<float> inputMeters;
  std::vector<float> outputMeters;
  // The algorithm's second channel (input, then output) when the set-up has only one input or
  // output; empty else.
  std::vector<float> monoChannel;
  AlgorithmMap::iterator algorithmCursor;
  long parameterIndexEnd;
  long numCommonParameters;
  long numGlobalParameters;
  long presetCount;
  std::vector<long> parameterOffsets;
  std::vector<long> presetOffsets;
  std::vector<std::string> algorithmNames;
  std::vector<std::string> factoryPresetNames;
  std::vector<std::string> factoryPresetDisplayNames;
  std::vector<std::string> userPresetNames;
  std::vector<std::string> userPresetDisplayNames;
  std::vector<std::string> factoryPresetAlgorithms;
  std::vector<std::string> userPresetAlgorithms;
  std::map<long, float> hostPresetDefaults;
  bool hostPresetDefaultsBuilt;

 protected:
  ~CQVLPlugInDSP();

 private:
  // Appends one algorithm's built-in and user presets to the lists; `bareNames` selects the
  // display form without the algorithm's short name.
  void AppendPresetLists(CQVLDSPAlgInterface* algorithm, bool bareNames);
  // Empties the six preset lists, the preset offsets and the preset count.
  void ClearPresetLists();
};
