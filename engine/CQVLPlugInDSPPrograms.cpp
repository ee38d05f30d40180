// The engine's program and preset operations: one range of program numbers over all
// algorithms, the factory and user preset lists, program selection and host preset values.
// All on the user-interface thread.
#include "engine/CQVLPlugInDSP.h"

namespace {

constexpr char kDisplaySeparator[] = " : ";

}  // namespace

// Built-in presets must come before the user presets in `algorithm->presets`, because position
// alone decides the list: with 3 built-in presets of 5, indexes 0 to 2 go to the factory lists and
// 3 to 4 to the user lists. presetCount runs on across calls, so a caller records it in
// presetOffsets before calling.
void CQVLPlugInDSP::AppendPresetLists(CQVLDSPAlgInterface* algorithm, bool bareNames) {
  const std::string shortName = algorithm->GetAlgorithmName(true);
  const long builtIn = algorithm->GetNumBuiltInPresets();
  const long total = static_cast<long>(algorithm->presets.size());
  for (long i = 0; i < total; ++i) {
    const CQVLAudioPreset* preset = algorithm->GetAudioPreset(i);
    // A null preset still gets an entry with an empty name, which keeps the lists and presetCount
    // in step with the preset indexes.
    const std::string name = preset ? preset->name : std::string();
    const std::string display = bareNames ? name : shortName + kDisplaySeparator + name;
    if (i < builtIn) {
      factoryPresetDisplayNames.push_back(display);
      factoryPresetNames.push_back(name);
      factoryPresetAlgorithms.push_back(shortName);
    } else {
      userPresetDisplayNames.push_back(display);
      userPresetNames.push_back(name);
      userPresetAlgorithms.push_back(shortName);
    }
    ++presetCount;
  }
}

void CQVLPlugInDSP::ClearPresetLists() {
  factoryPresetNames.clear();
  factoryPresetDisplayNames.clear();
  factoryPresetAlgorithms.clear();
  userPresetNames.clear();
  userPresetDisplayNames.clear();
  userPresetAlgorithms.clear();
  presetOffsets.clear();
  presetCount = 0;
}

void CQVLPlugInDSP::InitializeDSPAlgoriths() {
  algorithmNames.clear();
  parameterOffsets.clear();
  ClearPresetLists();
  parameterIndexEnd = GetFirstParameterIndex() + numGlobalParameters + numCommonParameters;
  const bool bareNames = algorithms.size() < 2;
  for (auto& entry : algorithms) {
    CQVLDSPAlgInterface* algorithm = entry.second;
    currentAlgorithm = algorithm;
    algorithm->ResetCursors();
    // User presets have to be loaded before the lists are extended, since they count towards
    // presetCount and so shift the next algorithm's program offset.
    if (savingEnabled && presetStore) presetStore->LoadUserPresets(algorithm);
    parameterOffsets.push_back(parameterIndexEnd);
    presetOffsets.push_back(presetCount);
    // Common parameters are in each algorithm's map but take up engine indexes only once. With
    // first index 0, no global and 2 common parameters, algorithms of 10 and 8 parameters get
    // offsets 2 and 10, and the end becomes 16.
    parameterIndexEnd += static_cast<long>(algorithm->parameters.size()) - numCommonParameters;
    algorithmNames.push_back(algorithm->GetAlgorithmName(true));
    AppendPresetLists(algorithm, bareNames);
  }
  currentAlgorithmKey = 0;
  const auto first = algorithms.find(0);
  currentAlgorithm = first == algorithms.end() ? nullptr : first->second;
  if (currentAlgorithm) currentAlgorithm->LoadAudioPreset(0L);
}

void CQVLPlugInDSP::UpdatePresets() {
  // Parameter offsets, algorithm names and the current algorithm stay as they are; only preset
  // data is rebuilt.
  ClearPresetLists();
  for (auto& entry : algorithms) {
    entry.second->ResetCursors();
    presetOffsets.push_back(presetCount);
    AppendPresetLists(entry.second, false);
  }
}

// Inverse of ResolvePresetIndex: with offsets 0 and 5, the third preset of algorithm 1 is program
// 2 + 5 = 7.
long CQVLPlugInDSP::GetPlugInProgram() {
  if (!currentAlgorithm) return 0;
  const long total = static_cast<long>(currentAlgorithm->presets.size());
  long j = 0;
  while (j < total && currentAlgorithm->GetAudioPreset(j) != currentAlgorithm->currentPreset) ++j;
  const size_t k = static_cast<size_t>(currentAlgorithmKey);
  const long offset = currentAlgorithmKey >= 0 && k < presetOffsets.size() ? presetOffsets[k] : 0;
  return j + offset;
}

CQVLDSPAlgInterface* CQVLPlugInDSP::ResolvePresetIndex(long program, long& local) {
  long position = -1;
  long offset = presetOffsets.empty() ? 0 : presetOffsets.front();
  // Searching from the back finds the last offset not above `program`: with offsets 0 and 5,
  // program 7 gives position 1 and local 2. An algorithm without presets shares its offset with
  // the next one, and the later one wins. There is no upper check, so a number past the end yields
  // the last algorithm with a local index beyond its presets.
  for (size_t i = presetOffsets.size(); i-- > 0;) {
    if (presetOffsets[i] <= program) {
      position = static_cast<long>(i);
      offset = presetOffsets[i];
      break;
    }
  }
  local = program - offset;
  if (position < 0) return nullptr;
  // The position in presetOffsets doubles as the map key, which relies on keys running 0, 1, 2
  // without gaps.
  const auto it = algorithms.find(position);
  return it == algorithms.end() ? nullptr : it->second;
}

void CQVLPlugInDSP::SetPlugInProgram(long program) {
  long local = 0;
  CQVLDSPAlgInterface* algorithm = ResolvePresetIndex(program, local);
  if (!algorithm) return;
  algorithm->LoadAudioPreset(local);
  // Re-apply every value through the virtual setter, so that product rules tied to a parameter
  // (the bypass of "Effect State") follow the program; also when nothing was loaded.
  for (auto& entry : algorithm->parameters)
    SetPlugInParameter(entry.first,
                       static_cast<float>(entry.second->controlValue.load(std::memory_order_acquire)));
}

// Counts built-in presets only, so these numbers part from program numbers once user presets
// exist. With 3 built-in and 2 user presets in the first algorithm, factory number 4 is the second
// algorithm's local 1, which is program 6. A number past the last factory preset falls back to the
// first algorithm's preset 0. The shared algorithmCursor is moved.
CQVLDSPAlgInterface* CQVLPlugInDSP::ResolveFactoryPresetIndex(long number, long& local) {
  long sum = 0;
  for (algorithmCursor = algorithms.begin(); algorithmCursor != algorithms.end();
       ++algorithmCursor) {
    const long builtIn = algorithmCursor->second->GetNumBuiltInPresets();
    if (sum + builtIn > number) {
      local = number - sum;
      return algorithmCursor->second;
    }
    sum += builtIn;
  }
  local = 0;
  return algorithms.empty() ? nullptr : algorithms.begin()->second;
}

void CQVLPlugInDSP::SetProgram(const std::map<long, float>& values) {
  // A partial set is dropped whole; only the count is compared, not the keys.
  if (static_cast<long>(values.size()) != GetNumParameters()) return;
  for (const auto& entry : values) SetPlugInParameter(entry.first, entry.second);
}

std::map<long, float> CQVLPlugInDSP::getValuesForHostPreset(long number) {
  if (!hostPresetDefaultsBuilt) {
    // The defaults are captured once, with preset 0 loaded in each algorithm first, so they don't
    // depend on what was selected before.
    for (auto& entry : algorithms) entry.second->LoadAudioPreset(0L);
    const long first = GetFirstParameterIndex();
    const long end = first + GetNumParameters();
    for (long index = first; index < end; ++index)
      hostPresetDefaults.emplace(index, GetPlugInParameter(index));
    hostPresetDefaultsBuilt = true;
  }
  // Working on a copy keeps the cached defaults unchanged for later calls.
  std::map<long, float> result = hostPresetDefaults;
  long local = 0;
  CQVLDSPAlgInterface* algorithm = ResolveFactoryPresetIndex(number, local);
  if (!algorithm) return result;
  algorithm->LoadAudioPreset(local);
  const long offset = ResolveDSPParametersOffset(algorithm);
  for (auto& entry : algorithm->parameters) {
    // Using find instead of operator[] means that no index outside the engine's range is added to
    // the result.
    const auto it = result.find(entry.first + offset);
    if (it != result.end())
      it->second = static_cast<float>(entry.second->controlValue.load(std::memory_order_acquire));
  }
  return result;
}
