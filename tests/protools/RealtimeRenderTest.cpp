// Real-time renders through the host simulator against a reference engine fed the same blocks
// and the same control values, for stereo and mono instances, several rates and block
// patterns, and settings made by host writes and automation.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "protools/CQVLFretForgeProcessRTAS.h"
#include "tests/protools/PTTestSupport.h"

// The counting allocator below pairs malloc with free itself; GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> gAllocations{0};
// The flag belongs to one thread, so allocations made by other threads during a measured render
// are not counted.
thread_local bool tCounting = false;
}  // namespace

namespace {
// malloc may return null for a size of zero, which the callers below would take for a failure, so
// at least one byte is requested. Relaxed order is enough because nothing but the number itself is
// read.
void* CountedAllocation(size_t size) {
  if (tCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
}  // namespace

// Every form that pairs with the plain deletes, so allocation and release always match.
void* operator new(size_t size) {
  // The throwing forms may not return null, so a failed malloc becomes bad_alloc.
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
// The nothrow forms pass the null on to the caller instead.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
// free ignores null, as delete must. The sized forms below can drop the size because free does not
// need it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace pttest;

enum Setting { kProgram3, kModel7Automated, kEffectOff };

// One host write: the sample position where it is due, the control index, and the value on the
// host's integer scale.
struct Point {
  int64_t time;
  long index;
  long value;
};

// The host writes of a setting: those before the first block (time 0), and automation points.
std::vector<Point> SettingWrites(Setting setting) {
  std::vector<Point> writes;
  switch (setting) {
    case kProgram3: {
      // A temporary engine is made just to read the values of program 3, which then become
      // ordinary host writes at time 0.
      CQVLFretForgePlugInDSP* engine = new CQVLFretForgePlugInDSP(false, false);
      for (const auto& entry : engine->getValuesForHostPreset(3))
        writes.push_back({0, entry.first, ConvertToDigiValue(entry.second)});
      delete engine;
      break;
    }
    case kModel7Automated:
      writes.push_back({0, 2, ConvertToDigiValue(1.0f)});
      writes.push_back({0, 3, ConvertToDigiValue(0.2f)});
      // Control 3 gets two later points and control 5 one. The points are listed in time order,
      // and the replay in the test relies on that.
      writes.push_back({3000, 3, ConvertToDigiValue(0.9f)});
      writes.push_back({3000, 5, ConvertToDigiValue(0.1f)});
      writes.push_back({9000, 3, ConvertToDigiValue(0.4f)});
      break;
    case kEffectOff:
      writes.push_back({0, 1, ConvertToDigiValue(0.0f)});
      break;
  }
  return writes;
}

// The block lengths are used in turn and start over at the end of the list until the signal is
// used up.
struct RenderRow {
  Type type;
  int32_t rate;
  std::vector<int32_t> blocks;
  Setting setting;
};

std::vector<RenderRow> Rows() {
  const std::vector<std::vector<int32_t>> patterns = {{512}, {64, 128, 32}, {1000, 7, 1000}, {10000}};
  const int32_t rates[] = {44100, 48000, 96000};
  std::vector<RenderRow> rows;
  // k moves on once per row and the innermost loop has three settings, so each setting stays with
  // one rate: program 3 at 44100, the automated model at 48000, and effect off at 96000. Two
  // types, four patterns and three settings make 24 rows.
  int k = 0;
  for (Type type : {kStereo, kMono})
    for (const auto& pattern : patterns)
      for (Setting setting : {kProgram3, kModel7Automated, kEffectOff})
        rows.push_back({type, rates[k++ % 3], pattern, setting});
  return rows;
}

class RealtimeRenderTest : public ::testing::TestWithParam<RenderRow> {};

TEST_P(RealtimeRenderTest, EqualsTheReferenceEngine) {
  const RenderRow& row = GetParam();
  const size_t length = 24000;
  const long channels = row.type == kStereo ? 2 : 1;
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  CQVLPTSimInstance* instance = host->CreateInstance(row.type, row.rate);
  ASSERT_TRUE(instance);
  auto* process = dynamic_cast<CQVLFretForgeProcessRTAS*>(Process(instance));
  ASSERT_TRUE(process);

  // The reference is told its longest block once, before rendering, while the instance learns
  // block lengths as they arrive.
  long largest = 0;
  for (int32_t b : row.blocks) largest = std::max<long>(largest, b);
  ReferenceEngine reference(channels, row.rate, largest);

  const std::vector<Point> writes = SettingWrites(row.setting);
  for (const Point& p : writes) {
    // Points at time 0 are written directly before the first block. Later ones go onto automation
    // lanes, which the simulator plays back during the render.
    if (p.time == 0) {
      ASSERT_EQ(instance->SetValue(static_cast<int32_t>(p.index), static_cast<int32_t>(p.value)), 0);
    } else {
      instance->SetLaneMode(static_cast<int32_t>(p.index), EQVLPTSimLaneMode::kRead);
      instance->AddLanePoint(static_cast<int32_t>(p.index), p.time, static_cast<int32_t>(p.value));
    }
  }
  host->Pump();
  // Host writes must not be queued for sending back to the host.
  EXPECT_EQ(process->echoList.size(), 0u);

  const std::vector<float> left = Signal(length, 1), right = Signal(length, 2);
  std::vector<float> outL(length), outR(length), refL(length), refR(length), refScratch(length);
  // Reference: the same values at the same block starts.
  for (const Point& p : writes)
    if (p.time == 0) reference.SetHostValue(p.index, p.value);
  // A marker no real meter gives here. After the render channel 0 must have been overwritten with
  // 0; channel 1 must be too in stereo, but must still hold 123 in mono.
  for (int i = 0; i < kQVLMaxMeters; ++i) process->blockMeters[i].store(123.0f);
  size_t done = 0, b = 0;
  while (done < length) {
    // The last block is cut to what is left: with 512 there are 46 full blocks and one of 448.
    const size_t n = std::min<size_t>(length - done, static_cast<size_t>(row.blocks[b]));
    b = (b + 1) % row.blocks.size();
    float* in[2] = {const_cast<float*>(left.data()) + done, const_cast<float*>(right.data()) + done};
    float* out[2] = {outL.data() + done, outR.data() + done};
    // The pointers are copied so that a render which swapped or advanced the entries of the arrays
    // would be noticed.
    float* const inBefore[2] = {in[0], in[1]};
    float* const outBefore[2] = {out[0], out[1]};
    ASSERT_EQ(instance->Render(in, out, static_cast<int32_t>(n)), 0);
    // The library's pointer arrays are never written.
    EXPECT_EQ(in[0], inBefore[0]);
    EXPECT_EQ(in[1], inBefore[1]);
    EXPECT_EQ(out[0], outBefore[0]);
    EXPECT_EQ(out[1], outBefore[1]);
    done += n;
  }

  // The reference replays the automation the lanes applied: a lane's latest point at or before
  // each block start, when it changed.
  std::map<long, long> applied;
  done = 0;
  b = 0;
  while (done < length) {
    // Must split the signal exactly as the loop above, or the reference would take automation at
    // other positions.
    const size_t n = std::min<size_t>(length - done, static_cast<size_t>(row.blocks[b]));
    b = (b + 1) % row.blocks.size();
    // Later points overwrite earlier ones, so this ends with the newest due value per control. In
    // blocks of 512, the point at 3000 takes effect at 3072. In blocks of 10000, nothing is due
    // until sample 10000, where control 3 goes straight to 0.4 and never sees 0.9.
    std::map<long, long> now;
    for (const Point& p : writes)
      if (p.time > 0 && p.time <= static_cast<int64_t>(done)) now[p.index] = p.value;
    for (const auto& e : now)
      if (!applied.count(e.first) || applied[e.first] != e.second) {
        // Passed on only when the value differs from the last one applied, as a lane does; the map
        // remembers that value.
        reference.SetHostValue(e.first, e.second);
        applied[e.first] = e.second;
      }
    // For mono the left signal fills both input slots and the second output goes to a scratch
    // buffer that is not compared.
    float* in[2] = {const_cast<float*>(left.data()) + done,
                    const_cast<float*>((channels == 2 ? right : left).data()) + done};
    float* out[2] = {refL.data() + done, (channels == 2 ? refR : refScratch).data() + done};
    reference.Process(in, out, static_cast<long>(n));
    done += n;
  }

  // Exact equality, since both sides run the same engine on the same blocks and values.
  EXPECT_EQ(outL, refL);
  if (channels == 2) {
    EXPECT_EQ(outR, refR);
  }
  EXPECT_EQ(process->blockMeters[0].load(), 0.0f);
  EXPECT_EQ(process->blockMeters[1].load(), channels == 2 ? 0.0f : 123.0f);
  if (row.setting == kEffectOff) {
    // With the effect off the output must match the input bit for bit, not just closely.
    EXPECT_EQ(outL, left);
  } else {
    EXPECT_NE(outL, left);
  }
}

// Each row becomes a test of its own, with its position in the list as the end of its name.
INSTANTIATE_TEST_SUITE_P(Rows, RealtimeRenderTest, ::testing::ValuesIn(Rows()));

TEST(RealtimeRenderInPlaceTest, StereoInPlaceGivesTheSameOutput) {
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  CQVLPTSimInstance* a = host->CreateInstance(kStereo, 48000);
  CQVLPTSimInstance* b = host->CreateInstance(kStereo, 48000);
  ASSERT_TRUE(a && b);
  const std::vector<std::vector<float>> in = {Signal(9000, 3), Signal(9000, 4)};
  std::vector<std::vector<float>> outA, outB;
  ASSERT_EQ(a->RenderSignal(in, outA, {300, 1024, 77}), 0);
  // The last argument renders in place, with the output written over the input buffers. An engine
  // that read a sample after overwriting it would differ from a.
  ASSERT_EQ(b->RenderSignal(in, outB, {300, 1024, 77}, true), 0);
  EXPECT_EQ(outA, outB);
}

TEST(RealtimeRenderAllocationTest, OnlyALongerBlockThanAnyBeforeMayAllocate) {
  // The counter sees allocations of this thread.
  tCounting = true;
  ::operator delete(::operator new(16));
  tCounting = false;
  // Proves that the replaced operators are in use; otherwise the zero counts below would say
  // nothing. The operators are called directly because a compiler may leave out an unused new
  // expression.
  ASSERT_GT(gAllocations.load(), 0);
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  for (Type type : {kStereo, kMono}) {
    SCOPED_TRACE(type);
    CQVLPTSimInstance* instance = host->CreateInstance(type, 48000);
    ASSERT_TRUE(instance);
    std::vector<float> l = Signal(8192, 5), r = Signal(8192, 6), ol(8192), orr(8192);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    // Starts again for each instance, since a new one has not yet grown its buffers.
    long largest = 0;
    // The first 512, the first 1024 and the first 3000 are longer than anything before and may
    // allocate. The other blocks, repeats and shorter ones alike, must not.
    for (int32_t n : {512, 512, 256, 1024, 1024, 100, 3000, 17, 3000, 2999}) {
      const bool longer = n > largest;
      largest = std::max<long>(largest, n);
      gAllocations.store(0);
      tCounting = true;
      instance->RenderAudio(in, out, n);
      // Counting ends before the checks, whose own messages may allocate.
      tCounting = false;
      if (!longer) {
        EXPECT_EQ(gAllocations.load(), 0) << "block of " << n;
      }
    }
  }
}

TEST(RealtimeRenderEdgeTest, NonPositiveCountsDoNothing) {
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  CQVLPTSimInstance* instance = host->CreateInstance(kMono, 44100);
  ASSERT_TRUE(instance);
  auto* process = dynamic_cast<CQVLFretForgeProcessRTAS*>(Process(instance));
  const unsigned long announced = process->dsp->currentAlgorithm->blockSize.load();
  // The output starts at a value the render would not leave by chance, so an untouched sample can
  // be recognised.
  float sample = 0.5f, result = 7.0f;
  float* in[1] = {&sample};
  float* out[1] = {&result};
  EXPECT_EQ(instance->RenderAudio(in, out, 0), 0);
  EXPECT_EQ(instance->RenderAudio(in, out, -5), 0);
  EXPECT_EQ(result, 7.0f);
  // A count of 0 or -5 must neither create the mono scratch buffer nor announce a new block size.
  EXPECT_EQ(process->scratchSize, 0);
  EXPECT_EQ(process->dsp->currentAlgorithm->blockSize.load(), announced);
}

TEST(RealtimeRenderEdgeTest, MonoScratchOnlyGrows) {
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  CQVLPTSimInstance* instance = host->CreateInstance(kMono, 48000);
  ASSERT_TRUE(instance);
  auto* process = dynamic_cast<CQVLFretForgeProcessRTAS*>(Process(instance));
  std::vector<float> in = Signal(128), out(128);
  float* ins[1] = {in.data()};
  float* outs[1] = {out.data()};
  // The 32 after the 128 keeps the size at 128, so the 128 that follows needs no new buffer.
  const struct {
    int32_t frames;
    long size;
  } steps[] = {{64, 64}, {128, 128}, {32, 128}, {128, 128}};
  for (const auto& s : steps) {
    instance->RenderAudio(ins, outs, s.frames);
    EXPECT_EQ(process->scratchSize, s.size) << s.frames;
  }
}

TEST(RealtimeRenderEdgeTest, MonoScratchStopsAtTheEngineBoundAndLongBlocksRunInPieces) {
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  CQVLPTSimInstance* mono = host->CreateInstance(kMono, 48000);
  CQVLPTSimInstance* stereo = host->CreateInstance(kStereo, 48000);
  ASSERT_TRUE(mono && stereo);
  auto* process = dynamic_cast<CQVLFretForgeProcessRTAS*>(Process(mono));
  constexpr int32_t kFrames = 100000;
  std::vector<float> in = Signal(kFrames, 7), monoOut(kFrames), left(kFrames), right(kFrames);
  float* monoIns[1] = {in.data()};
  float* monoOuts[1] = {monoOut.data()};
  mono->RenderAudio(monoIns, monoOuts, kFrames);
  EXPECT_EQ(process->scratchSize, kQVLMaxBlockFrames);
  // The stereo instance needs no scratch: its first channel is the mono render in one piece.
  float* stereoIns[2] = {in.data(), in.data()};
  float* stereoOuts[2] = {left.data(), right.data()};
  stereo->RenderAudio(stereoIns, stereoOuts, kFrames);
  EXPECT_EQ(monoOut, left);
  EXPECT_NE(monoOut, in);
}

TEST(RealtimeRenderEdgeTest, OnlyALongerBlockRaisesASetUp) {
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  CQVLPTSimInstance* instance = host->CreateInstance(kStereo, 48000);
  ASSERT_TRUE(instance);
  CQVLDSPAlgInterface* algorithm = Process(instance)->dsp->currentAlgorithm;
  std::vector<float> buffer(20000);
  float* in[2] = {buffer.data(), buffer.data()};
  std::vector<float> o1(20000), o2(20000);
  float* out[2] = {o1.data(), o2.data()};
  // The announced size is capped at 8192, but the comparison uses the real block length. A second
  // block of 20000 therefore raises nothing, although it is longer than the size announced.
  const struct {
    int32_t frames;
    bool raises;
    unsigned long announced;
  } steps[] = {{1000, true, 1000}, {1000, false, 1000}, {999, false, 1000}, {4000, true, 4000},
               {20000, true, 8192}, {20000, false, 8192}, {64, false, 8192}};
  // A short first block settles the starting state, so the step of 1000 is a real increase.
  instance->RenderAudio(in, out, 16);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.frames);
    // The block consumes its own set-up, so the announced size tells whether one was raised.
    const unsigned long before = algorithm->blockSize.load();
    instance->RenderAudio(in, out, s.frames);
    EXPECT_EQ(algorithm->blockSize.load(), s.announced);
    // A changed number can stand for a set-up because each raising step in the table announces a
    // size different from the one before it.
    EXPECT_EQ(algorithm->blockSize.load() != before, s.raises);
  }
}

}  // namespace
