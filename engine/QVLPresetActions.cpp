/*
 * Checks a preset name before anything is saved under it, hands the work to the engine, then has
 * the lists rebuilt. Save and SaveAs turn back on a refused name before touching the engine. The
 * engine is held by reference, so it must outlive this object.
 */
#include "engine/QVLPresetActions.h"

#include <cstdio>
#include <vector>

#include "engine/CQVLPlugInDSP.h"

namespace Quorvale {

CQVLPresetActions::CQVLPresetActions(CQVLPlugInDSP& engine_, QVLPresetNameRule rule_)
    : engine(engine_), rule(rule_) {}

bool CQVLPresetActions::AcceptsName(const std::string& name) const { return !rule || rule(name); }

void CQVLPresetActions::Select(long number) {
  engine.SetPlugInProgramWillBeChanged();
  engine.SetPlugInProgram(number);
}

bool CQVLPresetActions::SaveAs(const std::string& name) {
  if (!AcceptsName(name)) return false;
  CQVLDSPAlgInterface* algorithm = engine.currentAlgorithm;
  const std::size_t before = algorithm ? algorithm->presets.size() : 0;
  // The key a new preset should get, worked out before saving: with a last key of 4 it is 5, with
  // no presets 0.
  const long nextKey =
      algorithm && !algorithm->presets.empty() ? algorithm->presets.rbegin()->first + 1 : 0;
  engine.SavePresetToXML(name, false);
  const bool added =
      algorithm && algorithm->presets.size() > before && algorithm->presets.count(nextKey) != 0;
  if (added) algorithm->LoadAudioPreset(nextKey);
  engine.UpdatePresets();
  return added;
}

bool CQVLPresetActions::Save(const std::string& name) {
  if (!AcceptsName(name)) return false;
  engine.SaveUserPresetByName(name);
  engine.UpdatePresets();
  return true;
}

// The rule is not asked here, so a preset with a refused name can still be deleted.
void CQVLPresetActions::Delete(const std::string& name) {
  engine.DeleteUserPresetByName(name);
  engine.UpdatePresets();
}

std::size_t CQVLPresetActions::DropRefusedUserPresets() {
  if (!rule) return 0;
  std::size_t dropped = 0;
  for (auto& entry : engine.algorithms) {
    CQVLDSPAlgInterface* algorithm = entry.second;
    // Keys are gathered first because deleting changes the map this loop walks. With 3 and 5
    // refused, deleting 3 first would renumber 5 and leave its gathered key stale.
    std::vector<long> refused;
    for (const auto& preset : algorithm->presets)
      if (!preset.second->builtIn && !rule(preset.second->name)) refused.push_back(preset.first);
    // Highest key first: taking a preset out renumbers only the keys above it.
    for (auto it = refused.rbegin(); it != refused.rend(); ++it) {
      std::fprintf(stderr,
                   "Velvet Grind user presets: a stored preset of %s has a name that cannot be "
                   "listed; it stays stored but is not offered\n",
                   algorithm->GetAlgorithmName(true).c_str());
      algorithm->DeleteAudioPreset(*it);
      ++dropped;
    }
  }
  if (dropped > 0) engine.UpdatePresets();
  return dropped;
}

}  // namespace Quorvale
