// The renderer's host: drives one product engine exactly as a plug-in binding does. Prepare
// creates the engine, sets the channel count, sample rate and block size, then applies the
// settings in the order preset (as a program change), model, knobs, bypass, each as a host
// parameter write; Process runs one block. A mono file runs as a pair of identical channels, as
// the mono host types do: the second output is computed and dropped.
// Threads: one thread only (the renderer has no user-interface thread).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/render/IQVLBlockProcessor.h"
#include "tools/render/SQVLEngineSettings.h"

class CQVLFretForgePlugInDSP;

class CQVLEngineProcessor final : public IQVLBlockProcessor {
 public:
  explicit CQVLEngineProcessor(SQVLEngineSettings settings);
  ~CQVLEngineProcessor() override;

  // Throws CQVLRenderError for a preset that is neither a program number nor a preset name.
  void Prepare(double sampleRate, int channels, long blockSize) override;
  void Process(float* const* inputs, float* const* outputs, long frames) override;

  // After Prepare: the control values (0..1) of the eight parameters, in index order.
  std::vector<float> ControlValues() const;

  // The factory presets' names in program order, from a freshly built engine.
  static std::vector<std::string> FactoryPresetNames();

 private:
  // Program number of the preset the user named, or throws.
  long ResolvePreset(const std::string& text) const;
  void SetParameter(long index, float control);

  SQVLEngineSettings settings_;
  CQVLFretForgePlugInDSP* engine_ = nullptr;
  int channels_ = 2;
  std::vector<float> scratch_;
  std::vector<long> changedList_;
};
