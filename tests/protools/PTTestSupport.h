// Helpers for the in-process Pro Tools tests: the host simulator over the entry linked into the
// test, the process object behind an instance, reference engines set up as a host sets them up,
// and a private preset folder so no test touches the user's data folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/CQVLFretForgePlugInDSP.h"
#include "platform/digidesign/DigiHostInterface.h"
#include "protools/CQVLAudioPlugInPT.h"
#include "protools/CQVLFretForgePT.h"
#include "protools/QVLDigiConversions.h"
#include "tools/ptsim/CQVLPTSimHost.h"
#include "tools/ptsim/CQVLPTSimInstance.h"

namespace pttest {

enum Type { kStereo = 0, kMono = 1, kAudioSuite = 2 };

inline std::unique_ptr<CQVLPTSimHost> LoadInProcess() {
  std::string error;
  auto host = CQVLPTSimHost::LoadEntry(&NewMachOPlugIn, &error);
  EXPECT_TRUE(host) << error;
  return host;
}

// The in-process host with two instances made at one sample rate; an instance is null when
// the host could not be loaded or could not make it.
struct HostWithTwoInstances {
  std::unique_ptr<CQVLPTSimHost> host;
  CQVLPTSimInstance* first = nullptr;
  CQVLPTSimInstance* second = nullptr;
};

inline HostWithTwoInstances LoadWithTwoInstances(Type first, Type second, int32_t sampleRate) {
  HostWithTwoInstances loaded;
  loaded.host = LoadInProcess();
  if (!loaded.host) return loaded;
  loaded.first = loaded.host->CreateInstance(first, sampleRate);
  loaded.second = loaded.host->CreateInstance(second, sampleRate);
  return loaded;
}

inline CQVLAudioPlugInPT* Process(CQVLPTSimInstance* instance) {
  return dynamic_cast<CQVLAudioPlugInPT*>(static_cast<CEffectProcess*>(instance->ProcessObject()));
}

inline CQVLFretForgePT* FretForge(CQVLPTSimInstance* instance) {
  return dynamic_cast<CQVLFretForgePT*>(Process(instance));
}

// An engine set up as a host sets one up.
struct ReferenceEngine {
  ReferenceEngine(long channels, double rate, long blockSize) {
    engine = new CQVLFretForgePlugInDSP(false, false);
    engine->setInOutsNumber(channels, channels);
    engine->SetSampleRate(rate);
    engine->SetBlockSize(blockSize);
    changed.assign(32, 0);
  }
  ~ReferenceEngine() { delete engine; }
  ReferenceEngine(const ReferenceEngine&) = delete;
  ReferenceEngine& operator=(const ReferenceEngine&) = delete;

  // The control value a process hands the engine for a host's integer value.
  void SetHostValue(long index, long value) {
    long count = 0;
    engine->SetRTASParameter(index, ConvertToVSTValue(value), changed.data(), count);
  }
  void Process(float** in, float** out, long frames) {
    long count = 0;
    engine->ProcessReplacing(in, out, frames, changed.data(), count);
  }

  CQVLFretForgePlugInDSP* engine;
  std::vector<long> changed;
};

// A deterministic test signal: a decaying chord with some noise, loud enough to drive.
inline std::vector<float> Signal(size_t length, unsigned seed = 1) {
  std::vector<float> s(length);
  unsigned state = seed * 2654435761u + 1;
  for (size_t i = 0; i < length; ++i) {
    state = state * 1664525u + 1013904223u;
    const double noise = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.05;
    const double t = static_cast<double>(i);
    s[i] = static_cast<float>(0.6 * std::sin(0.031 * t) + 0.3 * std::sin(0.0477 * t) + noise);
  }
  return s;
}

}  // namespace pttest
