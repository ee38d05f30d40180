#include "protools/CQVLFretForgeProcessAS.h"

#include <algorithm>

namespace {
constexpr long kQVLASBlock = 2048;

// A port with a buffer; one without a buffer counts as not connected.
SASConnection* Connected(SASConnection* c) { return c && c->fBuffer ? c : nullptr; }
long Available(const SASConnection* c) { return c ? std::max(c->fNumSamples, 0L) : 0; }
}  // namespace

CQVLFretForgeProcessAS::CQVLFretForgeProcessAS(long reserved) : CQVLFretForgePT(reserved, 2) {}

CQVLFretForgeProcessAS::~CQVLFretForgeProcessAS() {
  delete[] scratchInput;
  scratchInput = nullptr;
  delete[] scratchOutput;
  scratchOutput = nullptr;
  scratchSize = 0;
}

// The engine's state carries from one region (or preview) to the next: no reset is defined.
long CQVLFretForgeProcessAS::ProcessAudio(bool) {
  SASConnection* out0 = Connected(GetOutputConnection(0));
  SASConnection* out1 = Connected(GetOutputConnection(1));
  SASConnection* in0 = Connected(GetInputConnection(0));
  SASConnection* in1 = Connected(GetInputConnection(1));

  // The count never exceeds what a connected input holds or a connected output can take, so
  // counts that differ between ports cannot over-read or over-write.
  long count = 0;
  if (out0) count = in0 ? Available(in0) : 0;
  if (out1) {
    if (in1)
      count = in0 ? std::min(out0 ? count : Available(in0), Available(in1)) : Available(in1);
    else if (in0 && count == 0)
      count = Available(in0);
  }
  if (in0) count = std::min(count, Available(in0));
  if (in1) count = std::min(count, Available(in1));
  if (out0) count = std::min(count, Available(out0));
  if (out1) count = std::min(count, Available(out1));
  if (!out0 && !out1) count = 0;

  if (count > 0) {
    // A channel without an input reads zeros, one without an output writes to scratch.
    const bool needScratch = !(in0 && in1 && out0 && out1);
    const long wanted = std::min(count, kQVLASBlock);
    if (needScratch && scratchSize < wanted) {
      float* grownIn = new float[static_cast<size_t>(wanted)]();
      float* grownOut = nullptr;
      try {
        grownOut = new float[static_cast<size_t>(wanted)]();
      } catch (...) {
        delete[] grownIn;
        throw;
      }
      delete[] scratchInput;
      delete[] scratchOutput;
      scratchInput = grownIn;
      scratchOutput = grownOut;
      scratchSize = wanted;
    }
    const long channels = std::min(GetNumOutputs(), 2L);
    for (long done = 0; done < count;) {
      const long length = std::min(count - done, kQVLASBlock);
      float* ins[2] = {in0 ? in0->fBuffer + done : scratchInput,
                       in1 ? in1->fBuffer + done : scratchInput};
      float* outs[2] = {out0 ? out0->fBuffer + done : scratchOutput,
                        out1 ? out1->fBuffer + done : scratchOutput};
      FretForgeProcessReplacing(this, ins, outs, meterIn, meterOut, length);
      for (long i = 0; i < channels; ++i)
        blockMeters[i].store(meterOut[i], std::memory_order_relaxed);
      done += length;
      UpdateMeters();
    }
  }

  for (SASConnection* c : {out0, out1})
    if (c) c->fNumSamples = count;
  for (SASConnection* c : {in0, in1})
    if (c) c->fNumSamples = 0;
  return count;
}
