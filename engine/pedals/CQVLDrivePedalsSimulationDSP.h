// The drive-pedal algorithm: eight simulated pedals behind one set of eight parameters
// ("Effect State", "Model" and six knobs). Each model is a chain of recursive filter stages
// around the diode limiter; the chain runs at an oversampled rate (L x the host rate, at most
// 192 kHz) between two polyphase resamplers, and the knob values glide through a one-pole
// smoother that redesigns their filters sample by sample.
//
// Threads:
// - construction and destruction: never while processing (the product engine's set-up thread);
// - ProcessReplacing, Init, Suspend, SlowInit, ClearFilterTmps, cleanOSbuffers and the chain
//   operations: the audio thread only (Init(true) allocates the resamplers and work buffers, the
//   one place where the audio thread allocates);
// - changeParameterProperties and ParRelations: user-interface thread (renaming allocates);
// - parameter values, bypass, sample rate, block size and the two flags may be written from any
//   thread through the base; the audio thread takes the flags at the start of each block.
#pragma once

#include <memory>
#include <string>

#include "engine/CQVLDSPAlgInterface.h"
#include "engine/pedals/CQVLAnalogSimulation.h"
#include "engine/pedals/PolyphaseResampler.h"
#include "engine/pedals/QVLPedalFilterDesigns.h"
#include "engine/pedals/QVLPedalModels.h"

class CQVLFQDiodeLimiterSimulation;

// One recursive filter stage in transposed form: gain (the designed b0), numerator ratios
// c[k] = b[k+1] / b0, denominator a[k] = a[k+1], and per channel one state per order.
// T is the precision of coefficients and states; a chain may run a stage with fewer orders
// than it holds.
template <typename T, int kOrder>
struct QVLFilterStage {
  T gain = 0;
  T c[kOrder] = {};
  T a[kOrder] = {};
  T s[2][kOrder] = {};

  void Clear() {
    for (auto& channel : s)
      for (T& v : channel) v = 0;
  }
  bool IsClear() const {
    for (const auto& channel : s)
      for (T v : channel)
        if (v != 0) return false;
    return true;
  }
};

class CQVLDrivePedalsSimulationDSP : public CQVLDSPAlgInterface, public CQVLAnalogSimulation {
 public:
  // Never while processing. Builds the parameter copies, the factory presets and the limiter.
  CQVLDrivePedalsSimulationDSP(double sampleRate, unsigned long blockSize);
  ~CQVLDrivePedalsSimulationDSP() override;
  CQVLDrivePedalsSimulationDSP(const CQVLDrivePedalsSimulationDSP&) = delete;
  CQVLDrivePedalsSimulationDSP& operator=(const CQVLDrivePedalsSimulationDSP&) = delete;

  // Audio thread. Always two channels: reads inputs[0..1], writes outputs[0..1] (they may be the
  // same buffers) and two values into each meter array.
  void ProcessReplacing(float** inputs, float** outputs, float* inputMeters, float* outputMeters,
                        long frames) override;
  using CQVLDSPAlgInterface::ProcessReplacing;

  // Audio thread. The caller has taken the flags; setupChanged tells whether sample rate or
  // block size changed. Re-reads the parameters and redesigns the filters; oversampling and the
  // work buffers are built again (states cleared, glides restarted) only when the base rate
  // differs from the last set-up or the block size exceeds the work buffers' capacity.
  void Init(bool setupChanged) override;
  // Audio thread (or never while processing): clears all processing memory and restarts the
  // knob glide from about 0.
  void Suspend() override;
  // Any thread: the empty text for every key and value.
  std::string ParRelations(long key, float value) override;
  // Audio thread, once before every sample a chain processes: knob smoothing and redesign.
  // Once every knob has reached its target it only tests one flag.
  void SlowInit() override {
    if (!knobsSettled) SmoothAndRedesign();
  }

  // Never while processing: leaves model 1's DC blocker out (on by default), so that renders can
  // be compared with ones made before it existed.
  void SetDCBlocking(bool on) { dcBlocking = on; }
  // Never while processing: with false, the distortion chains run channel by channel through
  // their one-channel samples instead of both channels at once (the same output, bit for bit;
  // for comparisons). Takes effect at the next model change or set-up that rebuilds.
  void SetStereoLanes(bool on) { stereoLanes = on; }

  // User-interface thread: names the algorithm's own knob parameters after a model.
  void changeParameterProperties(int model);

  // Audio thread: clears every filter state of both channels, nothing else.
  void ClearFilterTmps();
  // Audio thread (set-up): releases the four work buffers.
  void cleanOSbuffers();

  // The eight model chains; each processes one channel (0 or 1) sample by sample.
  void ProcessKVBooster(float* input, float* output, long sampleCount, long channel);
  void ProcessMXR(float* input, float* output, long sampleCount, long channel);
  void ProcessProCoRat(float* input, float* output, long sampleCount, long channel);
  void ProcessOD1(float* input, float* output, long sampleCount, long channel);
  void ProcessSD1(float* input, float* output, long sampleCount, long channel);
  void ProcessTS9(float* input, float* output, long sampleCount, long channel);
  void ProcessTS808(float* input, float* output, long sampleCount, long channel);
  void ProcessMetalZone(float* input, float* output, long sampleCount, long channel);

  // The filter designs at the rate the chains run (L x base rate); audio thread.
  void DesignCoefsInputFilter(double* b, double* a, int model);
  void DesignCoefsGainFilter(double* b, double* a, float pot, int model);
  void DesignCoefsToneFilter(double* b, double* a, float tone, int model);
  void DesignCoefsOutputFilter(double* b, double* a, float level, int model);
  void DesignCoefsBTFilter(double* b, double* a, float bass, float treble);
  void DesignCoefsMidFilter(double* b, double* a, float level, float frequency);
  void DesignCoefsOP1Filter(double* b, double* a);
  void DesignCoefsPostDistFilter(double* b, double* a);
  void DesignCoefsOP3Filter(double* b, double* a);

  // Read access for the product's tools and tests (audio thread or while not processing).
  int GetModel() const { return model; }
  int GetOversamplingFactor() const { return oversampling; }
  double GetHighRate() const { return oversampling * baseRate; }
  bool HasResamplers() const { return resamplers[0] != nullptr; }
  float GetSmoothedKnob(int knob) const { return knobs[knob].smoothed; }
  float GetKnobTarget(int knob) const { return knobs[knob].target; }
  // Number of filter redesigns so far (every design call of Init and SlowInit).
  unsigned long GetDesignCount() const { return designCount; }
  // True when every filter state of both channels is zero.
  bool FilterStatesAreClear() const;

  using ChainOperation = void (CQVLDrivePedalsSimulationDSP::*)(float*, float*, long, long);
  using StereoChainOperation = void (CQVLDrivePedalsSimulationDSP::*)(const float*, const float*,
                                                                      float*, float*, long);

  static constexpr int kNumKnobs = 6;
  static constexpr int kNumChannels = 2;
  static constexpr unsigned long kMaxWorkFrames = kQVLMaxBlockFrames;
  // Samples at the oversampled rate each work buffer holds at most: the longest block at the
  // 44.1 and 48 kHz factor of 4. Lower base rates oversample more and run shorter pieces.
  static constexpr long kMaxWorkSamples = kQVLMaxBlockFrames * 4;

 private:
  struct KnobRecord {
    float smoothed;
    float target;
    float state;
  };

  // One sample of a model chain on one channel.
  float SampleKVBooster(float x, long channel);
  float SampleMXR(float x, long channel);
  float SampleProCoRat(float x, long channel);
  float SampleOD1(float x, long channel);
  float SampleSD1(float x, long channel);
  float SampleMetalZone(float x, long channel);
  template <float (CQVLDrivePedalsSimulationDSP::*kSample)(float, long)>
  void RunStereo(const float* input0, const float* input1, float* output0, float* output1,
                 long sampleCount);

  // The distortion chains over both channels at once (the same results as RunStereo of their
  // Sample functions, bit for bit).
  void RunStereoMXR(const float* input0, const float* input1, float* output0, float* output1,
                    long sampleCount);
  void RunStereoProCoRat(const float* input0, const float* input1, float* output0,
                         float* output1, long sampleCount);
  void RunStereoMetalZone(const float* input0, const float* input1, float* output0,
                          float* output1, long sampleCount);
  template <typename Lanes, typename Glide, typename Settle>
  void RunLanes(Lanes& lanes, Glide glide, Settle settle, const float* input0,
                const float* input1, float* output0, float* output1, long sampleCount);

  bool KnobMoved(int knob) const;
  void SmootherStep(int knob);
  void SmoothAndRedesign();
  void SetUpLimiter(int forModel);
  void SelectChain(int forModel);
  void SetUpOversampling();
  // The block size the work buffers are sized for: the requested one, at least 1 and at most
  // kMaxWorkFrames, and at most kMaxWorkSamples / factor at the oversampling factor given
  // (longer blocks run in pieces).
  long RequestedWorkFrames(int factor) const;
  void ProcessBlock(float* const* inputs, float* const* outputs, long frames);
  float* ChainBuffer(int channel);
  void ClearProcessingState();
  // The knob smoother's coefficients, designed by SetParameterFilter.
  float SmootherB0() const { return smoothB0; }
  float SmootherRatio() const { return smoothB1overB0; }
  float SmootherA1() const { return smoothA1; }

  // Model number from the "Model" parameter, and the one the filters were last set up for.
  int model = 0;
  int previousModel = -1;
  // The model table's entry the current model runs as (set with the chain), and its index.
  const QVLPedalModels::QVLPedalModel* pedal = &QVLPedalModels::kQVLPedalModels[0];
  int pedalIndex = 0;
  // The model's chain over both channels at once, which the block processing runs.
  StereoChainOperation stereoChain = nullptr;

  KnobRecord knobs[kNumKnobs] = {};
  bool forceRedesign = true;
  // True while no handled knob can move before the next Init: SlowInit then has nothing to do.
  bool knobsSettled = false;

  // The base rate the algorithm is set up for (the last finite positive sample rate), and the
  // rate of the last set-up that built the resamplers and work buffers (0 before the first).
  double baseRate;
  double setUpRate = 0.0;
  int oversampling = 1;
  std::unique_ptr<PolyphaseResampler> resamplers[kNumChannels];
  // Work buffers: up-sampled input and chain output per channel, workFrames x L samples each.
  std::unique_ptr<float[]> upsampled[kNumChannels];
  std::unique_ptr<float[]> chainOutput[kNumChannels];
  long workFrames = 0;

  QVLFilterStage<float, 3> inputFilter;
  QVLFilterStage<float, 3> gainFilter;
  QVLFilterStage<float, 3> gainFilterDouble;  // the same design, run in double precision
  QVLFilterStage<float, 3> toneFilter;
  QVLFilterStage<double, 3> outputFilter;
  QVLFilterStage<double, 3> op1Filter;
  QVLFilterStage<double, 2> postDistFilter;
  QVLFilterStage<double, 5> op3Filter;
  QVLFilterStage<double, 3> btFilter;
  QVLFilterStage<double, 4> midFilter;
  QVLFilterStage<double, 1> dcBlocker;  // model 1's output only
  bool dcBlocking = true;
  bool stereoLanes = true;

  std::unique_ptr<CQVLFQDiodeLimiterSimulation> limiter;
  unsigned long designCount = 0;
};

// The designs run at the rate of the chains, L x base rate (inline: the gliding knobs call them
// once per sample).
inline void CQVLDrivePedalsSimulationDSP::DesignCoefsInputFilter(double* b, double* a,
                                                                 int forModel) {
  QVLPedalFilterDesigns::DesignCoefsInputFilter(b, a, forModel, GetHighRate());
}
inline void CQVLDrivePedalsSimulationDSP::DesignCoefsGainFilter(double* b, double* a, float pot,
                                                         int forModel) {
  QVLPedalFilterDesigns::DesignCoefsGainFilter(b, a, pot, forModel, GetHighRate());
}
inline void CQVLDrivePedalsSimulationDSP::DesignCoefsToneFilter(double* b, double* a, float tone,
                                                         int forModel) {
  QVLPedalFilterDesigns::DesignCoefsToneFilter(b, a, tone, forModel, GetHighRate());
}
inline void CQVLDrivePedalsSimulationDSP::DesignCoefsOutputFilter(double* b, double* a, float level,
                                                           int forModel) {
  QVLPedalFilterDesigns::DesignCoefsOutputFilter(b, a, level, forModel, GetHighRate());
}
inline void CQVLDrivePedalsSimulationDSP::DesignCoefsBTFilter(double* b, double* a, float bass,
                                                       float treble) {
  QVLPedalFilterDesigns::DesignCoefsBTFilter(b, a, bass, treble, GetHighRate());
}
inline void CQVLDrivePedalsSimulationDSP::DesignCoefsMidFilter(double* b, double* a, float level,
                                                        float frequency) {
  QVLPedalFilterDesigns::DesignCoefsMidFilter(b, a, level, frequency, GetHighRate());
}
inline void CQVLDrivePedalsSimulationDSP::DesignCoefsOP1Filter(double* b, double* a) {
  QVLPedalFilterDesigns::DesignCoefsOP1Filter(b, a, GetHighRate());
}
inline void CQVLDrivePedalsSimulationDSP::DesignCoefsPostDistFilter(double* b, double* a) {
  QVLPedalFilterDesigns::DesignCoefsPostDistFilter(b, a, GetHighRate());
}
inline void CQVLDrivePedalsSimulationDSP::DesignCoefsOP3Filter(double* b, double* a) {
  QVLPedalFilterDesigns::DesignCoefsOP3Filter(b, a, GetHighRate());
}
