// The product's VST3 processor: creates the Velvet Grind engine and its change lists, and tells
// the engine the channel count whenever the buses change.
//
// Threads: as CQVLAudioPlugInVST3 (construction, destruction, initialize and
// setBusArrangements on the main thread, never while processing).
#pragma once

#include "vst3/CQVLAudioPlugInVST3.h"

namespace Steinberg {
namespace Vst {

class CQVLFretForgeVST3 : public CQVLAudioPlugInVST3 {
 public:
  CQVLFretForgeVST3();
  ~CQVLFretForgeVST3() override;

  // The factory's create function: a new processor as IAudioProcessor (one reference).
  static FUnknown* createInstance(void* context);

  tresult initialize(FUnknown* context) override;
  tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                             SpeakerArrangement* outputs, int32 numOuts) override;
  void PreProcess(ProcessData& data) override;
};

}  // namespace Vst
}  // namespace Steinberg
