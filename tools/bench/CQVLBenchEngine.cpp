/*
 * Feeds one engine a looping phrase in fixed blocks and times only the engine's own processing.
 * The constructor prepares the engine and selects a preset; Block then fills both inputs,
 * processes them and moves the loop on, and Run repeats Block and drops the times.
 */
#include "CQVLBenchEngine.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/render/CQVLDemoPhrase.h"

namespace {

// The phrase per rate, synthesised once for all cases.
const std::vector<float>& Phrase(double rate) {
  // Map entries stay put when further rates are added, so the reference each engine keeps remains
  // valid.
  static std::map<double, std::vector<float>> phrases;
  auto it = phrases.find(rate);
  if (it == phrases.end()) it = phrases.emplace(rate, CQVLDemoPhrase::Synthesise(rate)).first;
  return it->second;
}

}  // namespace

CQVLBenchEngine::CQVLBenchEngine(double rate, int model)
    : engine_(new CQVLFretForgePlugInDSP(false, false)), rate_(rate), phrase_(Phrase(rate)) {
  for (auto* v : {&in_[0], &in_[1], &out_[0], &out_[1]}) v->assign(kBlock, 0.0f);
  // One buffer serves both ProcessReplacing and SetVSTParameter, so it takes the larger size.
  changed_.assign(static_cast<size_t>(std::max(engine_->GetMaxNumSetParameterChangedParams(),
                                               engine_->GetMaxNumProcessingChangedParams())),
                  0);
  engine_->setInOutsNumber(2, 2);
  engine_->SetSampleRate(rate);
  engine_->SetBlockSize(kBlock);
  engine_->SetPlugInProgramWillBeChanged();
  engine_->SetPlugInProgram(model);  // factory preset k is model k
}

CQVLBenchEngine::~CQVLBenchEngine() { delete engine_; }

double CQVLBenchEngine::Block(bool silent) {
  // The right channel runs a few milliseconds behind the left, as two microphones would.
  const size_t lag = static_cast<size_t>(0.003 * rate_);
  for (long i = 0; i < kBlock; ++i) {
    const size_t at = (position_ + static_cast<size_t>(i)) % phrase_.size();
    in_[0][i] = silent ? 0.0f : phrase_[at];
    // Adding the phrase length before taking off the lag keeps the unsigned index from wrapping
    // below zero: at 44100 Hz the lag is 132 frames, so frame 0 reads 132 frames before the
    // phrase's end.
    in_[1][i] = silent ? 0.0f : phrase_[(at + phrase_.size() - lag) % phrase_.size()];
  }
  position_ = (position_ + kBlock) % phrase_.size();
  float* in[2] = {in_[0].data(), in_[1].data()};
  float* out[2] = {out_[0].data(), out_[1].data()};
  long count = 0;
  const double start = ThreadSeconds();
  engine_->ProcessReplacing(in, out, kBlock, changed_.data(), count);
  return ThreadSeconds() - start;
}

void CQVLBenchEngine::Run(double seconds, bool silent) {
  // Rounds up to whole blocks: 1 s at 48000 Hz is 93.75 blocks, so 94 run.
  const long blocks = static_cast<long>(std::ceil(seconds * rate_ / kBlock));
  for (long b = 0; b < blocks; ++b) Block(silent);
}

void CQVLBenchEngine::SetKnob(int knob, float control) {
  long count = 0;
  engine_->SetVSTParameter(engine_->GetFirstParameterIndex() + 1 + knob, control, changed_.data(),
                           count);
}
