// A named list of physical parameter values, one per parameter of its algorithm in ascending
// parameter-key order, marked as a factory (built-in) or a user preset. Owned by the algorithm
// whose preset map holds it.
// Threads: user-interface thread only (the audio thread never touches presets).
#pragma once

#include <string>
#include <vector>

class CQVLAudioPreset {
 public:
  CQVLAudioPreset(const std::string& name, const std::vector<float>& values, bool builtIn);
  ~CQVLAudioPreset() = default;
  CQVLAudioPreset(const CQVLAudioPreset&) = delete;
  CQVLAudioPreset& operator=(const CQVLAudioPreset&) = delete;

  std::string name;
  std::vector<float> values;
  bool builtIn;
};
