#include "protools/CQVLFretForgeProcessRTAS.h"

#include <algorithm>

#include "engine/CQVLDSPAlgInterface.h"

CQVLFretForgeProcessRTAS::CQVLFretForgeProcessRTAS(long reserved, long channels)
    : CQVLFretForgePT(reserved, channels) {}

CQVLFretForgeProcessRTAS::~CQVLFretForgeProcessRTAS() {
  delete[] scratch;
  scratch = nullptr;
  scratchSize = 0;
}

void CQVLFretForgeProcessRTAS::RenderAudio(float** inputs, float** outputs, long sampleCount) {
  // A negative count would become a huge unsigned block size further down.
  if (sampleCount <= 0 || !inputs || !outputs) return;
  if (GetNumOutputs() == 1) {
    // The second output goes to scratch of at most the engine's longest block; a longer block
    // runs in pieces.
    const long piece = std::min(sampleCount, kQVLMaxBlockFrames);
    if (scratchSize < piece) {
      float* grown = new float[static_cast<size_t>(piece)]();
      delete[] scratch;
      scratch = grown;
      scratchSize = piece;
    }
    for (long done = 0; done < sampleCount; done += piece) {
      // Local pairs: the library's pointer arrays are never written.
      float* ins[2] = {inputs[0] + done, inputs[0] + done};
      float* outs[2] = {outputs[0] + done, scratch};
      FretForgeProcessReplacing(this, ins, outs, meterIn, meterOut,
                                std::min(piece, sampleCount - done));
    }
  } else {
    FretForgeProcessReplacing(this, inputs, outputs, meterIn, meterOut, sampleCount);
  }
  const long channels = std::min(GetNumOutputs(), 2L);
  for (long i = 0; i < channels; ++i) blockMeters[i].store(meterOut[i], std::memory_order_relaxed);
}
