/*
 * Connects a VST3 host to the sound engine: it passes audio, parameter changes, saved state and
 * editor messages to the engine and carries the results back. In process(), input changes reach
 * the engine first, then the audio runs through RunEngine, and the parameters the engine reports
 * as changed go out through a pending queue. Editor requests arrive in notify(), which picks a
 * handler by message ID; replies go back as messages of their own. The engine pointer may be null,
 * so the host's entry points test it before they use it. AllocateLists must run once the engine
 * exists, and setupProcessing before audio, because the change lists and scratch buffers get their
 * sizes there.
 */
#include "vst3/CQVLAudioPlugInVST3.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "editor/QVLEditorMessages.h"
#include "engine/QVLPresetActions.h"
#include "vst3/QVLVST3Guarded.h"
#include "vst3/QVLVST3Messages.h"

namespace Steinberg {
namespace Vst {

using namespace Quorvale;

namespace {

// The state: one record per parameter, its control value as a float32 in the machine's byte
// order, in index order, no header. Both directions go through this one helper.
struct StateRecord {
  static constexpr int32 kSize = 4;
  static_assert(sizeof(float) == kSize, "a record is one float32");
  // False when the stream does not take or give the whole record.
  static bool Read(IBStream& stream, float& value) {
    // The bytes go through an array and memcpy because the stream deals in raw bytes; value is
    // left untouched when the record is short.
    unsigned char bytes[kSize] = {0, 0, 0, 0};
    int32 read = 0;
    if (stream.read(bytes, kSize, &read) != kResultOk || read != kSize) return false;
    std::memcpy(&value, bytes, kSize);
    return true;
  }
  static bool Write(IBStream& stream, float value) {
    unsigned char bytes[kSize];
    std::memcpy(bytes, &value, kSize);
    int32 written = 0;
    return stream.write(bytes, kSize, &written) == kResultOk && written == kSize;
  }
};

// The preset number of a selection request: read as a formatted stream reads a long, so a
// number beyond the range saturates (and then selects nothing) instead of wrapping or reading 0.
long ReadPresetNumber(const std::string& text) {
  // A zero from QVLReadNumber is ambiguous, so the text is scanned again to tell a real zero from
  // a number that did not fit. If "-99999999999" comes back as 0, the scan skips the sign, meets
  // the 9 and returns LONG_MIN; "000" or plain letters run through to the final return of 0.
  const std::int32_t number = QVLReadNumber(text);
  if (number != 0) return number;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Leading zeros are passed over, since they say nothing about the size; the first other digit
  // settles the result and the rest of the text is not looked at.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (text[i] != '0') return negative ? LONG_MIN : LONG_MAX;  // digits, yet no 32-bit number
  return 0;
}

AudioBus MakeBus(const char16_t* name, SpeakerArrangement arrangement) {
  AudioBus bus;
  bus.name = name;
  bus.busType = kMain;
  bus.flags = BusInfo::kDefaultActive;
  bus.arrangement = arrangement;
  return bus;
}

}  // namespace

CQVLAudioPlugInVST3::CQVLAudioPlugInVST3() = default;

CQVLAudioPlugInVST3::~CQVLAudioPlugInVST3() = default;

// Sizes the lists up front so that filling them during a block needs no allocation. Input, message
// and processing changes have separate lists, so a message does not overwrite what process() is
// collecting. Negative counts from the engine become 0, as the cast to size_t would turn them into
// huge sizes.
void CQVLAudioPlugInVST3::AllocateLists() {
  if (!engine) return;
  const long numParameters = std::max(0L, engine->GetNumParameters());
  const long setCapacity = std::max(0L, engine->GetMaxNumSetParameterChangedParams());
  const long processingCapacity = std::max(0L, engine->GetMaxNumProcessingChangedParams());
  // One slot per parameter is enough: QueuePending refuses duplicates and indices outside the
  // range, so the queue cannot need more.
  pendingIndices.assign(static_cast<std::size_t>(numParameters), 0);
  inputChanges.assign(static_cast<std::size_t>(setCapacity), 0);
  messageChanges.assign(static_cast<std::size_t>(setCapacity), 0);
  processingChanges.assign(static_cast<std::size_t>(processingCapacity), 0);
}

// ---- Added operations -----------------------------------------------------------------------

void CQVLAudioPlugInVST3::SetSelectedPresetNumber(long number) {
  // Selects the preset, then reads back the whole parameter set and sends it in one message: the
  // first index plus the values as packed floats. With 10 parameters the binary is 40 bytes, and
  // entry i belongs to index first + i. The values must be read after the selection, or the
  // receiver would get the old ones.
  if (!engine) return;
  PresetActions().Select(number);
  const long first = engine->GetFirstParameterIndex();
  const long count = std::max(0L, engine->GetNumParameters());
  std::vector<float> values(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = engine->GetPlugInParameter(first + i);
  QVLSendMessage(*this, kQVLMsgSyncParameters, [&](IAttributeList& attributes) {
    attributes.setInt(kQVLAttrSyncFirst, first);
    attributes.setBinary(kQVLAttrSyncValues, values.data(),
                         static_cast<uint32>(values.size() * sizeof(float)));
  });
}

float CQVLAudioPlugInVST3::GetPlugInParameter(long index) {
  return engine ? engine->GetPlugInParameter(index) : 0.0f;
}

// Adds changed indices to the queue that ProcessOutputParameterChanges empties, keeping first-come
// order. With first 0, capacity 3 and index 2 already waiting, the list {2, 5, 1} adds just 1: 2
// is a duplicate and 5 is out of range.
void CQVLAudioPlugInVST3::QueuePending(const std::vector<long>& list, long count) {
  if (!engine) return;
  const long first = engine->GetFirstParameterIndex();
  const long capacity = static_cast<long>(pendingIndices.size());
  // The reported count may exceed what the list holds, so it is cut to the list's size before
  // indexing.
  count = std::min(count, static_cast<long>(list.size()));
  for (long k = 0; k < count; ++k) {
    const long index = list[static_cast<std::size_t>(k)];
    if (index < first || index >= first + capacity) continue;  // no host parameter has it
    bool queued = false;
    for (long p = 0; p < pendingCount && !queued; ++p) queued = pendingIndices[static_cast<std::size_t>(p)] == index;
    if (!queued && pendingCount < capacity) pendingIndices[static_cast<std::size_t>(pendingCount++)] = index;
  }
}

// Applies one value per queue, the last point of the block, and ignores its sample offset.
// Parameters therefore move in block steps, with earlier points in the same block skipped. A value
// that QVLSanitiseControlValue rejects leaves the parameter as it was.
void CQVLAudioPlugInVST3::ProcessInputParameterChanges(ProcessData& data) {
  IParameterChanges* changes = data.inputParameterChanges;
  if (!changes || !engine) return;
  const int32 queues = changes->getParameterCount();
  for (int32 q = 0; q < queues; ++q) {
    IParamValueQueue* queue = changes->getParameterData(q);
    if (!queue) continue;
    const int32 points = queue->getPointCount();
    if (points <= 0) continue;
    int32 offset = 0;
    ParamValue value = 0.0;
    if (queue->getPoint(points - 1, offset, value) != kResultOk) continue;
    float control = 0.0f;
    if (!QVLSanitiseControlValue(value, control)) continue;
    const long id = static_cast<long>(queue->getParameterId());
    inputChangeCount = 0;
    // An empty list is passed as nullptr because data() of an empty vector need not be null.
    // Setting one parameter may change others; the indices reported here are queued so that the
    // host hears of them too.
    engine->SetVSTParameter(id, control, inputChanges.empty() ? nullptr : inputChanges.data(),
                            inputChangeCount);
    QueuePending(inputChanges, inputChangeCount);
    inputChangeCount = 0;
  }
}

// Sends the waiting parameters to the host, oldest first. The value is read now and not when the
// index was queued, so several changes to one parameter go out as a single point with the latest
// value.
void CQVLAudioPlugInVST3::ProcessOutputParameterChanges(ProcessData& data) {
  IParameterChanges* changes = data.outputParameterChanges;
  if (!changes || !engine) return;
  while (pendingCount > 0) {
    const long index = pendingIndices[0];
    const float value = engine->GetVSTParameter(index);
    const ParamID id = static_cast<ParamID>(index);
    int32 queueIndex = 0;
    // The host's queue is obtained before the entry is removed; when the host gives none, the
    // index stays at the front and is tried again later.
    IParamValueQueue* queue = changes->addParameterData(id, queueIndex);
    if (!queue) return;  // the rest waits for the next block
    for (long p = 1; p < pendingCount; ++p)
      pendingIndices[static_cast<std::size_t>(p - 1)] = pendingIndices[static_cast<std::size_t>(p)];
    --pendingCount;
    int32 pointIndex = 0;
    queue->addPoint(0, value, pointIndex);
  }
}

void CQVLAudioPlugInVST3::PreProcess(ProcessData&) {}

void CQVLAudioPlugInVST3::checkChangesInDSP() {
  if (!engine) return;
  int kind = 0;
  engine->getChanges(kind);
}

// ---- Component --------------------------------------------------------------------------------

tresult CQVLAudioPlugInVST3::receiveText(const char*) { return kResultOk; }

tresult CQVLAudioPlugInVST3::initialize(FUnknown* context) {
  return QVLGuarded([&]() -> tresult {
    tresult result = Component::initialize(context);
    if (result != kResultOk) return result;
    // New lists are built in full before the swap, so an allocation that throws leaves the
    // existing buses as they were.
    std::vector<AudioBus> inputs{MakeBus(u"Stereo In", SpeakerArr::kStereo)};
    std::vector<AudioBus> outputs{MakeBus(u"Stereo Out", SpeakerArr::kStereo)};
    audioInputs.swap(inputs);
    audioOutputs.swap(outputs);
    return kResultOk;
  });
}

tresult CQVLAudioPlugInVST3::terminate() {
  // An exception must not cross the plug-in interface into the host, so it becomes an error code.
  try {
    return Component::terminate();
  } catch (...) {
    return kInternalError;
  }
}

tresult CQVLAudioPlugInVST3::setActive(TBool state) { return Component::setActive(state); }

// Reads the records in the order getState writes them, from the first parameter index up. The
// stream holds no count, so 10 parameters mean exactly 40 bytes read. A stream that ends early
// gives kResultFalse, and the values applied before that point remain.
tresult CQVLAudioPlugInVST3::setState(IBStream* state) {
  if (!state) return kInvalidArgument;
  return QVLGuarded([&]() -> tresult {
    if (!engine) return kResultFalse;
    const long first = engine->GetFirstParameterIndex();
    const long count = engine->GetNumParameters();
    for (long i = 0; i < count; ++i) {
      float value = 0.0f;
      if (!StateRecord::Read(*state, value)) return kResultFalse;
      float control = 0.0f;
      // The record's four bytes are already consumed here, so skipping a bad value keeps the
      // following records in step.
      if (!QVLSanitiseControlValue(value, control)) continue;  // dropped: the value stays
      // No change list is requested, so nothing is queued for the host from here.
      long unused = 0;
      engine->SetVSTParameter(first + i, control, nullptr, unused);
    }
    return kResultOk;
  });
}

tresult CQVLAudioPlugInVST3::getState(IBStream* state) {
  if (!state) return kInvalidArgument;
  return QVLGuarded([&]() -> tresult {
    if (!engine) return kResultFalse;
    const long first = engine->GetFirstParameterIndex();
    const long count = engine->GetNumParameters();
    for (long i = 0; i < count; ++i)
      if (!StateRecord::Write(*state, GetPlugInParameter(first + i))) return kResultFalse;
    return kResultOk;
  });
}

// ---- Buses and set-up -------------------------------------------------------------------------

tresult CQVLAudioPlugInVST3::ApplyBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts,
                                                  bool tellEngine) {
  if (numIns != 1 || numOuts != 1) return kResultFalse;
  if (!inputs || !outputs) return kInvalidArgument;
  if (audioInputs.empty()) return kResultFalse;
  const SpeakerArrangement in = inputs[0];
  const SpeakerArrangement out = outputs[0];
  if (isActive()) {
    // Changes only while inactive; a request for what is there already is fine.
    const bool same = audioOutputs.size() == 1 && audioInputs[0].arrangement == in &&
                      audioOutputs[0].arrangement == out;
    return same ? kResultOk : kResultFalse;
  }
  const int32 inChannels = SpeakerArr::getChannelCount(in);
  const int32 outChannels = SpeakerArr::getChannelCount(out);
  auto rebuild = [&](const char16_t* inName, SpeakerArrangement inArr, const char16_t* outName,
                     SpeakerArrangement outArr, long channels) {
    // Both lists are complete before either swap, so input and output never end up describing
    // different layouts if an allocation throws.
    std::vector<AudioBus> newInputs{MakeBus(inName, inArr)};
    std::vector<AudioBus> newOutputs{MakeBus(outName, outArr)};
    audioInputs.swap(newInputs);
    audioOutputs.swap(newOutputs);
    if (tellEngine && engine) engine->setInOutsNumber(channels, channels);
  };
  if (inChannels == 1 && outChannels == 1) {
    if (audioInputs[0].arrangement == in) return kResultOk;
    // The output takes the input's arrangement, so two different one-channel arrangements end up
    // as the same one.
    rebuild(u"Mono In", in, u"Mono Out", in, 1);
    return kResultOk;
  }
  if (inChannels == 2 && outChannels == 2) {
    rebuild(u"Stereo In", in, u"Stereo Out", out, 2);
    return kResultOk;
  }
  if (audioInputs[0].arrangement == SpeakerArr::kStereo) return kResultFalse;
  rebuild(u"Stereo In", SpeakerArr::kStereo, u"Stereo Out", SpeakerArr::kStereo, 2);
  return kResultFalse;
}

tresult CQVLAudioPlugInVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                SpeakerArrangement* outputs, int32 numOuts) {
  return QVLGuarded([&]() -> tresult {
    // On this route tellEngine is false: the bus lists change, but the engine's channel count is
    // not set.
    return ApplyBusArrangements(inputs, numIns, outputs, numOuts, false);
  });
}

tresult CQVLAudioPlugInVST3::setupProcessing(ProcessSetup& setup) {
  // Checked before anything else, because a negative size would become an enormous one when cast
  // to size_t below.
  if (setup.maxSamplesPerBlock < 0) return kInvalidArgument;
  return QVLGuarded([&]() -> tresult {
    if (!(setup.sampleRate == sampleRate)) {  // an unordered stored rate counts as different
      sampleRate = setup.sampleRate;
      if (engine) engine->SetSampleRate(sampleRate);
    }
    if (setup.maxSamplesPerBlock != maxBlockSize) {
      // The scratch holds the announced size up to the engine's longest block; a longer block
      // runs in pieces, so a huge announced size costs no more memory than that.
      const std::size_t frames = static_cast<std::size_t>(
          std::min<long>(setup.maxSamplesPerBlock, kQVLMaxBlockFrames));
      // Both buffers are allocated before either is swapped in, and the new size is stored after
      // that. If memory runs out, the old scratch and old size still match, and a repeated request
      // tries again instead of being taken as already done.
      std::vector<float> a(frames, 0.0f);
      std::vector<float> b(frames, 0.0f);
      scratchA.swap(a);
      scratchB.swap(b);
      maxBlockSize = setup.maxSamplesPerBlock;
      // The engine is told the full announced size, not the capped length of the scratch.
      if (engine) engine->SetBlockSize(maxBlockSize);
    }
    return AudioEffect::setupProcessing(setup);
  });
}

// ---- Processing -------------------------------------------------------------------------------

void CQVLAudioPlugInVST3::RunEngine(float* in0, float* in1, float* out0, float* out1,
                                    int32 frames, bool mono, bool pieces) {
  if (!pieces) {
    float* ins[2] = {in0, in1};
    float* outs[2] = {out0, out1};
    processingChangeCount = 0;
    engine->ProcessReplacing(ins, outs, frames, processingChanges.data(), processingChangeCount);
    QueuePending(processingChanges, processingChangeCount);
    processingChangeCount = 0;
    return;
  }
  // The second channel lives in the scratch buffers: at most their length per piece.
  const int32 piece = static_cast<int32>(std::min(scratchA.size(), scratchB.size()));
  // The scratch is empty before set-up or when the announced size is 0; the output is then
  // silence, and a step of 0 could never finish the loop below.
  if (piece <= 0) {
    std::fill(out0, out0 + frames, 0.0f);
    if (out1) std::fill(out1, out1 + frames, 0.0f);
    return;
  }
  // With 1000 frames and a scratch of 512, the engine is called for 512 and then 488 frames.
  for (int32 done = 0; done < frames; done += piece) {
    const int32 n = std::min(piece, frames - done);
    float* pieceIn1 = mono ? scratchA.data() : in1 + done;
    // The copy is made before the engine writes this piece, so the second input keeps the original
    // samples even when the host uses one buffer for input and output.
    if (mono) std::copy(in0 + done, in0 + done + n, scratchA.data());
    std::fill(scratchB.data(), scratchB.data() + n, 0.0f);
    float* pieceOut1 = out1 ? out1 + done : scratchB.data();
    float* ins[2] = {in0 + done, pieceIn1};
    float* outs[2] = {out0 + done, pieceOut1};
    processingChangeCount = 0;
    engine->ProcessReplacing(ins, outs, n, processingChanges.data(), processingChangeCount);
    QueuePending(processingChanges, processingChangeCount);
    processingChangeCount = 0;
  }
}

tresult CQVLAudioPlugInVST3::process(ProcessData& data) {
  try {
    // Comes before the buffer checks, so a call without audio, such as a host's parameter flush
    // with zero samples, still applies its changes.
    ProcessInputParameterChanges(data);
    if (data.numInputs < 1 || data.numOutputs < 1 || !data.inputs || !data.outputs)
      return kResultOk;
    AudioBusBuffers& in = data.inputs[0];
    AudioBusBuffers& out = data.outputs[0];
    const int32 n = data.numSamples;
    const int32 c = in.numChannels;
    if (n <= 0 || data.symbolicSampleSize != kSample32 || c < 1 || out.numChannels < 1 ||
        !in.channelBuffers32 || !out.channelBuffers32)
      return kResultOk;
    const int32 used = std::min<int32>(std::min(c, out.numChannels), 2);
    // The pointers RunEngine will use are checked before any output is written. Further channels
    // are not needed by the engine, so they are tested for null where they are cleared.
    for (int32 ch = 0; ch < std::min<int32>(c, 2); ++ch)
      if (!in.channelBuffers32[ch]) return kResultOk;
    for (int32 ch = 0; ch < used; ++ch)
      if (!out.channelBuffers32[ch]) return kResultOk;

    // A block flagged silent skips the engine: the flags are passed on and the outputs cleared,
    // except where input and output share a buffer. Queued output changes stay queued until a
    // block reaches ProcessOutputParameterChanges.
    if (in.silenceFlags != 0) {
      out.silenceFlags = in.silenceFlags;
      for (int32 ch = 0; ch < std::min(c, out.numChannels); ++ch) {
        float* o = out.channelBuffers32[ch];
        if (o && o != in.channelBuffers32[ch]) std::fill(o, o + n, 0.0f);
      }
      CQVLDSPAlgInterface* algorithm = engine ? engine->currentAlgorithm : nullptr;
      // ProcessReplacing is not called on this path, so a waiting parameter change is handed to
      // the algorithm here. The setup flag is taken just when the parameter flag was set.
      if (algorithm && algorithm->TakeParamsChanged()) algorithm->Init(algorithm->TakeSetupChanged());
      return kResultOk;
    }

    // Cleared because the output now holds processed sound and a stale flag would tell the host to
    // treat it as silence.
    out.silenceFlags = 0;
    PreProcess(data);
    if (engine) {
      const bool mono = c == 1;
      float* in0 = in.channelBuffers32[0];
      float* in1 = mono ? nullptr : in.channelBuffers32[1];
      float* out0 = out.channelBuffers32[0];
      float* out1 = out.numChannels >= 2 ? out.channelBuffers32[1] : nullptr;
      // The engine takes two channels, so a missing second input or output has to be replaced from
      // the scratch buffers.
      const bool pieces = mono || !out1;
      RunEngine(in0, in1, out0, mono ? nullptr : out1, n, mono, pieces);
      // The engine fills at most two channels, so further outputs are cleared. One that shares its
      // buffer with the input of the same number is left alone, which lets that channel pass
      // through.
      for (int32 ch = 2; ch < out.numChannels; ++ch) {
        float* o = out.channelBuffers32[ch];
        if (o && !(ch < c && o == in.channelBuffers32[ch])) std::fill(o, o + n, 0.0f);
      }
    }
    ProcessOutputParameterChanges(data);
    return kResultOk;
  } catch (...) {
    return kInternalError;
  }
}

// ---- Messages ---------------------------------------------------------------------------------

CQVLPresetActions CQVLAudioPlugInVST3::PresetActions() {
  return CQVLPresetActions(*engine, QVLIsValidPresetName);
}

// Answers a request for one parameter's value: four bytes of index in, one raw float back under
// the same message ID. A payload of the wrong size still returns true, because the message was
// recognised and should not go on to the base class.
bool CQVLAudioPlugInVST3::HandleValueQuery(IAttributeList& attributes) {
  std::string payload;
  if (!QVLGetBinary(&attributes, kQVLAttrGetParameterValue, payload)) return false;
  if (payload.size() != sizeof(uint32)) return true;  // no reply
  uint32 parameter = 0;
  std::memcpy(&parameter, payload.data(), sizeof(parameter));
  const float value = GetPlugInParameter(static_cast<long>(parameter));
  QVLSendMessage(*this, kQVLMsgBinary, [&](IAttributeList& reply) {
    reply.setBinary(kQVLAttrSetParameterValue, &value, sizeof(value));
  });
  return true;
}

// Sets one parameter for the editor and sends back a message for each change the engine lists, so
// controls that moved along with it are updated as well. An index or value out of bounds is
// swallowed without a reply.
bool CQVLAudioPlugInVST3::HandleSetParameter(IAttributeList& attributes) {
  int64 index = 0;
  double value = 0.0;
  if (attributes.getInt(kQVLAttrParameterIndex, index) != kResultOk ||
      attributes.getFloat(kQVLAttrParameterValue, value) != kResultOk)
    return false;
  float control = 0.0f;
  if (index < 0 || index > kQVLMaxMessageParamId || !QVLSanitiseControlValue(value, control))
    return true;
  messageChangeCount = 0;
  engine->SetVSTParameter(static_cast<long>(index), control,
                          messageChanges.empty() ? nullptr : messageChanges.data(),
                          messageChangeCount);
  // The reported count is cut to the list's capacity, since entries beyond it were not stored.
  const long listed = std::min(messageChangeCount, static_cast<long>(messageChanges.size()));
  messageChangeCount = 0;
  for (long k = 0; k < listed; ++k) {
    const long changed = messageChanges[static_cast<std::size_t>(k)];
    const double changedValue = engine->GetPlugInParameter(changed);
    QVLSendMessage(*this, kQVLMsgSetParameter, [&](IAttributeList& reply) {
      reply.setInt(kQVLAttrParameterIndex, changed);
      reply.setFloat(kQVLAttrParameterValue, changedValue);
    });
  }
  return true;
}

void CQVLAudioPlugInVST3::SendPresetReply(const char* key, const std::string& text) {
  if (text.size() > UINT32_MAX) return;  // cannot be described by a binary size
  QVLSendMessage(*this, kQVLMsgPresetHandling, [&](IAttributeList& attributes) {
    attributes.setBinary(key, text.data(), static_cast<uint32>(text.size()));
  });
}

// The engine handles the text first and its changes are collected next; the answer goes out last,
// and an empty one sends nothing.
void CQVLAudioPlugInVST3::EngineStep(const std::string& text) {
  const std::string answer = engine->ProcessMessage(text);
  checkChangesInDSP();
  if (answer.empty() || answer.size() > UINT32_MAX) return;
  QVLSendMessage(*this, kQVLMsgDSPToUI, [&](IAttributeList& attributes) {
    attributes.setBinary(kQVLAttrDSPToUI, answer.data(), static_cast<uint32>(answer.size()));
  });
}

bool CQVLAudioPlugInVST3::HandlePresetMessage(IAttributeList& attributes) {
  // The request is named by its attribute (the controller matched the editor's text); the first
  // one present decides. Its payload is the editor's whole text.
  static const EQVLRequestKind kOrder[] = {
      EQVLRequestKind::kGetFactoryPresets,       EQVLRequestKind::kGetUserPresets,
      EQVLRequestKind::kSetPresetAsSaveAs,       EQVLRequestKind::kSetPresetSave,
      EQVLRequestKind::kSetPresetDelete,         EQVLRequestKind::kSetSelectedPresetNumber,
      EQVLRequestKind::kGetSelectedPresetNumber,
  };
  for (const EQVLRequestKind kind : kOrder) {
    std::string text;
    if (!QVLGetBinary(&attributes, QVLRequestKey(kind), text)) continue;
    RunPresetRequest(kind, text);
    return true;
  }
  return false;
}

// The three queries reply and return at once. The four commands act on the presets first and then
// fall through to EngineStep, so the engine sees the whole text after the preset change has been
// made.
void CQVLAudioPlugInVST3::RunPresetRequest(EQVLRequestKind kind, const std::string& text) {
  // A command's argument: what follows the key's length (empty for a shorter text).
  const std::size_t length = std::strlen(QVLRequestKey(kind));
  // The key is cut off by length alone, without comparing it: a 12-character key and a
  // 15-character text leave the last 3 characters.
  const std::string argument = text.size() > length ? text.substr(length) : std::string();
  switch (kind) {
    case EQVLRequestKind::kGetFactoryPresets:
      SendPresetReply(kQVLSetFactoryPresetsMessage,
                      QVLWritePresetList(kQVLSetFactoryPresetsMessage, engine->factoryPresetNames,
                                         engine->factoryPresetAlgorithms));
      return;
    case EQVLRequestKind::kGetUserPresets:
      SendPresetReply(kQVLSetUserPresetsMessage,
                      QVLWritePresetList(kQVLSetUserPresetsMessage, engine->userPresetNames,
                                         engine->userPresetAlgorithms));
      return;
    case EQVLRequestKind::kGetSelectedPresetNumber: {
      const long program = engine->GetPlugInProgram();
      // Where long has 64 bits the program number may not fit the message's 32-bit field, so it is
      // clamped instead of wrapping to some other preset's number.
      const std::int32_t number =
          program > INT32_MAX ? INT32_MAX
                              : (program < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(program));
      SendPresetReply(kQVLSetSelectedPresetNumber,
                      QVLMakeNumberMessage(kQVLSetSelectedPresetNumber, number));
      return;
    }
    case EQVLRequestKind::kSetPresetAsSaveAs: PresetActions().SaveAs(argument); break;
    case EQVLRequestKind::kSetPresetSave: PresetActions().Save(argument); break;
    case EQVLRequestKind::kSetPresetDelete: PresetActions().Delete(argument); break;
    case EQVLRequestKind::kSetSelectedPresetNumber:
      SetSelectedPresetNumber(ReadPresetNumber(argument));
      break;
    default: return;
  }
  EngineStep(text);
}

// The request holds two int64 values, data ID and then count, 16 bytes in all; anything after them
// is ignored. When the engine has no data to give, the request counts as handled and no reply is
// sent.
bool CQVLAudioPlugInVST3::HandleGetCustomFloatData(IAttributeList& attributes) {
  std::string payload;
  if (!QVLGetBinary(&attributes, kQVLAttrGetCustomFloatData, payload)) return false;
  if (payload.size() < 2 * sizeof(int64)) return true;  // not read, no reply
  int64 dataId = 0;
  int64 count = 0;
  std::memcpy(&dataId, payload.data(), sizeof(dataId));
  std::memcpy(&count, payload.data() + sizeof(dataId), sizeof(count));
  long engineCount = static_cast<long>(count);
  const float* data = engine->GetCustomFloatDataFromDSP(static_cast<long>(dataId), engineCount);
  // The test for a positive count comes before the cast, which would turn a negative one into a
  // huge number. The limit keeps the byte size within 32 bits.
  if (data && engineCount > 0 && static_cast<uint64>(engineCount) <= UINT32_MAX / sizeof(float)) {
    QVLSendMessage(*this, kQVLMsgGetCustomFloatData, [&](IAttributeList& reply) {
      reply.setBinary(kQVLAttrGetCustomFloatData, data,
                      static_cast<uint32>(engineCount * sizeof(float)));
    });
  }
  return true;
}

bool CQVLAudioPlugInVST3::HandleSetCustomFloatData(IAttributeList& attributes) {
  std::string payload;
  int64 dataId = 0;
  if (!QVLGetBinary(&attributes, kQVLAttrSetCustomFloatData, payload) ||
      attributes.getInt(kQVLAttrCustomFloatDataId, dataId) != kResultOk)
    return false;
  // Whole floats are taken and leftover bytes dropped, so a 10-byte payload gives 2 values. The
  // copy also provides the alignment a float needs, which a string's bytes do not promise.
  std::vector<float> values(payload.size() / sizeof(float));
  if (!values.empty()) std::memcpy(values.data(), payload.data(), values.size() * sizeof(float));
  engine->SetCustomFloatDataToDSP(static_cast<long>(dataId), values.data(),
                                  static_cast<long>(values.size()));
  return true;
}

tresult CQVLAudioPlugInVST3::notify(IMessage* message) {
  if (!message) return kInvalidArgument;
  return QVLGuarded([&]() -> tresult {
    // One handler per message ID, tried in this order; each answers false for a message without
    // the attributes it needs, which then goes to the SDK base like an unknown one.
    using Handler = bool (CQVLAudioPlugInVST3::*)(IAttributeList&);
    static const struct {
      const char* id;
      Handler handle;
    } kHandlers[] = {
        {kQVLMsgBinary, &CQVLAudioPlugInVST3::HandleValueQuery},
        {kQVLMsgSetParameter, &CQVLAudioPlugInVST3::HandleSetParameter},
        {kQVLMsgPresetHandling, &CQVLAudioPlugInVST3::HandlePresetMessage},
        {kQVLMsgGetCustomFloatData, &CQVLAudioPlugInVST3::HandleGetCustomFloatData},
        {kQVLMsgSetCustomFloatData, &CQVLAudioPlugInVST3::HandleSetCustomFloatData},
    };
    FIDString id = message->getMessageID();
    IAttributeList* attributes = message->getAttributes();
    // This test covers the handlers, which use the engine without checking it again; without an
    // engine, every message goes to the base class.
    if (engine && attributes && id) {
      for (const auto& handler : kHandlers) {
        if (!QVLIsMessage(id, handler.id)) continue;
        if ((this->*handler.handle)(*attributes)) return kResultOk;
        // IDs are matched once: a handler that declines ends the search, and the message goes to
        // the base class.
        break;
      }
    }
    return AudioEffect::notify(message);
  });
}

}  // namespace Vst
}  // namespace Steinberg
