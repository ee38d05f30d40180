// The processor's audio interface: speaker arrangements, set-up, buffers and the block data.
//
// Threads: process on the audio thread; everything else on the main thread, never while
// processing.
#pragma once

#include <cstddef>

#include "platform/vst3/ivstcomponent.h"
#include "platform/vst3/ivstparameterchanges.h"

namespace Steinberg {
namespace Vst {

using SpeakerArrangement = uint64;
using Speaker = uint64;
namespace SpeakerArr {
// One bit per speaker. Mono has bit 19 of its own, so kMono is 0x80000 and differs from a lone
// left speaker, while kStereo is 3.
constexpr Speaker kSpeakerL = 1 << 0;
constexpr Speaker kSpeakerR = 1 << 1;
constexpr Speaker kSpeakerM = 1 << 19;
constexpr SpeakerArrangement kEmpty = 0;
constexpr SpeakerArrangement kMono = kSpeakerM;
constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
// The number of channels: one per set bit.
inline int32 getChannelCount(SpeakerArrangement arr) {
  int32 n = 0;
  while (arr) {
    // Clears the lowest set bit, so the loop runs once per channel: stereo goes 3, 2, 0 and counts
    // 2. An empty arrangement gives 0.
    arr &= arr - 1;
    ++n;
  }
  return n;
}
}  // namespace SpeakerArr

enum ProcessModes { kRealtime = 0, kPrefetch, kOffline };
enum SymbolicSampleSizes { kSample32 = 0, kSample64 };
constexpr uint32 kNoTail = 0;

// The three integers end at byte 12; natural alignment leaves 4 bytes unused before sampleRate at
// 16.
struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  // Upper limit for numSamples in the blocks that follow, so working buffers can be sized before
  // processing starts.
  int32 maxSamplesPerBlock;
  double sampleRate;
};
static_assert(sizeof(ProcessSetup) == 24, "ProcessSetup layout");
static_assert(offsetof(ProcessSetup, sampleRate) == 16, "ProcessSetup layout");

// The union has no tag of its own: symbolicSampleSize in ProcessData tells which pointer is valid,
// and reading the other would take floats for doubles.
struct AudioBusBuffers {
  int32 numChannels;
  // Bit n marks channel n as silent, so 3 covers both channels of a stereo bus.
  uint64 silenceFlags;
  union {
    float** channelBuffers32;
    double** channelBuffers64;
  };
};
static_assert(sizeof(AudioBusBuffers) == 24, "AudioBusBuffers layout");
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8, "AudioBusBuffers layout");
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16, "AudioBusBuffers layout");

// Passed by pointer only; the processor reads neither.
class IEventList : public FUnknown {
 public:
  QVL_VST3_IID(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44)
};
struct ProcessContext;

// Five integers take 20 bytes and 4 are padding, so the seven pointers run from 24 to 80.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  // Can be 0 when the host only delivers parameter changes, so those have to be handled even
  // without audio.
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  // The host may leave the change lists, event lists and context null, so test them before use.
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};
static_assert(sizeof(ProcessData) == 80, "ProcessData layout");
static_assert(offsetof(ProcessData, inputs) == 24, "ProcessData layout");
static_assert(offsetof(ProcessData, inputParameterChanges) == 40, "ProcessData layout");
static_assert(offsetof(ProcessData, processContext) == 72, "ProcessData layout");

// The host calls setupProcessing while the component is inactive, then setActive, then
// setProcessing, and only then process.
class IAudioProcessor : public FUnknown {
 public:
  QVL_VST3_IID(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D)
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                     SpeakerArrangement* outputs, int32 numOuts) = 0;
  virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 getLatencySamples() = 0;
  virtual tresult setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult setProcessing(TBool state) = 0;
  virtual tresult process(ProcessData& data) = 0;
  virtual uint32 getTailSamples() = 0;
};

}  // namespace Vst
}  // namespace Steinberg
