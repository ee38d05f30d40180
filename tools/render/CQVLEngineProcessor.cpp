/*
 * Turns the user's preset, model, knob and bypass settings into engine control values and runs
 * audio blocks through the engine that holds them. Prepare must run before Process, because it
 * builds the engine and sizes the two buffers that the later calls lend to it. Preset names are
 * looked up in that same engine, so ResolvePreset also depends on it. ControlValues reads the
 * result back, which lets another host reproduce the same state.
 */
#include "tools/render/CQVLEngineProcessor.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "engine/CQVLFretForgePlugInDSP.h"
#include "tools/render/CQVLRenderError.h"

namespace {

std::string Lower(const std::string& text) {
  std::string lower = text;
  // The cast matters: tolower is undefined for negative values, which a plain char can hold for
  // non-ASCII bytes.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Digits only, so "-1" or " 3" counts as a name, while "007" is program 7. A number too large for
// long sets errno and is then looked up as a name too.
bool IsProgramNumber(const std::string& text, long& number) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!std::isdigit(c)) return false;
  errno = 0;
  number = std::strtol(text.c_str(), nullptr, 10);
  return errno == 0;
}

}  // namespace

CQVLEngineProcessor::CQVLEngineProcessor(SQVLEngineSettings settings)
    : settings_(std::move(settings)) {}

CQVLEngineProcessor::~CQVLEngineProcessor() { delete engine_; }

std::vector<std::string> CQVLEngineProcessor::FactoryPresetNames() {
  CQVLFretForgePlugInDSP engine(false, false);
  return std::vector<std::string>(engine.factoryPresetNames.begin(),
                                  engine.factoryPresetNames.end());
}

// User presets are numbered straight after the factory ones. Digits are taken as a program number
// first, so a preset whose name is all digits can't be chosen by name unless the number overflows.
long CQVLEngineProcessor::ResolvePreset(const std::string& text) const {
  std::vector<std::string> names(engine_->factoryPresetNames.begin(),
                                 engine_->factoryPresetNames.end());
  names.insert(names.end(), engine_->userPresetNames.begin(), engine_->userPresetNames.end());
  long number = 0;
  if (IsProgramNumber(text, number)) {
    if (number < static_cast<long>(names.size())) return number;
    throw CQVLRenderError("unknown preset " + text + ": programs are 0-" +
                          std::to_string(static_cast<long>(names.size()) - 1));
  }
  // The exact pass runs first so that two names differing only in letter case can both be reached;
  // the second pass then takes the first match in program order.
  for (size_t p = 0; p < names.size(); ++p)
    if (names[p] == text) return static_cast<long>(p);
  for (size_t p = 0; p < names.size(); ++p)
    if (Lower(names[p]) == Lower(text)) return static_cast<long>(p);
  std::string known;
  for (size_t p = 0; p < names.size(); ++p)
    known += (p ? ", " : "") + std::to_string(p) + " \"" + names[p] + "\"";
  throw CQVLRenderError("unknown preset '" + text + "': use one of " + known);
}

void CQVLEngineProcessor::SetParameter(long index, float control) {
  long count = 0;
  engine_->SetVSTParameter(index, control, changedList_.data(), count);
}

void CQVLEngineProcessor::Prepare(double sampleRate, int channels, long blockSize) {
  delete engine_;
  engine_ = new CQVLFretForgePlugInDSP(false, false);
  channels_ = channels;
  // The parameter writes and the audio call share this list, so it takes the larger of the two
  // limits, and at least one entry.
  const long size = std::max(engine_->GetMaxNumSetParameterChangedParams(),
                             engine_->GetMaxNumProcessingChangedParams());
  changedList_.assign(static_cast<size_t>(std::max(size, 1L)), 0);
  scratch_.assign(static_cast<size_t>(blockSize), 0.0f);

  engine_->setInOutsNumber(channels, channels);
  engine_->SetSampleRate(sampleRate);
  engine_->SetBlockSize(blockSize);

  // The first parameter is the bypass switch, the next the model, then the knobs: knob 1 is first
  // + 2 and knob 6 is first + 7.
  const long first = engine_->GetFirstParameterIndex();
  if (settings_.preset) {
    const long program = ResolvePreset(*settings_.preset);
    engine_->SetPlugInProgramWillBeChanged();
    engine_->SetPlugInProgram(program);
  }
  if (settings_.model)
    SetParameter(first + 1,
                 engine_->ConvertPhysParValue2Control(first + 1, static_cast<float>(*settings_.model)));
  for (const auto& knob : settings_.knobs) {
    const long index = first + 1 + knob.first;  // knob K is "Parameter K"
    SetParameter(index, engine_->ConvertPhysParValue2Control(index, static_cast<float>(knob.second)));
  }
  if (settings_.bypass) SetParameter(first, 0.0f);
}

void CQVLEngineProcessor::Process(float* const* inputs, float* const* outputs, long frames) {
  // In mono both inputs read the same buffer and the second output lands in scratch_, which holds
  // one block, so frames must not exceed the blockSize given to Prepare.
  float* in[2] = {inputs[0], channels_ == 1 ? inputs[0] : inputs[1]};
  float* out[2] = {outputs[0], channels_ == 1 ? scratch_.data() : outputs[1]};
  long count = 0;
  engine_->ProcessReplacing(in, out, frames, changedList_.data(), count);
}

std::vector<float> CQVLEngineProcessor::ControlValues() const {
  std::vector<float> values;
  if (!engine_) return values;
  const long first = engine_->GetFirstParameterIndex();
  for (long i = 0; i < engine_->GetNumParameters(); ++i)
    values.push_back(engine_->GetVSTParameter(first + i));
  return values;
}
