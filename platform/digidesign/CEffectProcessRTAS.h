// Real-time effect process: the library calls RenderAudio on the host's real-time thread,
// outside the group's critical section.
#pragma once

#include "platform/digidesign/CProcess.h"

class CEffectProcessRTAS : public virtual CEffectProcess {
 public:
  // Audio thread.
  virtual void RenderAudio(float** inputs, float** outputs, long sampleCount) = 0;
};
