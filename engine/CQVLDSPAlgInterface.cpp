/*
 * Keeps an algorithm's parameters and presets in two key-ordered maps, applies presets to the
 * parameters, and turns taps into a tempo. A preset stores bare values without keys, so its i-th
 * value belongs to the i-th parameter in key order, and a preset is applied only when the counts
 * match. The maps own their objects, while currentPreset merely points into the preset map.
 * Deleting a preset renumbers the rest, so a preset key or cursor held across a deletion may no
 * longer fit. The audio methods here produce no sound of their own.
 */
#include "engine/CQVLDSPAlgInterface.h"

#include <algorithm>
#include <cmath>

#include "platform/corefoundation/CSTickCount.h"

namespace {

constexpr char kBaseLongName[] = "Quorvale Audio Plug-In";
constexpr char kBaseShortName[] = "DSP";
constexpr float kTapIdle = 0.5f;  // timing value while no measurement is running

uint32_t CurrentTickCount() { return static_cast<uint32_t>(TickCount()); }

}  // namespace

// Rejects NaN and infinity, leaving value as it was so that the caller picks a substitute. The
// bounds are sorted first because std::clamp requires low <= high, and a parameter may run
// downwards: with minValue 10 and maxValue 0, a value of 12 becomes 10.
bool QVLSafePhysicalValue(const CQVLAudioParameter& parameter, double& value) {
  if (!std::isfinite(value)) return false;
  const double low = std::min(parameter.minValue, parameter.maxValue);
  const double high = std::max(parameter.minValue, parameter.maxValue);
  value = std::clamp(value, low, high);
  return true;
}

bool QVLSafeControlValue(double& value) {
  if (!std::isfinite(value)) return false;
  value = std::clamp(value, 0.0, 1.0);
  return true;
}

// Repairs values in place but never changes how many there are, so a list of the wrong length
// still fails the count check in ApplyPreset. A short list ends the loop early; surplus values are
// left untouched.
void QVLSanitisePresetValues(const CQVLDSPAlgInterface::ParameterMap& parameters,
                             std::vector<float>& values) {
  size_t i = 0;
  for (const auto& entry : parameters) {
    if (i == values.size()) return;
    double value = values[i];
    if (!QVLSafePhysicalValue(*entry.second, value)) value = entry.second->defaultPhysValue;
    values[i++] = static_cast<float>(value);
  }
}

// Ticks run at about 60 per second, so 90 ticks give 1500 ms. The detour through int64 matters
// because converting a float outside the target's range is undefined. The result turns negative
// after roughly 24.8 days of ticks, then wraps.
int32_t GetTickCountMiliSeconds() {
  const float ms = static_cast<float>(CurrentTickCount()) * 1000.0f / 60.0f;
  // At most 2^32 * 1000 / 60, which an int64 holds; the cast to 32 bits then wraps.
  const int64_t whole = static_cast<int64_t>(ms);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

// Both maps are empty here, so the cursors start at the end position. Once parameters have been
// added, ResetCursors must run before GetNextParameter can walk them from the first.
CQVLDSPAlgInterface::CQVLDSPAlgInterface(double sampleRate_, unsigned long blockSize_)
    : algorithmId(QVLFourCharCode("qvl1")),
      blockSize(blockSize_),
      sampleRate(sampleRate_),
      bypass(false),
      currentPreset(nullptr),
      tempo(120.0),
      setupChanged(false),
      longName(kBaseLongName),
      shortName(kBaseShortName),
      timing(0.0f),
      tapTicks(0),
      lastInputMeters(nullptr),
      lastOutputMeters(nullptr),
      parameterCursor(parameters.begin()),
      presetCursor(presets.begin()) {}

CQVLDSPAlgInterface::~CQVLDSPAlgInterface() {
  for (auto& entry : parameters) delete entry.second;
  for (presetCursor = presets.begin(); presetCursor != presets.end(); ++presetCursor)
    delete presetCursor->second;
  currentPreset = nullptr;
}

long CQVLDSPAlgInterface::setIOSetup(long, long) { return 0; }

long CQVLDSPAlgInterface::getNumOutputs() { return 2; }

void CQVLDSPAlgInterface::SetAuxPtr(float**, long, long, long) {}

// Leaves the output buffers as they were; it does not clear them.
void CQVLDSPAlgInterface::ProcessReplacing(float**, float**, float*, float*, long) {}

// Drops the last two arguments and forwards the rest; the long& is not written.
void CQVLDSPAlgInterface::ProcessReplacing(float** inputs, float** outputs, float* inputMeters,
                                           float* outputMeters, long frames, long*, long&) {
  ProcessReplacing(inputs, outputs, inputMeters, outputMeters, frames);
}

// Shares its field with the tap measurement: setting exactly 0.5 makes the next ComputeTapTempo
// call start a new interval.
void CQVLDSPAlgInterface::SetTiming(float value) { timing = value; }

float CQVLDSPAlgInterface::GetTiming() { return timing; }

CQVLAudioParameter* CQVLDSPAlgInterface::GetAudioParameter(long key) {
  const auto it = parameters.find(key);
  return it == parameters.end() ? nullptr : it->second;
}

void CQVLDSPAlgInterface::SetParameterControlValue(long key, double control) {
  if (CQVLAudioParameter* p = GetAudioParameter(key)) p->SetControlValue(control);
  // Raised even when the key is unknown and nothing was set.
  RaiseParamsChanged();
}

// Writes key only on a match; with equal names, the lowest key wins.
CQVLAudioParameter* CQVLDSPAlgInterface::FindParameterByName(const std::string& name, long& key) {
  for (auto& entry : parameters) {
    if (entry.second->name == name) {
      key = entry.first;
      return entry.second;
    }
  }
  return nullptr;
}

void CQVLDSPAlgInterface::ResetCursors() {
  parameterCursor = parameters.begin();
  presetCursor = presets.begin();
}

CQVLAudioParameter* CQVLDSPAlgInterface::GetNextParameter(long& key) {
  if (parameterCursor == parameters.end()) return nullptr;
  key = parameterCursor->first;
  CQVLAudioParameter* p = parameterCursor->second;
  ++parameterCursor;
  return p;
}

namespace {

// Applies a preset whose value count matches the parameters; false when it does not.
bool ApplyPreset(CQVLDSPAlgInterface::ParameterMap& parameters, const CQVLAudioPreset& preset) {
  // Checked before the first write, so a mismatch leaves every parameter as it was.
  if (preset.values.size() != parameters.size()) return false;
  size_t i = 0;
  for (auto& entry : parameters) entry.second->SetPhysicalValue(preset.values[i++]);
  return true;
}

// Keys 0, 1, 2, ... in the present order, after a preset has been taken out.
void RenumberPresets(CQVLDSPAlgInterface::PresetMap& presets) {
  CQVLDSPAlgInterface::PresetMap renumbered;
  long key = 0;
  for (auto& entry : presets) renumbered[key++] = entry.second;
  presets.swap(renumbered);
}

}  // namespace

void CQVLDSPAlgInterface::LoadAudioPreset(long key) {
  CQVLAudioPreset* preset = GetAudioPreset(key);
  // currentPreset changes only after the values were applied; an unknown key or a count mismatch
  // keeps the earlier selection.
  if (preset && ApplyPreset(parameters, *preset)) currentPreset = preset;
}

void CQVLDSPAlgInterface::LoadAudioPreset(const std::string& name) {
  CQVLAudioPreset* preset = GetAudioPreset(name);
  if (preset && ApplyPreset(parameters, *preset)) currentPreset = preset;
}

CQVLAudioPreset* CQVLDSPAlgInterface::GetAudioPreset(long key) {
  const auto it = presets.find(key);
  return it == presets.end() ? nullptr : it->second;
}

CQVLAudioPreset* CQVLDSPAlgInterface::GetAudioPreset(const std::string& name) {
  for (auto& entry : presets)
    if (entry.second->name == name) return entry.second;
  return nullptr;
}

// Skips built-in presets, so a user preset is found even when a factory preset with a lower key
// has the same name. key is written only on a match.
CQVLAudioPreset* CQVLDSPAlgInterface::GetUserPreset(const std::string& name, long& key) {
  for (auto& entry : presets) {
    if (!entry.second->builtIn && entry.second->name == name) {
      key = entry.first;
      return entry.second;
    }
  }
  return nullptr;
}

long CQVLDSPAlgInterface::GetNumBuiltInPresets() {
  long n = 0;
  for (auto& entry : presets)
    if (entry.second->builtIn) ++n;
  return n;
}

// Takes ownership: the preset must come from new, since deletion and the destructor free it. It
// goes after the highest key, so keys 0 to 4 give 5. Names are not checked for duplicates.
void CQVLDSPAlgInterface::AddAudioPreset(CQVLAudioPreset* preset) {
  const long key = presets.empty() ? 0 : presets.rbegin()->first + 1;
  presets[key] = preset;
}

void CQVLDSPAlgInterface::DeleteAudioPreset(const std::string& name) {
  CQVLAudioPreset* removed = nullptr;
  for (auto it = presets.begin(); it != presets.end(); ++it) {
    if (it->second->name == name) {
      removed = it->second;
      presets.erase(it);
      break;
    }
  }
  if (currentPreset && currentPreset->name == name) {
    const auto first = presets.find(0);
    currentPreset = first == presets.end() ? nullptr : first->second;
  }
  RenumberPresets(presets);
  presetCursor = presets.begin();  // the old positions are gone
  // Freed last because the comparison above reads currentPreset->name, which may belong to this
  // object, as may the name argument itself. For an unknown name removed is null and the delete
  // does nothing.
  delete removed;
}

void CQVLDSPAlgInterface::DeleteAudioPreset(long key) {
  const auto it = presets.find(key);
  if (it == presets.end()) return;
  CQVLAudioPreset* removed = it->second;
  presets.erase(it);
  // Compared by pointer, so another preset with the same name stays current.
  if (currentPreset == removed) {
    const auto first = presets.find(0);
    currentPreset = first == presets.end() ? nullptr : first->second;
  }
  RenumberPresets(presets);
  presetCursor = presets.begin();
  delete removed;
}

std::string CQVLDSPAlgInterface::GetAlgorithmName(bool shortForm) {
  return shortForm ? shortName : longName;
}

// Calls work in pairs: one stores the start tick, the next measures the interval and returns to
// idle. A third tap therefore starts afresh instead of measuring from the second.
void CQVLDSPAlgInterface::ComputeTapTempo() {
  // Exact comparison works because 0.5 has an exact float representation and is assigned, not
  // computed.
  if (timing == kTapIdle) {
    tapTicks = static_cast<int32_t>(CurrentTickCount());
    timing = 0.0f;
  } else {
    const float interval =
        static_cast<float>(CurrentTickCount()) - static_cast<float>(tapTicks);
    tapTicks = 0;
    timing = kTapIdle;
    // 3600 is 60 ticks per second times 60 seconds: taps 30 ticks apart give 120 beats per minute,
    // and a "Rate" parameter receives 120 / 60 = 2 beats per second. An algorithm lacking either
    // parameter simply skips it.
    const float bpm = 3600.0f / interval;
    long key = 0;
    if (CQVLAudioParameter* p = FindParameterByName("Tempo", key)) p->SetPhysicalValue(bpm);
    if (CQVLAudioParameter* p = FindParameterByName("Rate", key))
      p->SetPhysicalValue(static_cast<double>(bpm) / 60.0);
  }
  RaiseParamsChanged();
}
