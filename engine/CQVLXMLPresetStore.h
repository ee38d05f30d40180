// The product's user-preset store: an IQVLPresetStore over the one user-preset file of the
// product (CQVLPresetFile) in the product's data folder. Each stored preset is identified by its
// algorithm's id and short name, so one store serves any number of algorithms and engines.
//
// The data folder is the platform's application-support folder followed by
// "Quorvale/Fret Forge/Velvet Grind"; the environment variable VG_PRESET_DIR, when set and not
// empty, names another folder in its place (tests point it at a temporary folder).
//
// Threads: user-interface thread only (file I/O; a change waits for the folder's lock). Several
// stores and engines, in one process or in several, may work on the same folder at once.
#pragma once

#include <string>

#include "engine/IQVLPresetStore.h"

class CQVLXMLPresetStore : public IQVLPresetStore {
 public:
  // A store in the product's data folder, looked up anew at every call, so that a change of
  // VG_PRESET_DIR takes effect at the next call.
  CQVLXMLPresetStore();
  // A store in the given folder.
  explicit CQVLXMLPresetStore(const std::string& folder);
  ~CQVLXMLPresetStore() override = default;

  // Adds the algorithm's stored presets in the order they were stored. Entries whose value
  // count differs from the algorithm's number of parameters are skipped with one line on
  // standard error. Values are made safe on the way in (QVLSanitisePresetValues); the file is
  // left as it is. False when anything could not be read (the rest is still added).
  bool LoadUserPresets(CQVLDSPAlgInterface* algorithm) override;
  // Called after the algorithm has removed the first preset of that name: removes the first
  // stored preset of that name unless the algorithm still holds as many user presets of that
  // name as are stored (so deleting a factory preset's name keeps the user's preset of it).
  bool DeleteUserPreset(const std::string& name, CQVLDSPAlgInterface* algorithm) override;
  // A built-in preset given here is stored as a user preset of its name.
  bool SaveUserPreset(CQVLAudioPreset* preset, CQVLDSPAlgInterface* algorithm,
                      bool overwrite) override;

  // The folder the next call works in (empty when no data folder can be found).
  std::string GetFolder() const;
  // The product's data folder as the environment gives it now.
  static std::string DefaultFolder();

  static const char* const kFolderVariable;  // "VG_PRESET_DIR"

 private:
  bool followsDefault;
  std::string folder;
};

// The module-wide store that the product engine installs before InitializeDSPAlgoriths. It is
// created at the first call (thread-safe), takes no heap and lives as long as the module is
// loaded; never delete it.
IQVLPresetStore* QVLDefaultPresetStore();
