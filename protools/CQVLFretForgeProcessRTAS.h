// Real-time process (stereo or mono). A mono instance runs the engine as a pair of identical
// channels, the second output going to a scratch buffer.
// Threads: RenderAudio on the audio thread; the rest as CQVLAudioPlugInPT.
#pragma once

#include "platform/digidesign/CEffectProcessRTAS.h"
#include "protools/CQVLFretForgePT.h"

class CQVLFretForgeProcessRTAS : public CQVLFretForgePT, public CEffectProcessRTAS {
 public:
  CQVLFretForgeProcessRTAS(long reserved, long channels);
  ~CQVLFretForgeProcessRTAS() override;

  // Audio thread. Allocates only when a mono block is longer than any before.
  void RenderAudio(float** inputs, float** outputs, long sampleCount) override;

  float* scratch = nullptr;
  long scratchSize = 0;
};
