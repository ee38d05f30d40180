/*
 * Adds the audio processing interface to the component: it negotiates bus arrangements and keeps
 * the processing set-up. The arrangements live in the bus lists inherited from Component, so buses
 * must have been added before a host can arrange or query them. Interface IDs not handled here
 * pass down to Component.
 */
#include "platform/vst3/sdk/audioeffect.h"

namespace Steinberg {
namespace Vst {

AudioEffect::AudioEffect() : processSetup{kRealtime, kSample32, 1024, 44100.0} {}

tresult AudioEffect::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (QVLSameIID(iid, IAudioProcessor::iid)) {
    addRef();
    *obj = static_cast<IAudioProcessor*>(this);
    return kResultOk;
  }
  return Component::queryInterface(iid, obj);
}

tresult AudioEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                        SpeakerArrangement* outputs, int32 numOuts) {
  if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kInvalidArgument;
  // Both counts are checked before anything is written, so a refused call leaves every arrangement
  // as it was. With one input and one output bus, numIns = 2 is refused.
  if (numIns != static_cast<int32>(audioInputs.size()) ||
      numOuts != static_cast<int32>(audioOutputs.size()))
    return kResultFalse;
  for (int32 i = 0; i < numIns; ++i) audioInputs[static_cast<std::size_t>(i)].arrangement = inputs[i];
  for (int32 i = 0; i < numOuts; ++i)
    audioOutputs[static_cast<std::size_t>(i)].arrangement = outputs[i];
  return kResultTrue;
}

tresult AudioEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
  std::vector<AudioBus>* list = busList(kAudio, dir);
  if (!list || index < 0 || index >= static_cast<int32>(list->size())) return kInvalidArgument;
  arr = (*list)[static_cast<std::size_t>(index)].arrangement;
  return kResultOk;
}

tresult AudioEffect::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult AudioEffect::setupProcessing(ProcessSetup& setup) {
  // An unsupported sample size returns before the copy, which keeps the earlier set-up in force.
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;
  processSetup = setup;
  return kResultOk;
}

}  // namespace Vst
}  // namespace Steinberg
