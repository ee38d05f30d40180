#include "engine/CQVLXMLPresetStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/CQVLAudioPreset.h"
#include "engine/CQVLDSPAlgInterface.h"
#include "engine/CQVLPresetFile.h"

const char* const CQVLXMLPresetStore::kFolderVariable = "VG_PRESET_DIR";

namespace {

const char* const kProductFolder = "Quorvale/Fret Forge/Velvet Grind";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return "";
}

// The platform's folder for application data of the user.
std::string ApplicationSupportFolder() {
#ifdef __APPLE__
  std::string home = HomeFolder();
  return home.empty() ? home : home + "/Library/Application Support";
#else
  // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
  std::string data = Environment("XDG_DATA_HOME");
  if (!data.empty() && data[0] == '/') return data;
  std::string home = HomeFolder();
  return home.empty() ? home : home + "/.local/share";
#endif
}

// The folder to work in, reported when there is none.
bool UsableFolder(const std::string& folder) {
  if (folder.empty())
    std::fprintf(stderr, "Velvet Grind user presets: no data folder (HOME is not set)\n");
  return !folder.empty();
}

}  // namespace

CQVLXMLPresetStore::CQVLXMLPresetStore() : followsDefault(true) {}

CQVLXMLPresetStore::CQVLXMLPresetStore(const std::string& folder_)
    : followsDefault(false), folder(folder_) {}

std::string CQVLXMLPresetStore::DefaultFolder() {
  std::string chosen = Environment(kFolderVariable);
  if (!chosen.empty()) return chosen;
  std::string base = ApplicationSupportFolder();
  if (base.empty()) return base;
  return base + (base.back() == '/' ? "" : "/") + kProductFolder;
}

std::string CQVLXMLPresetStore::GetFolder() const {
  return followsDefault ? DefaultFolder() : folder;
}

bool CQVLXMLPresetStore::LoadUserPresets(CQVLDSPAlgInterface* algorithm) {
  if (!algorithm) return false;
  const std::string where = GetFolder();
  if (!UsableFolder(where)) return false;
  CQVLPresetFile file(where);
  std::vector<QVLStoredPreset> stored;
  bool complete =
      file.ReadPresets(algorithm->algorithmId, algorithm->GetAlgorithmName(true), stored);
  const size_t parameterCount = algorithm->parameters.size();
  for (size_t i = 0; i < stored.size(); ++i) {
    if (stored[i].values.size() != parameterCount) {
      std::fprintf(stderr,
                   "Velvet Grind user presets: stored preset %zu of this algorithm has %zu values "
                   "for %zu parameters and was skipped\n",
                   i + 1, stored[i].values.size(), parameterCount);
      complete = false;
      continue;
    }
    // A file of an earlier build may hold NaN, infinite or out-of-range values: they are made
    // safe here, in memory only; the file keeps them until this preset is saved again.
    QVLSanitisePresetValues(algorithm->parameters, stored[i].values);
    algorithm->AddAudioPreset(new CQVLAudioPreset(stored[i].name, stored[i].values, false));
  }
  return complete;
}

bool CQVLXMLPresetStore::DeleteUserPreset(const std::string& name,
                                          CQVLDSPAlgInterface* algorithm) {
  if (!algorithm) return false;
  const std::string where = GetFolder();
  if (!UsableFolder(where)) return false;
  // The engine has already removed the first preset of that name from the algorithm. The user
  // presets of that name that it still holds stay stored: when the name was a factory preset's,
  // the user's own preset of that name is not what was deleted.
  size_t stillHeld = 0;
  for (const auto& entry : algorithm->presets)
    if (!entry.second->builtIn && entry.second->name == name) ++stillHeld;
  return CQVLPresetFile(where).DeletePreset(algorithm->algorithmId,
                                            algorithm->GetAlgorithmName(true), name, stillHeld);
}

bool CQVLXMLPresetStore::SaveUserPreset(CQVLAudioPreset* preset, CQVLDSPAlgInterface* algorithm,
                                        bool overwrite) {
  if (!preset || !algorithm) return false;
  const std::string where = GetFolder();
  if (!UsableFolder(where)) return false;
  QVLStoredPreset stored;
  stored.algorithmId = algorithm->algorithmId;
  stored.algorithmName = algorithm->GetAlgorithmName(true);
  stored.name = preset->name;
  stored.values = preset->values;
  return CQVLPresetFile(where).SavePreset(stored, overwrite);
}

IQVLPresetStore* QVLDefaultPresetStore() {
  // Built in the module's own static storage, not on the heap, and never destroyed: an engine
  // torn down late in the process's exit may still hold it, and a module unloaded by its host
  // takes the storage with it, so nothing is left behind at any unload. The store holds no
  // resource of its own (it looks its folder up at every call).
  alignas(CQVLXMLPresetStore) static unsigned char storage[sizeof(CQVLXMLPresetStore)];
  static CQVLXMLPresetStore* const store = new (storage) CQVLXMLPresetStore();
  return store;
}
