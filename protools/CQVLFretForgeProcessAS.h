// AudioSuite process: a region arrives through the library's connections and runs through the
// engine in blocks of at most 2048 samples; a missing input reads zeros, a missing output
// writes to scratch.
// Threads: ProcessAudio inside the library's serialised entry points.
#pragma once

#include "platform/digidesign/CEffectProcessAS.h"
#include "protools/CQVLFretForgePT.h"

class CQVLFretForgeProcessAS : public CQVLFretForgePT, public CEffectProcessAS {
 public:
  explicit CQVLFretForgeProcessAS(long reserved);
  ~CQVLFretForgeProcessAS() override;

  // Returns the number of samples processed; every connected output's count becomes it and
  // every connected input's count 0.
  long ProcessAudio(bool isMasterBypassed) override;

  float* scratchInput = nullptr;
  float* scratchOutput = nullptr;
  long scratchSize = 0;
};
