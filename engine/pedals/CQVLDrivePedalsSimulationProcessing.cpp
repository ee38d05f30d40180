// Block processing of the drive-pedal algorithm: set-up (Init), oversampling around the model
// chains, knob smoothing with filter redesign (SlowInit) and clearing of processing memory.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/pedals/CQVLDrivePedalsSimulationDSP.h"
#include "engine/pedals/CQVLFQDiodeLimiterSimulation.h"
#include "engine/pedals/QVLDenormalGuard.h"
#include "engine/pedals/QVLPedalFilterDesigns.h"
#include "params/QVLBuildFlavour.h"

namespace {

constexpr float kKnobMoveThreshold = 1e-4f;
constexpr float kKnobSmootherPeriod = 0.09f;  // seconds: corner at 1 / 0.09 Hz
// The chains run at up to 192 kHz; below 1 kHz the factor stops growing (no real host runs there).
constexpr int kMaxOversampling = 192;

// The oversampling factor for a base rate: the rates of the 44.1 kHz family go to 176.4 kHz,
// those of the 48 kHz family to 192 kHz, any other rate as close below 192 kHz as an integer
// factor allows; rates above 192 kHz run without oversampling.
int OversamplingFactorFor(double rate) {
  if (!(rate > 0.0) || !std::isfinite(rate)) return 1;
  if (rate > 192000.0) return 1;
  const long n = static_cast<long>(rate);  // integer part, 0 to 192000
  double factor;
  if (n > 0 && n % 11025 == 0)
    factor = static_cast<double>(176400 / n);
  else if (n > 0 && n % 12000 == 0)
    factor = static_cast<double>(192000 / n);
  else
    factor = std::floor(192000.0 / rate);
  return static_cast<int>(std::clamp(factor, 1.0, static_cast<double>(kMaxOversampling)));
}

// Model number from the "Model" parameter's physical value: value + 0.5, truncated. A value that
// no int holds counts as a model outside 0 to 7.
int ModelNumberOf(double physical) {
  const double t = physical + 0.5;
  if (!(t > -1e6 && t < 1e6)) return -1;
  return static_cast<int>(t);
}

void ZeroDesign(double b[6], double a[6]) {
  std::fill(b, b + 6, 0.0);
  std::fill(a, a + 6, 0.0);
}

// True when any of the n samples is NaN or infinite (all exponent bits set).
bool HasNonFinite(const float* x, long n) {
  uint32_t found = 0;
  for (long i = 0; i < n; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &x[i], sizeof bits);
    found |= static_cast<uint32_t>((bits & 0x7f800000u) == 0x7f800000u);
  }
  return found != 0;
}

template <typename T, int kOrder>
void Store(const double b[6], const double a[6], QVLFilterStage<T, kOrder>& stage) {
  QVLPedalFilterDesigns::StoreFilterDesign(b, a, kOrder, stage.gain, stage.c, stage.a);
}

// Stores a design given as pairs (b[k], a[k]) in one or more stages of the same form: the values
// StoreFilterDesign gives, computed once and written from registers (a stage read back right
// after it was written would wait for the store).
template <typename T, int kOrder, typename... More>
inline void StorePairs(const QVLAnalogSimulationDetail::QVLDesignPairs& d,
                       QVLFilterStage<T, kOrder>& first, More&... more) {
  T gain;
  T c[kOrder];
  T a[kOrder];
  QVLPedalFilterDesigns::StoreFilterDesign(d, kOrder, gain, c, a);
  for (QVLFilterStage<T, kOrder>* stage : {&first, &more...}) {
    stage->gain = gain;
    for (int k = 0; k < kOrder; ++k) {
      stage->c[k] = c[k];
      stage->a[k] = a[k];
    }
  }
}

}  // namespace

void CQVLDrivePedalsSimulationDSP::ProcessReplacing(float** inputs, float** outputs,
                                                    float* inputMeters, float* outputMeters,
                                                    long frames) {
  inputMeters[0] = inputMeters[1] = 0.0f;
  outputMeters[0] = outputMeters[1] = 0.0f;
  if (frames < 0) frames = 0;

  if (IsBypassed() || (model != 0 && limiter == nullptr)) {
    for (int ch = 0; ch < kNumChannels; ++ch) {
      const float* in = inputs[ch];
      float* out = outputs[ch];
      float peak = 0.0f;
      for (long n = 0; n < frames; ++n) {
        const float x = in[n];
        out[n] = x;
        const float magnitude = std::fabs(x);
        if (magnitude > peak) peak = magnitude;
      }
      inputMeters[ch] = peak;
      outputMeters[ch] = peak;
    }
    lastInputMeters = inputMeters;
    lastOutputMeters = outputMeters;
    return;
  }

  // Decaying tails would otherwise run through subnormal numbers, several times slower.
  QVLDenormalGuard flushDenormals;

  const bool setup = TakeSetupChanged();
  const bool params = TakeParamsChanged();
  if (setup)
    Init(true);
  else if (params)
    Init(false);
  if (frames == 0) return;

  // A NaN or infinite input would poison every state it reaches for good: this block is
  // silenced and the processing memory cleared, so the next block plays normally.
  if (HasNonFinite(inputs[0], frames) || HasNonFinite(inputs[1], frames)) {
    ClearProcessingState();
    std::fill(outputs[0], outputs[0] + frames, 0.0f);
    std::fill(outputs[1], outputs[1] + frames, 0.0f);
    return;
  }

  ProcessBlock(inputs, outputs, frames);

  // States driven to infinity (an input too loud for the filters) are caught the same way.
  if (HasNonFinite(outputs[0], frames) || HasNonFinite(outputs[1], frames)) {
    ClearProcessingState();
    std::fill(outputs[0], outputs[0] + frames, 0.0f);
    std::fill(outputs[1], outputs[1] + frames, 0.0f);
  }
}

void CQVLDrivePedalsSimulationDSP::ProcessBlock(float* const* inputs, float* const* outputs,
                                                long frames) {
  if (oversampling == 1 || !resamplers[0] || !resamplers[1]) {
    (this->*stereoChain)(inputs[0], inputs[1], outputs[0], outputs[1], frames);
    return;
  }
  const int L = oversampling;
  if (workFrames <= 0 || !upsampled[0] || !upsampled[1] || !chainOutput[0] || !chainOutput[1]) {
    // Work buffers released outside a set-up: silence, and set up again at the next block.
    std::fill(outputs[0], outputs[0] + frames, 0.0f);
    std::fill(outputs[1], outputs[1] + frames, 0.0f);
    RaiseSetupChanged();
    return;
  }
  // Longer blocks than the work buffers hold run in pieces.
  for (long done = 0; done < frames;) {
    const long piece = std::min(frames - done, workFrames);
    const long high = piece * L;
    for (int ch = 0; ch < kNumChannels; ++ch)
      resamplers[ch]->Upsample(inputs[ch] + done, upsampled[ch].get(), piece);
    (this->*stereoChain)(upsampled[0].get(), upsampled[1].get(), ChainBuffer(0), ChainBuffer(1),
                         high);
    for (int ch = 0; ch < kNumChannels; ++ch)
      resamplers[ch]->Downsample(ChainBuffer(ch), outputs[ch] + done, piece);
    done += piece;
  }
}

float* CQVLDrivePedalsSimulationDSP::ChainBuffer(int channel) {
  // The chain output buffer starts with the down-sampler's history area.
  return chainOutput[channel].get() + resamplers[channel]->HistoryLength();
}

void CQVLDrivePedalsSimulationDSP::Init(bool setupChangedNow) {
  const long first = Quorvale::kQVLFirstParameterIndex;

  // 1. Model and knob targets.
  const int modelBefore = model;
  bool targetsChanged = false;
  if (CQVLAudioParameter* modelParameter = GetAudioParameter(first + 1))
    model = ModelNumberOf(modelParameter->GetPhysicalValue());
  for (int k = 0; k < kNumKnobs; ++k) {
    if (CQVLAudioParameter* knob = GetAudioParameter(first + 2 + k)) {
      const float target = static_cast<float>(knob->controlValue.load(std::memory_order_acquire));
      targetsChanged |= target != knobs[k].target;
      knobs[k].target = target;
    }
  }

  // A set-up rebuilds only when what it builds depends on changed: the base rate, or a block
  // longer than the work buffers hold. Any other set-up call (a host's tempo change, a repeated
  // rate or block-size call) keeps the filter states and the knob glides, so it cannot click.
  // A rate that is not a finite positive number never reaches the designs: the previous stays.
  bool rebuild = false;
  if (setupChangedNow) {
    const double rate = sampleRate.load(std::memory_order_acquire);
    if (std::isfinite(rate) && rate > 0.0) baseRate = rate;
    rebuild = baseRate != setUpRate ||
              (OversamplingFactorFor(baseRate) > 1 &&
               RequestedWorkFrames(OversamplingFactorFor(baseRate)) > workFrames);
  }

  // 2. The knob smoother runs at the base rate.
  SetParameterFilter(kKnobSmootherPeriod, static_cast<float>(baseRate));

  // 3. Oversampling.
  if (rebuild) {
    SetUpOversampling();
    Suspend();
    limiter->SetSampleRate(GetHighRate());
    setUpRate = baseRate;
  }

  // 4. Model change: fixed designs, chain and limiter, cleared states.
  if (model != previousModel || rebuild) {
    SelectChain(model);
    double b[6], a[6];
    ZeroDesign(b, a);
    DesignCoefsInputFilter(b, a, pedalIndex);
    Store(b, a, inputFilter);
    ++designCount;
    if (pedal->fixedFilters) {
      ZeroDesign(b, a);
      DesignCoefsOP1Filter(b, a);
      Store(b, a, op1Filter);
      ZeroDesign(b, a);
      DesignCoefsPostDistFilter(b, a);
      Store(b, a, postDistFilter);
      ZeroDesign(b, a);
      DesignCoefsOP3Filter(b, a);
      Store(b, a, op3Filter);
      designCount += 3;
    }
    if (pedal->dcBlocker) {
      ZeroDesign(b, a);
      QVLPedalFilterDesigns::DesignCoefsDCBlocker(b, a, GetHighRate());
      Store(b, a, dcBlocker);
    }
    SetUpLimiter(model);
    ClearFilterTmps();
    previousModel = model;
  }

  // 5. The first sample redesigns every knob filter. A set-up that rebuilt nothing and found
  // every value as it was leaves the designs alone: they are exactly what they would become.
  if (!setupChangedNow || rebuild || targetsChanged || model != modelBefore) {
    forceRedesign = true;
    knobsSettled = false;
  }
}

long CQVLDrivePedalsSimulationDSP::RequestedWorkFrames(int factor) const {
  // A host's negative block size arrives here wrapped around; read back as signed it counts as 1.
  const long frames = static_cast<long>(blockSize.load(std::memory_order_acquire));
  const long most = std::min(static_cast<long>(kMaxWorkFrames),
                             kMaxWorkSamples / static_cast<long>(std::max(factor, 1)));
  return std::clamp<long>(frames, 1, std::max(most, 1L));
}

void CQVLDrivePedalsSimulationDSP::SetUpOversampling() {
  for (auto& resampler : resamplers) resampler.reset();
  oversampling = OversamplingFactorFor(baseRate);
  if (oversampling == 1) return;  // the work buffers stay as they are, unused
  for (auto& resampler : resamplers) resampler.reset(new PolyphaseResampler(oversampling));
  cleanOSbuffers();
  workFrames = RequestedWorkFrames(oversampling);
  const size_t high = static_cast<size_t>(workFrames) * static_cast<size_t>(oversampling);
  const size_t history = static_cast<size_t>(resamplers[0]->HistoryLength());
  for (int ch = 0; ch < kNumChannels; ++ch) {
    upsampled[ch].reset(new float[high]());
    chainOutput[ch].reset(new float[history + high]());
  }
}

// The diode limiter's circuit of a model, from the model table; with the gain knob as its
// potentiometer, at the knob's smoothed position (log taper).
void CQVLDrivePedalsSimulationDSP::SetUpLimiter(int forModel) {
  const QVLPedalModels::QVLLimiterCircuit& c = QVLPedalModels::QVLPedalModelOf(forModel).limiter;
  if (!c.present) return;
  const double rpot = c.potIsGainKnob ? GetLogPot(knobs[0].smoothed, 10.0f) * c.Rpot : c.Rpot;
  limiter->SetValues(c.type, c.R1, c.R2, rpot, c.C1, c.C2);
}

inline bool CQVLDrivePedalsSimulationDSP::KnobMoved(int knob) const {
  return std::fabs(knobs[knob].target - knobs[knob].smoothed) > kKnobMoveThreshold;
}

inline void CQVLDrivePedalsSimulationDSP::SmootherStep(int knob) {
  KnobRecord& r = knobs[knob];
  const float before = r.smoothed;
  const float v = r.target * SmootherB0();
  r.smoothed = v + r.state;
  r.state = v * SmootherRatio() - r.smoothed * SmootherA1();
  // In single precision the glide can stall short of the target when a step is smaller than
  // half a unit in the last place (from 192 kHz on, more than 1e-4 away): the knob would then
  // count as moving, and redesign its filter, on every sample for good. A stalled glide
  // arrives at its target instead, with the smoother at rest there.
  if (r.smoothed == before && std::fabs(r.target - r.smoothed) > kKnobMoveThreshold) {
    r.smoothed = r.target;
    r.state = r.target * (SmootherB0() - SmootherA1());
  }
}

// A knob filter is designed only when the current model's chain runs its stage; the smoother
// steps (and the limiter's potentiometer) follow the knobs under every model. No output sample
// can see a skipped design: every Init forces a redesign before the first sample, so a stage
// that a new model runs is designed again before it runs.
void CQVLDrivePedalsSimulationDSP::SmoothAndRedesign() {
  const bool force = forceRedesign;
  bool stepped = false;
  double b[6], a[6];

  // Gain knob: gain-stage filter, and the limiter's potentiometer of the overdrive models.
  if (force || KnobMoved(0)) {
    SmootherStep(0);
    if (pedal->stages.gain) {
      const float s = knobs[0].smoothed;
      const double pot = GetLogPot(pedal->gainTaperReversed ? 1.0f - s : s, 10.0f);
      // Both copies of the gain stage hold the same stored values.
      StorePairs(QVLPedalFilterDesigns::GainFilterDesign(static_cast<float>(pot), pedalIndex,
                                                         GetHighRate()),
                 gainFilter, gainFilterDouble);
      ++designCount;
    }
    if (pedal->limiter.potIsGainKnob) SetUpLimiter(model);
    stepped = true;
  }

  // Tone knob, or bass and treble (knobs 3 and 4 step together).
  if (pedal->stages.bassTreble) {
    if (force || KnobMoved(2) || KnobMoved(3)) {
      SmootherStep(2);
      SmootherStep(3);
      StorePairs(QVLPedalFilterDesigns::BTFilterDesign(knobs[2].smoothed, knobs[3].smoothed,
                                                       GetHighRate()),
                 btFilter);
      ++designCount;
      stepped = true;
    }
  } else if (force || KnobMoved(2)) {
    SmootherStep(2);
    if (pedal->stages.tone) {
      ZeroDesign(b, a);
      DesignCoefsToneFilter(b, a, knobs[2].smoothed, pedalIndex);
      Store(b, a, toneFilter);
      ++designCount;
    }
    stepped = true;
  }

  // Level knob.
  if (force || KnobMoved(1)) {
    SmootherStep(1);
    if (pedal->stages.output) {
      ZeroDesign(b, a);
      DesignCoefsOutputFilter(b, a, knobs[1].smoothed, pedalIndex);
      Store(b, a, outputFilter);
      ++designCount;
    }
    stepped = true;
  }

  // Mid level and frequency (followed under every model, run by the metal model only).
  if (force || KnobMoved(4) || KnobMoved(5)) {
    SmootherStep(4);
    SmootherStep(5);
    if (pedal->stages.mid) {
      StorePairs(QVLPedalFilterDesigns::MidFilterDesign(knobs[4].smoothed, knobs[5].smoothed,
                                                        GetHighRate()),
                 midFilter);
      ++designCount;
    }
    stepped = true;
  }

  forceRedesign = false;
  // Nothing moved: until the next Init or Suspend nothing can, so later calls return at once.
  if (!stepped) knobsSettled = true;
}

void CQVLDrivePedalsSimulationDSP::Suspend() {
  ClearFilterTmps();
  for (KnobRecord& knob : knobs) {
    knob.smoothed = -0.1f;
    knob.state = 0.0f;
  }
  knobsSettled = false;
  if (limiter) limiter->suspend();
  for (auto& resampler : resamplers)
    if (resampler) resampler->Clear();
}

void CQVLDrivePedalsSimulationDSP::ClearProcessingState() {
  ClearFilterTmps();
  if (limiter) limiter->suspend();
  for (auto& resampler : resamplers)
    if (resampler) resampler->Clear();
}

void CQVLDrivePedalsSimulationDSP::ClearFilterTmps() {
  inputFilter.Clear();
  gainFilter.Clear();
  gainFilterDouble.Clear();
  toneFilter.Clear();
  outputFilter.Clear();
  op1Filter.Clear();
  postDistFilter.Clear();
  op3Filter.Clear();
  btFilter.Clear();
  midFilter.Clear();
  dcBlocker.Clear();
}

bool CQVLDrivePedalsSimulationDSP::FilterStatesAreClear() const {
  return inputFilter.IsClear() && gainFilter.IsClear() && gainFilterDouble.IsClear() &&
         toneFilter.IsClear() && outputFilter.IsClear() && op1Filter.IsClear() &&
         postDistFilter.IsClear() && op3Filter.IsClear() && btFilter.IsClear() &&
         midFilter.IsClear() && dcBlocker.IsClear();
}

void CQVLDrivePedalsSimulationDSP::cleanOSbuffers() {
  for (int ch = 0; ch < kNumChannels; ++ch) {
    upsampled[ch].reset();
    chainOutput[ch].reset();
  }
  workFrames = 0;
}
