#include "engine/CQVLPlugInInterface.h"

CQVLPlugInInterface::CQVLPlugInInterface(bool savingEnabled_, bool reservedFlag_)
    : currentAlgorithm(nullptr),
      currentAlgorithmKey(0),
      presetStore(nullptr),
      savingEnabled(savingEnabled_),
      reservedFlag(reservedFlag_) {}

CQVLPlugInInterface::~CQVLPlugInInterface() {
  for (auto& entry : algorithms) delete entry.second;
  algorithms.clear();
  currentAlgorithm = nullptr;
}

void CQVLPlugInInterface::SetPlugInParameter(long, float, long*, long&) {}

void CQVLPlugInInterface::SetPlugInProgramWillBeChanged() {}

long CQVLPlugInInterface::GetNumPresets() {
  return currentAlgorithm ? static_cast<long>(currentAlgorithm->presets.size()) : 0;
}

void CQVLPlugInInterface::ShowHelp() {}

std::vector<float> CQVLPlugInInterface::GetAlgParameterValues() {
  std::vector<float> values;
  if (!currentAlgorithm) return values;
  currentAlgorithm->ResetCursors();
  long key = 0;
  while (CQVLAudioParameter* p = currentAlgorithm->GetNextParameter(key))
    values.push_back(static_cast<float>(p->GetPhysicalValue()));
  return values;
}

void CQVLPlugInInterface::SetAlgParameterValues(const std::vector<float>& values) {
  if (!currentAlgorithm) return;
  currentAlgorithm->ResetCursors();
  long key = 0;
  for (float v : values) {
    CQVLAudioParameter* p = currentAlgorithm->GetNextParameter(key);
    if (!p) break;
    double value = v;
    if (QVLSafePhysicalValue(*p, value)) p->SetPhysicalValue(value);
  }
}

void CQVLPlugInInterface::SavePresetToXML(const std::string& name, bool overwrite) {
  if (!currentAlgorithm || !savingEnabled || !presetStore) return;
  CQVLDSPAlgInterface* algorithm = currentAlgorithm;
  if (overwrite) {
    // The preset overwritten is the current one, found by its name; `name` only names a new
    // preset when there is no current preset to find.
    CQVLAudioPreset* target =
        algorithm->currentPreset ? algorithm->GetAudioPreset(algorithm->currentPreset->name)
                                 : nullptr;
    if (!target) {
      target = new CQVLAudioPreset(name, GetAlgParameterValues(), false);
      algorithm->AddAudioPreset(target);
    }
    target->values = GetAlgParameterValues();
    presetStore->SaveUserPreset(target, algorithm, true);
  } else {
    CQVLAudioPreset* preset = new CQVLAudioPreset(name, GetAlgParameterValues(), false);
    algorithm->AddAudioPreset(preset);
    presetStore->SaveUserPreset(preset, algorithm, false);
  }
}

void CQVLPlugInInterface::DeletePresetFromXML(const std::string& name) {
  if (!currentAlgorithm || !savingEnabled || !presetStore) return;
  currentAlgorithm->DeleteAudioPreset(name);
  presetStore->DeleteUserPreset(name, currentAlgorithm);
}

void CQVLPlugInInterface::SaveUserPresetByName(const std::string& name) {
  if (!currentAlgorithm || !savingEnabled || !presetStore) return;
  CQVLDSPAlgInterface* algorithm = currentAlgorithm;
  long key = 0;
  CQVLAudioPreset* target = algorithm->GetUserPreset(name, key);
  if (!target && algorithm->currentPreset && !algorithm->currentPreset->builtIn)
    target = algorithm->GetUserPreset(algorithm->currentPreset->name, key);
  if (!target) {
    target = new CQVLAudioPreset(name, GetAlgParameterValues(), false);
    algorithm->AddAudioPreset(target);
  }
  target->values = GetAlgParameterValues();
  // The store overwrites its first preset of the name: the one this algorithm loaded first,
  // which is the first user preset of the name here.
  presetStore->SaveUserPreset(target, algorithm, true);
}

void CQVLPlugInInterface::DeleteUserPresetByName(const std::string& name) {
  if (!currentAlgorithm || !savingEnabled || !presetStore) return;
  long key = 0;
  if (!currentAlgorithm->GetUserPreset(name, key)) return;
  currentAlgorithm->DeleteAudioPreset(key);
  // The store removes a stored preset of the name only when the algorithm now holds fewer user
  // presets of it than are stored: the first one, as here.
  presetStore->DeleteUserPreset(name, currentAlgorithm);
}

std::string CQVLPlugInInterface::GetPresetsPath(bool) { return std::string(); }
