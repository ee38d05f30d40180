/*
 * Renders through the Pro Tools bundle with the same settings the plain engine would use. Prepare
 * first applies the settings to a temporary CQVLEngineProcessor and copies its control values into
 * the bundle's instance, so preset lookup and unit conversion exist in one place. Process then
 * takes one of two routes, real time or AudioSuite, according to the type. Failures on either side
 * are thrown as CQVLRenderError.
 */
#include "tools/render/CQVLProToolsProcessor.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <vector>

#include "tools/ptsim/CQVLPTSimHost.h"
#include "tools/ptsim/CQVLPTSimInstance.h"
#include "tools/render/CQVLEngineProcessor.h"
#include "tools/render/CQVLRenderError.h"

CQVLProToolsProcessor::CQVLProToolsProcessor(SQVLEngineSettings settings, EType type,
                                             std::string bundlePath)
    : settings_(std::move(settings)), type_(type), bundlePath_(std::move(bundlePath)) {}

CQVLProToolsProcessor::~CQVLProToolsProcessor() = default;

bool CQVLProToolsProcessor::ParseType(const std::string& text, EType& type) {
  if (text == "stereo") type = EType::kStereo;
  else if (text == "mono") type = EType::kMono;
  else if (text == "audiosuite") type = EType::kAudioSuite;
  else return false;
  return true;
}

std::string CQVLProToolsProcessor::DefaultBundlePath() {
  std::vector<char> path(PATH_MAX + 1, '\0');
  // readlink adds no terminating zero, so the length comes from n. If it fails, the program path
  // is empty and the folder becomes ".".
  const ssize_t n = readlink("/proc/self/exe", path.data(), PATH_MAX);
  std::string program = n > 0 ? std::string(path.data(), static_cast<size_t>(n)) : std::string();
  const std::string::size_type slash = program.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : program.substr(0, slash);
  return folder + "/VelvetGrindPT.so";
}

void CQVLProToolsProcessor::Prepare(double sampleRate, int channels, long blockSize) {
  // Written as a negated range so that NaN is refused as well. The instance takes the rate as a
  // 32-bit integer, so 44100.5 would otherwise be cut to 44100.
  if (!(sampleRate >= 1.0 && sampleRate <= INT32_MAX) || std::floor(sampleRate) != sampleRate)
    throw CQVLRenderError("Pro Tools runs at whole sample rates; this file has " +
                          std::to_string(sampleRate) + " Hz");
  if (type_ == EType::kStereo && channels != 2)
    throw CQVLRenderError("--pro-tools stereo needs a stereo file (use mono or audiosuite)");
  if (type_ == EType::kMono && channels != 1)
    throw CQVLRenderError("--pro-tools mono needs a mono file (use stereo or audiosuite)");
  // Stereo and mono have been settled above, so this check matters for AudioSuite, which accepts
  // either count.
  if (channels != 1 && channels != 2)
    throw CQVLRenderError("Pro Tools takes mono or stereo files only");

  // The settings as the renderer's own engine takes them, read back as control values.
  CQVLEngineProcessor reference(settings_);
  // An unknown preset throws here, before the bundle is loaded.
  reference.Prepare(sampleRate, channels, blockSize);
  const std::vector<float> values = reference.ControlValues();

  // The instance pointer is not owned here, so it is cleared before the host it came from is
  // released. A failed load then leaves it null, and Process does nothing.
  instance_ = nullptr;
  host_.reset();
  std::string error;
  host_ = CQVLPTSimHost::LoadBundle(bundlePath_, &error);
  if (!host_) throw CQVLRenderError("cannot load the Pro Tools bundle " + bundlePath_ + ": " + error);
  int32_t status = 0;
  instance_ = host_->CreateInstance(static_cast<int32_t>(type_), static_cast<int32_t>(sampleRate),
                                    &status);
  if (!instance_)
    throw CQVLRenderError("the Pro Tools bundle made no instance (" + std::to_string(status) + ")");
  channels_ = channels;
  for (size_t i = 0; i < values.size(); ++i) {
    // Bundle controls count from 1: values[0], the bypass switch, goes to control 1 and values[7],
    // knob 6, to control 8.
    const int32_t result = instance_->SetNormalised(static_cast<int32_t>(i + 1), values[i]);
    if (result != 0)
      throw CQVLRenderError("the Pro Tools bundle refused control " + std::to_string(i + 1));
  }
  host_->Pump();
}

void CQVLProToolsProcessor::Process(float* const* inputs, float* const* outputs, long frames) {
  if (!instance_ || frames <= 0) return;
  if (type_ != EType::kAudioSuite) {
    if (instance_->Render(const_cast<float**>(inputs), const_cast<float**>(outputs),
                          static_cast<int32_t>(frames)) != 0)
      throw CQVLRenderError("the Pro Tools bundle failed to render a block");
    return;
  }
  SQVLPTSimPort in[2], out[2];
  for (int c = 0; c < channels_; ++c) {
    in[c] = SQVLPTSimPort{true, inputs[c], static_cast<int32_t>(frames)};
    out[c] = SQVLPTSimPort{true, outputs[c], static_cast<int32_t>(frames)};
  }
  int32_t processed = 0;
  // A short count is an error even when the call reports success, since the caller writes out the
  // full block.
  if (instance_->ProcessAudioSuite(in, out, &processed) != 0 || processed != frames)
    throw CQVLRenderError("the Pro Tools bundle processed " + std::to_string(processed) + " of " +
                          std::to_string(frames) + " samples");
}
