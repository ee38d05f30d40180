// The processor as a class: state, bus arrangements, processing and set-up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/CQVLFretForgePlugInDSP.h"
#include "tests/vst3/host/QVLTestHost.h"
#include "vst3/CQVLFretForgeVST3.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace QVLTestHost;

namespace {

// What parameters 0 to 7 hold in a new processor. The tests compare these exactly, so a changed
// engine default must be changed here too.
constexpr float kDefaults[8] = {1.0f, 0.0f, 0.425f, 1.0f, 0.816f, 0.18f, 0.618f, 0.325f};

// Owns one processor (released, not deleted: it is reference counted).
struct Processor {
  CQVLFretForgeVST3* p = new CQVLFretForgeVST3();
  HostApplication* host = new HostApplication;
  Processor() { p->initialize(host); }
  // The order matters: the processor was given the host in initialize(), so it is terminated and
  // released while the host still exists.
  ~Processor() {
    p->terminate();
    p->release();
    host->release();
  }
  CQVLPlugInDSP& engine() { return *p->GetEngine(); }
  CQVLDSPAlgInterface& algorithm() { return *engine().currentAlgorithm; }
  // Reads the parameters in the order of kDefaults and of the state records, so the three can be
  // compared position by position.
  std::vector<float> values() {
    std::vector<float> v;
    for (long i = 0; i < 8; ++i) v.push_back(engine().GetVSTParameter(i));
    return v;
  }
  void Setup(double rate = 48000.0, int32 block = 512) {
    // The structure takes the block size before the rate, the reverse of this method's own
    // arguments.
    ProcessSetup setup{kRealtime, kSample32, block, rate};
    // A failed ASSERT leaves this helper but not the calling test, which carries on with an
    // unprepared processor.
    ASSERT_EQ(p->setupProcessing(setup), kResultOk);
  }
};

// Copies the floats as they lie in memory, four bytes a value, so eight values give the 32-byte
// state.
std::string Records(const std::vector<float>& values) {
  std::string bytes(values.size() * 4, '\0');
  std::memcpy(&bytes[0], values.data(), bytes.size());
  return bytes;
}

std::vector<float> Defaults() { return std::vector<float>(kDefaults, kDefaults + 8); }

}  // namespace

TEST(VST3ProcessorState, RoundTripIsTheEightControlValuesLittleEndian) {
  Processor proc;
  const std::vector<float> set = {1.0f, 3.0f / 7.0f, 0.7f, 0.5f, 0.3f, 0.2f, 0.9f, 0.05f};
  MemoryStream in(Records(set));
  ASSERT_EQ(proc.p->setState(&in), kResultOk);
  EXPECT_EQ(proc.values(), set);
  MemoryStream out;
  ASSERT_EQ(proc.p->getState(&out), kResultOk);
  ASSERT_EQ(out.data.size(), 32u);
  EXPECT_EQ(out.data, Records(set));
  // Little-endian on this machine: the first record of 1.0f is 00 00 80 3F.
  EXPECT_EQ(out.data.substr(0, 4), std::string("\x00\x00\x80\x3F", 4));
}

TEST(VST3ProcessorState, StreamsTable) {
  // Every value differs from the default at its position, so a record that was not loaded shows up
  // whichever one it is.
  const std::vector<float> r = {0.0f, 1.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::string bytes;
    // Counts reads from 1, with 0 for no failure: a failure at the 4th read leaves three loaded
    // values.
    int failReadAt;
    tresult result;
    std::vector<float> expected;
  };
  // What a state cut short leaves behind: the first n values from the stream and defaults after
  // them. With 31 bytes there are 31 / 4 = 7 whole records, and the last 3 bytes are dropped. The
  // load answers kResultFalse, yet the values already read stay in place.
  auto prefix = [&](size_t n) {
    std::vector<float> v = Defaults();
    for (size_t i = 0; i < n; ++i) v[i] = r[i];
    return v;
  };
  std::vector<float> hostile = r;
  // Bad records do not fail the load. NaN and infinity leave the parameter as it was, here at its
  // default, while finite values are clamped to 0..1: -0.5 becomes 0 and 1.5 becomes 1.
  hostile[2] = nan;
  hostile[3] = inf;
  hostile[4] = -0.5f;
  hostile[5] = 1.5f;
  std::vector<float> hostileExpected = r;
  hostileExpected[2] = kDefaults[2];
  hostileExpected[3] = kDefaults[3];
  hostileExpected[4] = 0.0f;
  hostileExpected[5] = 1.0f;
  const std::vector<Case> cases = {
      {"empty", "", 0, kResultFalse, Defaults()},
      {"8 bytes", Records(r).substr(0, 8), 0, kResultFalse, prefix(2)},
      {"31 bytes", Records(r).substr(0, 31), 0, kResultFalse, prefix(7)},
      {"4th read fails", Records(r), 4, kResultFalse, prefix(3)},
      {"40 bytes", Records(r) + std::string(8, '\x7f'), 0, kResultOk, r},
      {"non-finite and out of range", Records(hostile), 0, kResultOk, hostileExpected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new processor for each case, as values loaded by the case before would stand where
    // defaults are expected.
    Processor proc;
    MemoryStream stream(c.bytes);
    stream.failReadAt = c.failReadAt;
    EXPECT_EQ(proc.p->setState(&stream), c.result);
    EXPECT_EQ(proc.values(), c.expected);
  }
}

TEST(VST3ProcessorState, FailingWritesAndNullStreams) {
  Processor proc;
  MemoryStream failing;
  failing.failWrites = true;
  EXPECT_EQ(proc.p->getState(&failing), kResultFalse);
  MemoryStream shortWrites;
  shortWrites.shortWrites = true;
  EXPECT_EQ(proc.p->getState(&shortWrites), kResultFalse);
  // A missing stream has its own answer, kInvalidArgument, apart from the kResultFalse of a stream
  // that fails.
  EXPECT_EQ(proc.p->getState(nullptr), kInvalidArgument);
  EXPECT_EQ(proc.p->setState(nullptr), kInvalidArgument);
}

namespace {

// One snapshot of what the host sees of the buses and what the engine was told, since the two can
// differ.
struct BusView {
  std::u16string inName, outName;
  int32 inChannels, outChannels;
  SpeakerArrangement inArr, outArr;
  long engineIns, engineOuts;
};

BusView View(Processor& proc) {
  // Zeroed first, so a bus that cannot be queried shows as an empty name with no channels.
  BusView v{};
  BusInfo info{};
  if (proc.p->getBusInfo(kAudio, kInput, 0, info) == kResultOk) {
    v.inName = info.name;
    v.inChannels = info.channelCount;
  }
  if (proc.p->getBusInfo(kAudio, kOutput, 0, info) == kResultOk) {
    v.outName = info.name;
    v.outChannels = info.channelCount;
  }
  proc.p->getBusArrangement(kInput, 0, v.inArr);
  proc.p->getBusArrangement(kOutput, 0, v.outArr);
  v.engineIns = proc.engine().getNumInputs();
  v.engineOuts = proc.engine().getNumOutputs();
  return v;
}

// The engine's channel count is passed apart from that of the buses because case 6 sets them apart
// on purpose: 2 on the buses, 5 in the engine.
void ExpectBuses(Processor& proc, const char16_t* in, const char16_t* out, int32 channels,
                 SpeakerArrangement inArr, SpeakerArrangement outArr, long engineChannels) {
  BusView v = View(proc);
  EXPECT_EQ(v.inName, in);
  EXPECT_EQ(v.outName, out);
  EXPECT_EQ(v.inChannels, channels);
  EXPECT_EQ(v.outChannels, channels);
  EXPECT_EQ(v.inArr, inArr);
  EXPECT_EQ(v.outArr, outArr);
  EXPECT_EQ(v.engineIns, engineChannels);
  EXPECT_EQ(v.engineOuts, engineChannels);
}

tresult Arrange(Processor& proc, SpeakerArrangement in, SpeakerArrangement out, int32 nIn = 1,
                int32 nOut = 1) {
  // Two entries back the counts, so nIn and nOut may be 2 at most.
  SpeakerArrangement ins[2] = {in, in};
  SpeakerArrangement outs[2] = {out, out};
  return proc.p->setBusArrangements(ins, nIn, outs, nOut);
}

constexpr SpeakerArrangement kMono = SpeakerArr::kMono;
constexpr SpeakerArrangement kStereo = SpeakerArr::kStereo;
// One channel like kMono but a different speaker bit, so a mono input with this output reveals
// which of the two arrangements the output bus takes.
constexpr SpeakerArrangement kLeftOnly = SpeakerArr::kSpeakerL;

}  // namespace

TEST(VST3ProcessorBuses, TheSevenCases) {
  {
    SCOPED_TRACE("1: two arrangements");
    Processor proc;
    EXPECT_EQ(Arrange(proc, kStereo, kStereo, 2, 1), kResultFalse);
    // The refused request leaves the initial stereo buses in place.
    ExpectBuses(proc, u"Stereo In", u"Stereo Out", 2, kStereo, kStereo, 2);
  }
  {
    SCOPED_TRACE("2: no input bus");
    Processor proc;
    // Removes the buses, so there is no input bus to rearrange. The destructor calls terminate() a
    // second time.
    proc.p->terminate();
    EXPECT_EQ(Arrange(proc, kMono, kMono), kResultFalse);
    EXPECT_EQ(proc.p->getBusCount(kAudio, kInput), 0);
  }
  {
    SCOPED_TRACE("4 then 3: mono, then the same mono again");
    Processor proc;
    EXPECT_EQ(Arrange(proc, kMono, kLeftOnly), kResultOk);
    ExpectBuses(proc, u"Mono In", u"Mono Out", 1, kMono, kMono, 1);  // both the input's
    // No arrangement used here has 5 channels, so the number serves as a marker: had the repeated
    // mono request reached the engine, it would read 1 again.
    proc.engine().setInOutsNumber(5, 5);
    EXPECT_EQ(Arrange(proc, kMono, kMono), kResultOk);
    EXPECT_EQ(proc.engine().getNumInputs(), 5);  // not told
  }
  {
    SCOPED_TRACE("5: stereo rebuilt from mono");
    Processor proc;
    // Goes to mono first, because a new processor is already stereo and the next request would
    // change nothing.
    ASSERT_EQ(Arrange(proc, kMono, kMono), kResultOk);
    EXPECT_EQ(Arrange(proc, kStereo, kStereo), kResultOk);
    ExpectBuses(proc, u"Stereo In", u"Stereo Out", 2, kStereo, kStereo, 2);
  }
  {
    SCOPED_TRACE("6: mono to stereo while stereo");
    Processor proc;
    // The marker again: mono to stereo is refused while the buses are stereo, and the 5 still
    // there afterwards shows the engine was not touched.
    proc.engine().setInOutsNumber(5, 5);
    EXPECT_EQ(Arrange(proc, kMono, kStereo), kResultFalse);
    ExpectBuses(proc, u"Stereo In", u"Stereo Out", 2, kStereo, kStereo, 5);
  }
  {
    SCOPED_TRACE("7: mono to stereo while mono restores stereo");
    Processor proc;
    ASSERT_EQ(Arrange(proc, kMono, kMono), kResultOk);
    // Refused, but not without effect: the buses go back to stereo and the engine from 1 channel
    // to 2. A caller must not read kResultFalse as nothing having changed.
    EXPECT_EQ(Arrange(proc, kMono, kStereo), kResultFalse);
    ExpectBuses(proc, u"Stereo In", u"Stereo Out", 2, kStereo, kStereo, 2);
  }
}

TEST(VST3ProcessorBuses, WhileActiveOnlyTheCurrentArrangementAndNullArrays) {
  Processor proc;
  ASSERT_EQ(proc.p->setActive(true), kResultOk);
  // Asking for the arrangement already in use succeeds even while active; a different one is
  // refused and changes nothing.
  EXPECT_EQ(Arrange(proc, kStereo, kStereo), kResultOk);
  EXPECT_EQ(Arrange(proc, kMono, kMono), kResultFalse);
  ExpectBuses(proc, u"Stereo In", u"Stereo Out", 2, kStereo, kStereo, 2);
  // Deactivated first, so the answer to the null arrays cannot come from the refusal while active.
  proc.p->setActive(false);
  EXPECT_EQ(proc.p->setBusArrangements(nullptr, 1, nullptr, 1), kInvalidArgument);
  BusInfo info{};
  // There is a single audio input bus, so index 1, the event type and a direction that is neither
  // input nor output all answer kInvalidArgument.
  EXPECT_EQ(proc.p->getBusInfo(kAudio, kInput, 1, info), kInvalidArgument);
  EXPECT_EQ(proc.p->getBusInfo(kEvent, kInput, 0, info), kInvalidArgument);
  EXPECT_EQ(proc.p->getBusInfo(kAudio, 7, 0, info), kInvalidArgument);
}

// ---- Processing -------------------------------------------------------------------------------

namespace {

class VST3ProcessorProcess : public ::testing::Test {
 protected:
  // Follows the order a VST3 host keeps: set-up while inactive, then activation, then processing.
  void SetUp() override {
    proc.Setup();
    proc.p->setActive(true);
    proc.p->setProcessing(true);
  }
  // Channel c runs at c + 1 times the first channel's frequency, so the channels carry different
  // signals. Frame 10 of channel 1, for example, is 0.4 * sin(0.62).
  static void Fill(ProcessBlock& b, int32 channels, int32 frames, double phase = 0.0) {
    for (int32 c = 0; c < channels; ++c)
      for (int32 i = 0; i < frames; ++i)
        b.In(c)[i] = static_cast<float>(0.4 * std::sin(0.031 * (i + phase) * (c + 1)));
  }
  Processor proc;
};

}  // namespace

TEST_F(VST3ProcessorProcess, QueuesApplyTheLastPointOnly) {
  ProcessBlock b(2, 2, 512);
  // Three points in one block end at the last value, 0.3, which then holds for the parameter; the
  // offsets 0, 100 and 200 do not split the block.
  b.inChanges.Add(2, {{0, 0.1}, {100, 0.2}, {200, 0.3}});
  b.inChanges.Add(3, {});                      // no points: skipped
  b.inChanges.Add(20, {{0, 0.9}});             // no such parameter
  b.inChanges.Add(4, {{0, std::nan("")}});     // dropped
  std::vector<float> expected = Defaults();
  expected[2] = 0.3f;
  EXPECT_EQ(proc.p->process(b.data), kResultOk);
  EXPECT_EQ(proc.values(), expected);
}

TEST_F(VST3ProcessorProcess, NoOutputQueuesAndANullQueueAreHarmless) {
  ProcessBlock b(2, 2, 512);
  // With no room for output queues, changes the processor wants to report cannot be handed over,
  // and process() must still succeed.
  b.outChanges.capacity = 0;
  b.inChanges.Add(2, {{0, 0.6}});
  EXPECT_EQ(proc.p->process(b.data), kResultOk);
  b.inChanges.nullQueue = true;
  EXPECT_EQ(proc.p->process(b.data), kResultOk);
  // The bound is the number of parameters, so changes that could not be delivered must not pile up
  // block after block.
  EXPECT_LE(proc.p->GetPendingCount(), 8);
  EXPECT_FLOAT_EQ(proc.engine().GetVSTParameter(2), 0.6f);
}

TEST_F(VST3ProcessorProcess, MonoEqualsTheFirstChannelOfAStereoRenderOfTheDuplicatedInput) {
  SpeakerArrangement mono = SpeakerArr::kMono;
  // A different arrangement is refused while active, so the activation made by SetUp is undone for
  // the change and then restored.
  proc.p->setActive(false);
  ASSERT_EQ(proc.p->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
  proc.p->setActive(true);
  Processor stereo;
  stereo.Setup();
  // Three blocks of 512, then one of 3 x 512 that the mono path must run in pieces.
  for (int32 frames : {512, 512, 512, 1536}) {
    ProcessBlock m(1, 1, frames);
    Fill(m, 1, frames);
    ASSERT_EQ(proc.p->process(m.data), kResultOk);
    std::vector<float> reference;
    // The reference always runs in blocks of 512, so 1536 frames become calls at 0, 512 and 1024.
    // Both processors live through the whole loop, so what the engines carry from block to block
    // must also match for the exact comparison to hold.
    for (int32 done = 0; done < frames; done += 512) {
      ProcessBlock s(2, 2, 512);
      for (int32 i = 0; i < 512; ++i) s.In(0)[i] = s.In(1)[i] = m.In(0)[done + i];
      ASSERT_EQ(stereo.p->process(s.data), kResultOk);
      reference.insert(reference.end(), s.Out(0), s.Out(0) + 512);
    }
    EXPECT_EQ(std::vector<float>(m.Out(0), m.Out(0) + frames), reference);
    // Two silent renders would also be equal, so the reference must hold sound.
    EXPECT_NE(reference, std::vector<float>(reference.size(), 0.0f));
    EXPECT_TRUE(m.GuardsIntact());
  }
}

TEST_F(VST3ProcessorProcess, SilentBlocksZeroAndFlagTheOutputWithoutRunningTheEngine) {
  // Runs a signal through the engine first, so the silent block follows sound and not a fresh
  // start.
  ProcessBlock warm(2, 2, 512);
  Fill(warm, 2, 512);
  proc.p->process(warm.data);
  ProcessBlock b(2, 2, 512);
  Fill(b, 2, 512);
  // A non-zero filling, so zeros found afterwards must have been written by process().
  for (int32 c = 0; c < 2; ++c) std::fill(b.Out(c), b.Out(c) + 512, 0.75f);
  // One bit per channel: 3 is binary 11, both channels silent. The buffers still hold a sine, so
  // the flags and not the samples decide.
  b.inBus.silenceFlags = 3;
  long unused = 0;
  proc.engine().SetVSTParameter(2, 0.9f, nullptr, unused);  // raises params-changed
  // Raised together with params-changed, because the silent block treats the pair differently from
  // this flag on its own, as the second half shows.
  proc.algorithm().RaiseSetupChanged();
  EXPECT_EQ(proc.p->process(b.data), kResultOk);
  EXPECT_EQ(b.outBus.silenceFlags, 3u);
  for (int32 c = 0; c < 2; ++c)
    EXPECT_EQ(std::vector<float>(b.Out(c), b.Out(c) + 512), std::vector<float>(512, 0.0f));
  EXPECT_FALSE(proc.algorithm().TakeParamsChanged());  // consumed by Init during the block
  EXPECT_FALSE(proc.algorithm().TakeSetupChanged());   // taken together with it
  EXPECT_EQ(b.outChanges.getParameterCount(), 0);

  // A raised setup-changed flag alone stays raised.
  proc.algorithm().RaiseSetupChanged();
  EXPECT_EQ(proc.p->process(b.data), kResultOk);
  EXPECT_TRUE(proc.algorithm().TakeSetupChanged());

  // In place: the host's buffer is left as it is.
  ProcessBlock inPlace(2, 2, 512, true);
  Fill(inPlace, 2, 512);
  // Copied before the call, since input and output share one buffer here and there would be
  // nothing left to compare with.
  const std::vector<float> before(inPlace.In(0), inPlace.In(0) + 512);
  inPlace.inBus.silenceFlags = 1;
  EXPECT_EQ(proc.p->process(inPlace.data), kResultOk);
  EXPECT_EQ(std::vector<float>(inPlace.Out(0), inPlace.Out(0) + 512), before);
}

TEST_F(VST3ProcessorProcess, DegenerateDataAppliesParametersAndTouchesNoAudio) {
  struct Case {
    const char* name;
    // Damages a block that was complete, so each case differs from a normal one just in what its
    // function changes.
    void (*spoil)(ProcessBlock&);
  };
  const Case cases[] = {
      {"no samples, null buses", [](ProcessBlock& b) {
         // Hosts make such calls to pass on parameter changes without audio, so the queues must be
         // applied before any early return.
         b.data.numSamples = 0;
         b.data.inputs = nullptr;
         b.data.outputs = nullptr;
       }},
      {"null channel arrays", [](ProcessBlock& b) {
         b.inBus.channelBuffers32 = nullptr;
         b.outBus.channelBuffers32 = nullptr;
       }},
      {"64-bit samples", [](ProcessBlock& b) { b.data.symbolicSampleSize = kSample64; }},
      {"null output channel", [](ProcessBlock& b) { b.outPtrs[1] = nullptr; }},
  };
  // Rises by 0.1 per case, giving 0.05, 0.15, 0.25 and 0.35. The cases share one processor, so a
  // fixed value could be left over from the case before and hide a change that was not applied.
  float value = 0.05f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessBlock b(2, 2, 256);
    Fill(b, 2, 256);
    for (int32 ch = 0; ch < 2; ++ch) std::fill(b.Out(ch), b.Out(ch) + 256, 0.5f);
    b.inChanges.Add(5, {{0, value}});
    c.spoil(b);
    EXPECT_EQ(proc.p->process(b.data), kResultOk);
    EXPECT_FLOAT_EQ(proc.engine().GetVSTParameter(5), value);
    // Read from the storage itself, which does not depend on the pointers the cases set to null.
    // Channel 0 must keep its 0.5 even when channel 1 alone is missing.
    EXPECT_EQ(std::vector<float>(b.outStore[0].begin(), b.outStore[0].begin() + 256),
              std::vector<float>(256, 0.5f));
    value += 0.1f;
  }
}

TEST(VST3ProcessorSetup, RateAndBlockSizeReachTheEngineOnlyWhenTheyChange) {
  Processor proc;
  proc.Setup(44100.0, 256);
  EXPECT_EQ(proc.algorithm().sampleRate.load(), 44100.0);
  EXPECT_EQ(proc.algorithm().blockSize.load(), 256u);
  // Clears the flag raised by the first set-up; otherwise the check after the identical second one
  // would find it still up.
  proc.algorithm().TakeSetupChanged();
  proc.Setup(44100.0, 256);
  EXPECT_FALSE(proc.algorithm().TakeSetupChanged());

  // A refused sample size does not undo the rate: it goes from 44100 to 96000 although the answer
  // is kResultFalse.
  ProcessSetup wide{kRealtime, kSample64, 256, 96000.0};
  EXPECT_EQ(proc.p->setupProcessing(wide), kResultFalse);
  EXPECT_EQ(proc.algorithm().sampleRate.load(), 96000.0);  // taken before the refusal

  // A negative block size is turned down before anything is stored, so the 22050 in the same
  // structure is not taken and the earlier values stand.
  ProcessSetup negative{kRealtime, kSample32, -1, 22050.0};
  EXPECT_EQ(proc.p->setupProcessing(negative), kInvalidArgument);
  EXPECT_EQ(proc.algorithm().sampleRate.load(), 96000.0);
  EXPECT_EQ(proc.algorithm().blockSize.load(), 256u);
}

TEST(VST3ProcessorSetup, ProcessBeforeSetupZeroFillsMonoAndAcceptsOnlyFloat) {
  // Setup() is left out on purpose: the mono path needs the scratch memory made at set-up, and
  // without it the block must come out as zeros. Input 0.5 and output filling 0.25 are both
  // non-zero, so neither a copy nor an untouched buffer can pass.
  Processor proc;
  SpeakerArrangement mono = SpeakerArr::kMono;
  ASSERT_EQ(proc.p->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
  ProcessBlock b(1, 1, 128);
  for (int32 i = 0; i < 128; ++i) b.In(0)[i] = 0.5f;
  std::fill(b.Out(0), b.Out(0) + 128, 0.25f);
  EXPECT_EQ(proc.p->process(b.data), kResultOk);  // no scratch yet: zeros, engine not run
  EXPECT_EQ(std::vector<float>(b.Out(0), b.Out(0) + 128), std::vector<float>(128, 0.0f));
  EXPECT_TRUE(b.GuardsIntact());
  EXPECT_EQ(proc.p->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(proc.p->canProcessSampleSize(kSample64), kResultFalse);
  EXPECT_EQ(proc.p->getLatencySamples(), 0u);
  EXPECT_EQ(proc.p->getTailSamples(), 0u);
}

namespace {

// Resident memory of the process now, in bytes.
size_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

struct HugeSetup {
  // Becomes part of the test's name, so GoogleTest allows only letters, digits and underscores,
  // and no two alike.
  const char* name;
  double rate;
  // What the host announces, as opposed to frames, the length it really sends.
  int32 maxBlock;
  int32 channels;
  int32 frames;  // the block processed after the set-up
};

class VST3ProcessorHugeSetup : public ::testing::TestWithParam<HugeSetup> {};

// 64 << 20 is 67,108,864 bytes. A single channel of 2^30 floats would take 4 GiB, so buffers sized
// by the announced block would go far past it.
constexpr size_t kSetupBound = size_t{64} << 20;

}  // namespace

// Whatever a host announces, set-up stays within a fixed memory bound, and a block longer than
// the engine's longest (run in pieces by the processor and inside the engine) sounds exactly
// like the engine's own rendering of it in one call.
TEST_P(VST3ProcessorHugeSetup, MemoryStaysBoundedAndALongBlockEqualsTheEngine) {
  const HugeSetup& c = GetParam();
  // Taken before the processor exists, so its construction counts towards the bound as well.
  const size_t idle = ResidentBytes();
  Processor proc;
  if (c.channels == 1) {
    SpeakerArrangement mono = SpeakerArr::kMono;
    ASSERT_EQ(proc.p->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
  }
  ProcessSetup setup{kRealtime, kSample32, c.maxBlock, c.rate};
  ASSERT_EQ(proc.p->setupProcessing(setup), kResultOk);
  // The engine keeps the announced number unreduced; what has to stay limited is the memory behind
  // it.
  EXPECT_EQ(proc.algorithm().blockSize.load(), static_cast<unsigned long>(c.maxBlock));
  ASSERT_EQ(proc.p->setActive(true), kResultOk);
  proc.p->setProcessing(true);
  const size_t afterSetup = ResidentBytes();
  std::printf("resident after set-up: %.1f MB above idle\n",
              (static_cast<double>(afterSetup) - static_cast<double>(idle)) / (1 << 20));
  // The sizes are unsigned, so min() keeps the difference from wrapping when memory has shrunk:
  // with idle 100 and 90 now, it gives 90 - 90 = 0.
  EXPECT_LT(afterSetup - std::min(idle, afterSetup), kSetupBound);

  ProcessBlock b(c.channels, c.channels, c.frames);
  for (int32 ch = 0; ch < c.channels; ++ch)
    for (int32 i = 0; i < c.frames; ++i)
      b.In(ch)[i] = static_cast<float>(0.5 * std::sin(0.013 * i * (ch + 1)));
  ASSERT_EQ(proc.p->process(b.data), kResultOk);
  EXPECT_TRUE(b.GuardsIntact());
  // Measured again because pages count as resident once they are touched, and buffers reserved at
  // set-up may first be written while a block runs.
  const size_t afterBlock = ResidentBytes();
  std::printf("resident after the first block: %.1f MB above idle\n",
              (static_cast<double>(afterBlock) - static_cast<double>(idle)) / (1 << 20));
  EXPECT_LT(afterBlock - std::min(idle, afterBlock), kSetupBound);

  // A bare engine with the same rate and block size, without the processor around it. It has two
  // channels in the mono cases too, as the processor's mono output is expected to equal the first
  // channel of a stereo render.
  CQVLFretForgePlugInDSP reference(false, false);
  reference.setInOutsNumber(2, 2);
  reference.SetSampleRate(c.rate);
  reference.SetBlockSize(c.maxBlock);
  std::vector<float> in0(b.In(0), b.In(0) + c.frames);
  // For mono, channels - 1 is 0, so both inputs are copies of the one channel; for stereo this is
  // channel 1.
  std::vector<float> in1(b.In(c.channels - 1), b.In(c.channels - 1) + c.frames);
  std::vector<float> out0(static_cast<size_t>(c.frames)), out1(static_cast<size_t>(c.frames));
  float* ins[2] = {in0.data(), in1.data()};
  float* outs[2] = {out0.data(), out1.data()};
  long changed[16];
  long count = 0;
  // Takes all frames in one call, while the processor may have split them, so equal samples show
  // that the splitting cannot be heard.
  reference.ProcessReplacing(ins, outs, c.frames, changed, count);
  EXPECT_EQ(std::vector<float>(b.Out(0), b.Out(0) + c.frames), out0);
  if (c.channels == 2) {
    EXPECT_EQ(std::vector<float>(b.Out(1), b.Out(1) + c.frames), out1);
  }
  EXPECT_NE(out0, in0);  // the pedal did run
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, VST3ProcessorHugeSetup,
    ::testing::Values(HugeSetup{"Block2pow30At48k", 48000.0, int32{1} << 30, 2, 100000},
                      HugeSetup{"Block2pow30At48kMono", 48000.0, int32{1} << 30, 1, 100000},
                      HugeSetup{"Block2pow24At768k", 768000.0, int32{1} << 24, 2, 100000},
                      HugeSetup{"Block2pow24At768kMono", 768000.0, int32{1} << 24, 1, 100000},
                      // The most oversampling there is: the engine's work buffers at their bound.
                      HugeSetup{"Block2pow20At1kMono", 1000.0, int32{1} << 20, 1, 5000}),
    [](const ::testing::TestParamInfo<HugeSetup>& info) { return std::string(info.param.name); });
