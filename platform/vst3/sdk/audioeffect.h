// The processor base: the component plus the audio processor interface.
//
// Threads: process on the audio thread; everything else on the main thread, never while
// processing.
#pragma once

#include "platform/vst3/ivstaudioprocessor.h"
#include "platform/vst3/sdk/vstcomponent.h"

namespace Steinberg {
namespace Vst {

class AudioEffect : public Component, public IAudioProcessor {
 public:
  AudioEffect();

  QVL_VST3_FORWARD_REFCOUNT(Component)

  // Sets each bus's arrangement when the counts match the bus lists.
  tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                             SpeakerArrangement* outputs, int32 numOuts) override;
  tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override;
  tresult canProcessSampleSize(int32 symbolicSampleSize) override;
  uint32 getLatencySamples() override { return 0; }
  // Only 32-bit samples; then the set-up is stored.
  tresult setupProcessing(ProcessSetup& setup) override;
  tresult setProcessing(TBool) override { return kResultOk; }
  tresult process(ProcessData&) override { return kNotImplemented; }
  uint32 getTailSamples() override { return kNoTail; }

 protected:
  ProcessSetup processSetup;
};

}  // namespace Vst
}  // namespace Steinberg
