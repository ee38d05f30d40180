/*
 * Connects host-facing parameter, set-up and block calls to the algorithms. Plain parameter reads
 * and writes use the host's index as a key of currentAlgorithm, while parameter texts and the
 * range check for physical values go through ResolveParamterIndex, which maps an index to an
 * algorithm and a local key. Sample rate, block size and tempo are stored in each algorithm before
 * its set-up flag is raised. setInOutsNumber sizes the meter and mono buffers that
 * ProcessReplacing uses, so it must not run during a block.
 */
#include "engine/CQVLPlugInDSP.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kDefaultEffectName[] = "Quorvale Effect";
constexpr char kDefaultEffectShortName[] = "effect";
constexpr long kMinMeterValues = 2;  // meter values an algorithm may write per array
constexpr size_t kMonoChannelFrames = 4096;  // the second channel of a mono set-up, per piece

}  // namespace

CQVLPlugInDSP::CQVLPlugInDSP(bool savingEnabled_, bool reservedFlag_)
    : CQVLPlugInInterface(savingEnabled_, reservedFlag_),
      paramInfo(nullptr),
      parameterChanged(true),
      effectName(kDefaultEffectName),
      effectShortName(kDefaultEffectShortName),
      effectId(QVLFourCharCode("eee0")),
      numInputs(0),
      numOutputs(0),
      algorithmCursor(algorithms.end()),
      parameterIndexEnd(0),
      numCommonParameters(0),
      numGlobalParameters(0),
      presetCount(0),
      hostPresetDefaultsBuilt(false) {
  // The counts start at 0, so this call passes the no-change test and allocates the meter arrays;
  // the algorithm map is still empty.
  setInOutsNumber(2, 2);
}

// paramInfo is not deleted here: the derived class that created it must do that in its own
// destructor.
CQVLPlugInDSP::~CQVLPlugInDSP() = default;

float CQVLPlugInDSP::GetPlugInParameter(long index) {
  if (!currentAlgorithm) return 0.0f;
  const CQVLAudioParameter* p = currentAlgorithm->GetAudioParameter(index);
  return p ? static_cast<float>(p->controlValue.load(std::memory_order_acquire)) : 0.0f;
}

void CQVLPlugInDSP::PresetLoaded() {}

void CQVLPlugInDSP::SetPlugInParameter(long index, float value) {
  long unused = 0;
  SetPlugInParameter(index, value, nullptr, unused);
}

void CQVLPlugInDSP::SetPlugInParameter(long index, float value, long* changedList,
                                       long& changedCount) {
  // Zeroed before the value is checked, so an ignored write also reports no changes. Without a
  // list the count is left alone, which lets the short overload pass a dummy.
  if (changedList) changedCount = 0;
  double control = value;
  if (!QVLSafeControlValue(control)) return;  // a NaN or infinity from outside is ignored
  parameterChanged.store(true, std::memory_order_release);
  if (!currentAlgorithm) return;
  if (CQVLAudioParameter* p = currentAlgorithm->GetAudioParameter(index))
    p->SetControlValue(control);
}

void CQVLPlugInDSP::SetPlugInProgramWillBeChanged() {}

long CQVLPlugInDSP::setInOutsNumber(long inputs, long outputs) {
  if (inputs == numInputs && outputs == numOutputs) return 0;
  numInputs = inputs;
  numOutputs = outputs;
  // An empty buffer is ProcessReplacing's sign for the direct path. With fewer than two channels
  // on either side it holds 8192 floats, the first half for the second input and the other half
  // for the second output.
  monoChannel.assign(inputs < 2 || outputs < 2 ? 2 * kMonoChannelFrames : 0, 0.0f);
  inputMeters.assign(static_cast<size_t>(std::max(inputs, kMinMeterValues)), 0.0f);
  outputMeters.assign(static_cast<size_t>(std::max(outputs, kMinMeterValues)), 0.0f);
  for (auto& entry : algorithms) entry.second->setIOSetup(inputs, outputs);
  return 0;
}

void CQVLPlugInDSP::SetAuxPointers(float** buffers, long a, long b, long c) {
  if (currentAlgorithm) currentAlgorithm->SetAuxPtr(buffers, a, b, c);
}

void CQVLPlugInDSP::ProcessReplacing(float** inputs, float** outputs, long frames,
                                     long* changedList, long& changedCount) {
  if (!currentAlgorithm) return;
  // Reset once for the whole block, so indices appended in later pieces add to the earlier ones.
  changedCount = 0;
  if (monoChannel.empty()) {
    currentAlgorithm->ProcessReplacing(inputs, outputs, inputMeters.data(), outputMeters.data(),
                                       frames, changedList, changedCount);
    return;
  }
  // A mono caller hands over one pointer per direction: the algorithm's second channel runs on
  // the engine's own buffers (its input a copy of the first input when there is only one), in
  // pieces.
  const long capacity = static_cast<long>(kMonoChannelFrames);
  float* secondIn = monoChannel.data();
  float* secondOut = secondIn + kMonoChannelFrames;
  // A block of 10000 frames runs as 4096, 4096 and 1808. The loop body runs once even for 0
  // frames, so the algorithm is called for an empty block, as it is on the direct path.
  long done = 0;
  do {
    const long piece = std::min(std::max(frames - done, 0L), capacity);
    // Copied before the call, so the second input still holds the original samples if input and
    // output share a buffer.
    if (numInputs < 2) std::copy(inputs[0] + done, inputs[0] + done + piece, secondIn);
    float* in[2] = {inputs[0] + done, numInputs < 2 ? secondIn : inputs[1] + done};
    float* out[2] = {outputs[0] + done, numOutputs < 2 ? secondOut : outputs[1] + done};
    currentAlgorithm->ProcessReplacing(in, out, inputMeters.data(), outputMeters.data(), piece,
                                       changedList, changedCount);
    done += piece;
  } while (done < frames);
}

void CQVLPlugInDSP::GetMeters(float*, float*) {}

float* CQVLPlugInDSP::GetCustomFloatDataFromDSP(long, long& count) {
  count = 0;
  return nullptr;
}

long CQVLPlugInDSP::SetCustomFloatDataToDSP(long, float*, long) { return 0; }

std::string CQVLPlugInDSP::GetParameterString(long index, bool withName, bool withUnit) {
  long local = 0;
  CQVLDSPAlgInterface* algorithm = ResolveParamterIndex(index, local);
  if (!algorithm) return std::string();
  const CQVLAudioParameter* p = algorithm->GetAudioParameter(local);
  return p ? p->GetParameterString(withName, withUnit, -1.0) : std::string();
}

long CQVLPlugInDSP::GetFirstPresetParameter() { return 0; }

std::vector<long> CQVLPlugInDSP::getChanges(int&) { return std::vector<long>(); }

std::string CQVLPlugInDSP::ProcessMessage(const std::string&) { return std::string(); }

CQVLDSPAlgInterface* CQVLPlugInDSP::ResolveParamterIndex(long index, long& local) {
  const long first = GetFirstParameterIndex();
  CQVLDSPAlgInterface* firstAlgorithm = algorithms.empty() ? nullptr : algorithms.begin()->second;
  local = index;
  if (index < first + numCommonParameters) return firstAlgorithm;
  // An index past the end keeps its value as the key, and the caller's lookup in the first
  // algorithm decides whether it exists.
  if (index >= first + GetNumParameters()) return firstAlgorithm;
  if (parameterOffsets.empty()) return firstAlgorithm;  // not laid out yet: keys are indices
  size_t position = 0;
  // Searches from the last algorithm down for an offset not above the index and falls back to
  // position 0. With offsets 1, 9, 17, index 11 gives position 1.
  for (size_t i = parameterOffsets.size() - 1; i >= 1; --i) {
    if (parameterOffsets[i] <= index) {
      position = i;
      break;
    }
  }
  // Removes the algorithm's shift but keeps the first index: 11 - (9 - 1) gives key 3. The
  // position doubles as the algorithm's key, so algorithms have to be numbered 0, 1, 2, ...
  // without gaps.
  local = index - (parameterOffsets[position] - parameterOffsets[0]);
  const auto it = algorithms.find(static_cast<long>(position));
  return it == algorithms.end() ? nullptr : it->second;
}

long CQVLPlugInDSP::ResolveDSPParametersOffset(CQVLDSPAlgInterface* algorithm) {
  long k = 0;
  for (auto& entry : algorithms) {
    if (entry.second == algorithm) {
      k = entry.first;
      break;
    }
  }
  // The reverse of the shift in ResolveParamterIndex: with offsets 1, 9, 17 the algorithm at key 1
  // gets 8, and its key 3 plus 8 is index 11 again. Key 0, an unknown algorithm or a layout not
  // yet built gives 0.
  if (k > 0 && k < static_cast<long>(parameterOffsets.size()))
    return parameterOffsets[static_cast<size_t>(k)] - parameterOffsets[0];
  return 0;
}

bool CQVLPlugInDSP::SetVSTParameter(long index, float control, long* changedList,
                                    long& changedCount) {
  SetPlugInParameter(index, control, changedList, changedCount);
  // Returns the state of the flag, not the effect of this call: the flag starts true, and an
  // earlier write may have raised it.
  return parameterChanged.load(std::memory_order_acquire);
}

bool CQVLPlugInDSP::SetRTASParameter(long index, float control, long* changedList,
                                     long& changedCount) {
  SetPlugInParameter(index, control, changedList, changedCount);
  return parameterChanged.load(std::memory_order_acquire);
}

bool CQVLPlugInDSP::SetAUParameter(long index, float physical, long* changedList,
                                   long& changedCount) {
  double value = physical;
  long local = 0;
  CQVLDSPAlgInterface* algorithm = ResolveParamterIndex(index, local);
  const CQVLAudioParameter* p = algorithm ? algorithm->GetAudioParameter(local) : nullptr;
  // A known parameter clamps the value to its physical range; without one only NaN and infinity
  // are refused. A refusal clears the count itself, because SetPlugInParameter, which otherwise
  // does so, is not reached.
  if (!(p ? QVLSafePhysicalValue(*p, value) : std::isfinite(value))) {
    if (changedList) changedCount = 0;
    return parameterChanged.load(std::memory_order_acquire);
  }
  const float control = ConvertPhysParValue2Control(index, static_cast<float>(value));
  if (paramInfo) paramInfo->ModifyParametersAccordigTo(index, control);
  SetPlugInParameter(index, control, changedList, changedCount);
  return parameterChanged.load(std::memory_order_acquire);
}

float CQVLPlugInDSP::GetVSTParameter(long index) { return GetPlugInParameter(index); }

float CQVLPlugInDSP::GetRTASParameter(long index) { return GetPlugInParameter(index); }

float CQVLPlugInDSP::GetAUParameter(long index) {
  return CovertControlValue2Phys(index, GetPlugInParameter(index));
}

float CQVLPlugInDSP::ConvertPhysParValue2Control(long index, float physical) {
  return paramInfo ? paramInfo->ConvertPhysParValue2Control(index, physical) : physical;
}

float CQVLPlugInDSP::CovertControlValue2Phys(long index, float control) {
  return paramInfo ? paramInfo->ConvertControlParValue2Phys(index, control) : control;
}

// Without parameter info this and the first index are 0, so ResolveParamterIndex hands an index
// unchanged to the first algorithm.
long CQVLPlugInDSP::GetNumParameters() { return paramInfo ? paramInfo->GetNumDSPParameters() : 0; }

long CQVLPlugInDSP::GetFirstParameterIndex() {
  return paramInfo ? paramInfo->GetFirstParameterIndex() : 0;
}

std::string CQVLPlugInDSP::GetEffectName(bool shortForm) const {
  return shortForm ? effectShortName : effectName;
}

CQVLAudioPreset* CQVLPlugInDSP::GetAudioPreset(long key) {
  return currentAlgorithm ? currentAlgorithm->GetAudioPreset(key) : nullptr;
}

void CQVLPlugInDSP::setGlobalAndCommonParamsNumber(long global, long common) {
  numGlobalParameters = global;
  numCommonParameters = common;
}

void CQVLPlugInDSP::SetSampleRate(double rate) {
  for (auto& entry : algorithms) {
    // Value first, flag second: the release store of the flag makes the new rate visible to the
    // thread that takes it. Algorithms that are not current are told too, so a later switch finds
    // the right rate.
    entry.second->sampleRate.store(rate, std::memory_order_relaxed);
    entry.second->RaiseSetupChanged();
  }
}

void CQVLPlugInDSP::SetBlockSize(long frames) {
  for (auto& entry : algorithms) {
    entry.second->blockSize.store(static_cast<unsigned long>(frames), std::memory_order_relaxed);
    entry.second->RaiseSetupChanged();
  }
}

void CQVLPlugInDSP::CheckTempo(double tempo) {
  if (!currentAlgorithm) return;
  // Only a real tempo is passed on: a NaN would differ from itself and raise a set-up on every
  // block, and 0, negative or infinite values mean the host has no tempo to give.
  if (!(std::isfinite(tempo) && tempo > 0.0)) return;
  const double current = currentAlgorithm->tempo.load(std::memory_order_relaxed);
  // Keeps a steady tempo from forcing a set-up on each block: a host that reports the starting 120
  // raises nothing. Checking the current algorithm is enough, as the loop below writes one tempo
  // to them all.
  if (tempo == current) return;
  for (auto& entry : algorithms) {
    entry.second->tempo.store(tempo, std::memory_order_relaxed);
    entry.second->RaiseSetupChanged();
  }
}

void CQVLPlugInDSP::Suspend() {
  // Includes the algorithms that are not current, so none resumes later with old processing state.
  for (auto& entry : algorithms) entry.second->Suspend();
}
