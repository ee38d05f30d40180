// An engine of the tests' own over test algorithms, and a user-preset store in memory, so that
// the framework can be tested without the product's algorithm or the file system.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QVLTestAlgorithm.h"
#include "engine/CQVLPlugInDSP.h"
#include "engine/IQVLPresetStore.h"
#include "params/CQVLFretForgeParamInfo.h"

namespace vgtest {

// Parameter info over the product table that reports a chosen number of engine parameters
// (several algorithms lay their parameters end to end).
class WideParamInfo final : public IQVLParamInfoInterface {
 public:
  explicit WideParamInfo(long count) : table(0), count_(count) {}
  ~WideParamInfo() = default;
  CQVLAudioParameter* GetAudioParameter(long key) override { return table.GetAudioParameter(key); }
  void ModifyParametersAccordigTo(long model, float value) override {
    modifiedWith.emplace_back(model, value);
  }
  long GetNumParameters() override { return count_; }
  long GetNumDSPParameters() override { return count_; }
  long GetFirstParameterIndex() override { return kFirst; }
  CQVLFretForgeParamInfo table;
  std::vector<std::pair<long, float>> modifiedWith;

 private:
  long count_;
};

// User presets kept in memory, keyed by the algorithm's short name; records every call.
class MemoryPresetStore final : public IQVLPresetStore {
 public:
  struct Stored {
    std::string name;
    std::vector<float> values;
  };
  bool LoadUserPresets(CQVLDSPAlgInterface* algorithm) override {
    calls.push_back("load " + algorithm->shortName);
    for (const Stored& s : stored[algorithm->shortName])
      algorithm->AddAudioPreset(new CQVLAudioPreset(s.name, s.values, false));
    return true;
  }
  bool DeleteUserPreset(const std::string& name, CQVLDSPAlgInterface* algorithm) override {
    calls.push_back("delete " + name);
    auto& list = stored[algorithm->shortName];
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->name == name) {
        list.erase(it);
        break;
      }
    }
    return true;
  }
  bool SaveUserPreset(CQVLAudioPreset* preset, CQVLDSPAlgInterface* algorithm,
                      bool overwrite) override {
    calls.push_back(std::string(overwrite ? "overwrite " : "save ") + preset->name);
    auto& list = stored[algorithm->shortName];
    if (overwrite) {
      for (Stored& s : list) {
        if (s.name == preset->name) {
          s.values = preset->values;
          return true;
        }
      }
    }
    list.push_back({preset->name, preset->values});
    return true;
  }
  std::map<std::string, std::vector<Stored>> stored;
  std::vector<std::string> calls;
};

// Eight factory presets "F0".."F7": preset i has model i, knobs 10 * i, and "Effect State" on
// except for F5, which is off.
inline std::vector<PresetEntry> FactoryPresets(const std::string& prefix = "F", int n = 8) {
  std::vector<PresetEntry> out;
  for (int i = 0; i < n; ++i)
    out.push_back({prefix + std::to_string(i),
                   ProductValues(i == 5 ? 0.0f : 1.0f, float(i), 10.0f * float(i))});
  return out;
}

// A framework engine over one or more test algorithms (keys 0, 1, ...), capacities first + 10.
class CQVLTestEngine final : public CQVLPlugInDSP {
 public:
  explicit CQVLTestEngine(std::vector<std::vector<PresetEntry>> factories = {FactoryPresets()},
                          IQVLPresetStore* store = nullptr, bool saving = true)
      : CQVLPlugInDSP(saving, false),
        info(new WideParamInfo(8 * static_cast<long>(factories.size()))) {
    long key = 0;
    for (const auto& factory : factories) {
      const std::string shortForm = factories.size() == 1 ? "TST" : "A" + std::to_string(key);
      algorithms[key++] = new CQVLTestAlgorithm(factory, shortForm);
    }
    currentAlgorithm = algorithms.at(0);
    paramInfo = info;
    presetStore = store;
    InitializeDSPAlgoriths();
  }
  ~CQVLTestEngine() { delete info; }
  using CQVLPlugInDSP::SetPlugInParameter;
  // Records every engine parameter index set, so tests see which route reached the setter.
  void SetPlugInParameter(long index, float value, long* changedList,
                          long& changedCount) override {
    if (recordSetCalls) setCalls.push_back(index);
    CQVLPlugInDSP::SetPlugInParameter(index, value, changedList, changedCount);
  }
  long GetMaxNumSetParameterChangedParams() override { return GetFirstParameterIndex() + 10; }
  long GetMaxNumProcessingChangedParams() override { return GetFirstParameterIndex() + 10; }
  CQVLTestAlgorithm* Algorithm(long key) {
    return static_cast<CQVLTestAlgorithm*>(algorithms.at(key));
  }
  WideParamInfo* info;
  std::vector<long> setCalls;
  bool recordSetCalls = true;  // off when two threads set parameters
};

}  // namespace vgtest
