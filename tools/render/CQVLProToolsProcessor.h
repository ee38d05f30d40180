// The renderer through the Pro Tools plug-in: the bundle loaded by the host simulator, one
// instance of the chosen type (real-time stereo or mono, or AudioSuite), the settings applied as
// host control writes (index = the engine's VST3 index + 1, each value the renderer's own
// control value through the host's normalised write; a preset becomes the eight control values
// of that program). Real time: each block is one RenderAudio call; AudioSuite: one ProcessAudio
// call, a mono file using the first input and output only.
// Threads: one thread only.
#pragma once

#include <memory>
#include <string>

#include "tools/render/IQVLBlockProcessor.h"
#include "tools/render/SQVLEngineSettings.h"

class CQVLPTSimHost;
class CQVLPTSimInstance;

class CQVLProToolsProcessor final : public IQVLBlockProcessor {
 public:
  enum class EType { kStereo = 0, kMono = 1, kAudioSuite = 2 };

  CQVLProToolsProcessor(SQVLEngineSettings settings, EType type, std::string bundlePath);
  ~CQVLProToolsProcessor() override;

  // Throws CQVLRenderError when the bundle does not load, the rate is not a whole number of Hz,
  // or the file's channels do not fit the type (stereo needs 2, mono 1).
  void Prepare(double sampleRate, int channels, long blockSize) override;
  void Process(float* const* inputs, float* const* outputs, long frames) override;

  // "stereo", "mono" or "audiosuite"; false for anything else.
  static bool ParseType(const std::string& text, EType& type);
  // VelvetGrindPT.so in the folder of the running program.
  static std::string DefaultBundlePath();

 private:
  SQVLEngineSettings settings_;
  EType type_;
  std::string bundlePath_;
  int channels_ = 0;
  std::unique_ptr<CQVLPTSimHost> host_;
  CQVLPTSimInstance* instance_ = nullptr;
};
