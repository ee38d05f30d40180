// Abstract base of the engine: holds the processing algorithms by key, the current algorithm,
// the optional user-preset store and the saving flag, and the engine's first virtual operations.
// No virtual destructor: owners create and delete the product engine class itself (the
// destructor is protected so that nobody deletes through this base).
//
// Threads: user-interface thread unless said. GetPlugInParameter and the four-argument
// SetPlugInParameter may also run on the audio thread (VST3 parameter queues). Construction and
// destruction while no block is processed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/CQVLDSPAlgInterface.h"
#include "engine/IQVLPresetStore.h"

class CQVLPlugInInterface {
 public:
  using AlgorithmMap = std::map<long, CQVLDSPAlgInterface*>;

  CQVLPlugInInterface(bool savingEnabled, bool reservedFlag);
  CQVLPlugInInterface(const CQVLPlugInInterface&) = delete;
  CQVLPlugInInterface& operator=(const CQVLPlugInInterface&) = delete;

  // Virtual operations, in this order.
  virtual float GetPlugInParameter(long index) = 0;
  virtual void SetPlugInProgram(long program) = 0;
  virtual void PresetLoaded() = 0;
  virtual void SetPlugInParameter(long index, float value) = 0;
  // Base: nothing.
  virtual void SetPlugInParameter(long index, float value, long* changedList, long& changedCount);
  // Base: nothing.
  virtual void SetPlugInProgramWillBeChanged();

  // The current algorithm's number of presets (0 without one).
  long GetNumPresets();
  void ShowHelp();
  // The current algorithm's physical values in key order (list parameters rounded), walked with
  // its cursors. Allocates.
  std::vector<float> GetAlgParameterValues();
  // Gives the current algorithm's parameters, in key order, the values while they last.
  void SetAlgParameterValues(const std::vector<float>& values);
  // User presets through the store; nothing happens at all (not even in memory) without a
  // current algorithm, with saving disabled or without a store.
  void SavePresetToXML(const std::string& name, bool overwrite);
  void DeletePresetFromXML(const std::string& name);
  // The editor's "Save" and "Delete" by name, as every host adapter runs them: they act on a
  // user preset only, never on a built-in one, also when an older store holds a user preset
  // named like a built-in one. Same conditions as the two above.
  // Save: the first user preset of that name takes the current values, in memory and in the
  // store. With none of that name, a current user preset is saved over as SavePresetToXML(name,
  // true) does (the first user preset of its name); with a built-in or no current preset a new
  // user preset of `name` is added (the built-in keeps its values).
  void SaveUserPresetByName(const std::string& name);
  // Delete: removes the first user preset of that name from the algorithm and the store; the
  // built-in presets and their numbers stay. Nothing at all when no user preset bears the name.
  void DeleteUserPresetByName(const std::string& name);
  // The engine offers no path: always the empty string.
  std::string GetPresetsPath(bool userFolder);

  CQVLDSPAlgInterface* currentAlgorithm;
  long currentAlgorithmKey;
  AlgorithmMap algorithms;      // owned; keys 0, 1, 2, ... in layout order
  IQVLPresetStore* presetStore;  // not owned
  bool savingEnabled;
  bool reservedFlag;

 protected:
  // Deletes every algorithm through its virtual destructor.
  ~CQVLPlugInInterface();
};
