// The engine's persistent storage of user presets. Every call names the algorithm concerned, so
// one store can serve several algorithms.
// Threads: user-interface thread only (never on the audio thread: it does file I/O).
#pragma once

#include <string>

class CQVLDSPAlgInterface;
class CQVLAudioPreset;

class IQVLPresetStore {
 public:
  virtual ~IQVLPresetStore() = default;
  // Adds the algorithm's stored user presets to it (through AddAudioPreset, builtIn false).
  // Returns false when the storage could not be read (what could be read is still added).
  virtual bool LoadUserPresets(CQVLDSPAlgInterface* algorithm) = 0;
  // Removes the stored user preset of that name for that algorithm; a name the store does not
  // hold is no error.
  virtual bool DeleteUserPreset(const std::string& name, CQVLDSPAlgInterface* algorithm) = 0;
  // Stores the preset's name and values for the algorithm: with overwrite in place of the stored
  // preset of that name, without it as a further preset. The preset stays the algorithm's.
  virtual bool SaveUserPreset(CQVLAudioPreset* preset, CQVLDSPAlgInterface* algorithm,
                              bool overwrite) = 0;
};
