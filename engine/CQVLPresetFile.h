// The user-preset file of one product: one XML file in one folder, shared by every engine in
// every process of the user. Each change (save, delete) takes an exclusive lock, reads the file as
// it is on disk at that moment, applies the one change and replaces the file atomically, so
// concurrent writers never lose each other's presets and a crash leaves the old or the new file.
//
// Names and the algorithm's short name are stored hex-encoded: any byte string round-trips and no
// name ever becomes part of a path. Values are stored in their shortest exact decimal form.
//
// A file that cannot be parsed is never replaced before a copy of it has been kept aside under a
// new name; entries that cannot be read are skipped (one line on standard error when reading
// presets) and kept in the file unchanged by later writes.
//
// Threads: user-interface thread (file I/O, may block on the lock); any number of instances, in
// any number of threads and processes, may work on the same folder at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One stored user preset: the algorithm it belongs to, its name and its physical values.
struct QVLStoredPreset {
  uint32_t algorithmId = 0;
  std::string algorithmName;  // the algorithm's short name
  std::string name;
  std::vector<float> values;
};

class CQVLPresetFile {
 public:
  // folder: where the file lives; it is created (with its parents) at the first write.
  explicit CQVLPresetFile(std::string folder);

  // Appends to presets the stored presets of the algorithm (id and short name), in file order.
  // Returns false when the file exists but could not be read whole (unreadable, not a preset
  // file, or entries that are invalid); what could be read is appended all the same.
  bool ReadPresets(uint32_t algorithmId, const std::string& algorithmName,
                   std::vector<QVLStoredPreset>& presets) const;

  // Stores the preset: with overwrite in place of the first stored preset of the same algorithm
  // and name (appended when there is none), without it as a further preset. False when the file
  // could not be written (it is then unchanged).
  bool SavePreset(const QVLStoredPreset& preset, bool overwrite);

  // Removes the first stored preset of the algorithm with that name when more than `keep` of
  // them are stored; true also when nothing is removed (the file is then left untouched).
  bool DeletePreset(uint32_t algorithmId, const std::string& algorithmName,
                    const std::string& name, size_t keep = 0);

  const std::string& GetFolder() const { return folder; }
  std::string GetFilePath() const;

  static const char* const kFileName;      // the presets
  static const char* const kLockFileName;  // taken exclusively around every change

 private:
  struct Change;
  bool ApplyChange(const Change& change);

  std::string folder;
};
