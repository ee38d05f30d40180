// A small rig around the drive-pedal algorithm for the processing tests: sets it up as the engine
// would (sample rate, block size, flags), drives its parameters and runs stereo blocks.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/pedals/CQVLDrivePedalsSimulationDSP.h"
#include "params/QVLBuildFlavour.h"

namespace drivepedaltest {

constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;
constexpr int kNumModels = 8;

struct Stereo {
  std::vector<float> l, r;
  explicit Stereo(size_t n = 0, float value = 0.0f) : l(n, value), r(n, value) {}
  size_t size() const { return l.size(); }
};

// Deterministic noise in [-amplitude, amplitude].
inline std::vector<float> Noise(size_t n, float amplitude, uint32_t seed) {
  std::vector<float> x(n);
  uint32_t s = seed * 2654435761u + 12345u;
  for (float& v : x) {
    s = s * 1664525u + 1013904223u;
    v = amplitude * (static_cast<float>(s >> 8) / 8388608.0f - 1.0f);
  }
  return x;
}

inline std::vector<float> Sine(size_t n, double frequency, double rate, float amplitude,
                               size_t phaseOffset = 0) {
  std::vector<float> x(n);
  for (size_t i = 0; i < n; ++i)
    x[i] = static_cast<float>(amplitude *
                              std::sin(2.0 * M_PI * frequency * double(i + phaseOffset) / rate));
  return x;
}

class Rig {
 public:
  Rig(double rate, unsigned long blockSize, int model)
      : alg(new CQVLDrivePedalsSimulationDSP(rate, blockSize)) {
    alg->setupChanged.store(true);  // the engine's sample-rate call does this
    SetModel(model);
  }

  void SetModel(int model) { alg->GetAudioParameter(kFirst + 1)->SetPhysicalValue(model); }
  // knob 0 to 5 (knob 1 to knob 6 of the pedal), control value 0 to 1
  void SetKnob(int knob, double control) {
    alg->GetAudioParameter(kFirst + 2 + knob)->SetControlValue(control);
  }
  void SetRate(double rate) {
    alg->sampleRate.store(rate);
    alg->setupChanged.store(true);
  }
  void SetBlockSize(unsigned long frames) {
    alg->blockSize.store(frames);
    alg->setupChanged.store(true);
  }

  // One call of ProcessReplacing over the whole buffers.
  void Block(const Stereo& in, Stereo& out) {
    out.l.resize(in.size());
    out.r.resize(in.size());
    float* ins[2] = {const_cast<float*>(in.l.data()), const_cast<float*>(in.r.data())};
    float* outs[2] = {out.l.data(), out.r.data()};
    alg->ProcessReplacing(ins, outs, inMeters, outMeters, static_cast<long>(in.size()));
  }
  Stereo Block(const Stereo& in) {
    Stereo out;
    Block(in, out);
    return out;
  }
  // Consecutive calls of at most `chunk` frames.
  Stereo Run(const Stereo& in, size_t chunk) {
    Stereo out(in.size());
    for (size_t done = 0; done < in.size(); done += chunk) {
      const size_t n = std::min(chunk, in.size() - done);
      float* ins[2] = {const_cast<float*>(in.l.data()) + done, const_cast<float*>(in.r.data()) + done};
      float* outs[2] = {out.l.data() + done, out.r.data() + done};
      alg->ProcessReplacing(ins, outs, inMeters, outMeters, static_cast<long>(n));
    }
    return out;
  }
  // Lets every knob reach its target: 0.2 s of silence.
  void Settle(double rate, size_t chunk) { Run(Stereo(static_cast<size_t>(0.2 * rate)), chunk); }

  std::unique_ptr<CQVLDrivePedalsSimulationDSP> alg;
  float inMeters[2] = {-1, -1};
  float outMeters[2] = {-1, -1};
};

inline bool AllFinite(const std::vector<float>& x) {
  for (float v : x)
    if (!std::isfinite(v)) return false;
  return true;
}

inline double Peak(const std::vector<float>& x, size_t from = 0) {
  double p = 0;
  for (size_t i = from; i < x.size(); ++i) p = std::max(p, std::fabs(double(x[i])));
  return p;
}

}  // namespace drivepedaltest
