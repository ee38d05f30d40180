// Session chunks: a saved 'elck' chunk restores every control into a fresh instance of any type
// and renders the same audio; malformed or hostile chunks change nothing or only what a
// well-formed chunk may change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "tests/protools/PTTestSupport.h"

namespace {

using namespace pttest;

// Writes session chunks byte by byte, restores them into instances of a simulated host and checks
// what reached the controls, the engine and the audio. ChunkLayout describes a chunk, Build turns
// it into bytes through ChunkWriter, and the fixture loads a fresh host for each test. After a
// restore the tests call Pump before they read values back. The tests go from an exact round trip,
// through damaged headers and odd entries, to random bytes.
constexpr uint32_t kElck = 0x656C636Bu;
constexpr uint32_t kQrvl = 0x5172766Cu;
constexpr uint32_t kQVGdProduct = 0x71564764u;  // 'qVGd'
constexpr uint32_t kQVGd = 0x51564764u;
// The order matters: kIds[n] belongs to control n + 1, which Values puts at index n.
const uint32_t kIds[] = {0x65666646u, 0x65646F4Fu, 0x61726153u, 0x61726154u,
                         0x61726155u, 0x61726156u, 0x61726157u, 0x61726158u};

// Chunk bytes written field by field, little-endian, independently of the library's code.
struct ChunkWriter {
  std::vector<unsigned char> bytes;
  void U32(uint32_t v) {
    // Shifting the value, not copying its memory, gives the same order on any machine: 60 becomes
    // 3C 00 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  void F64(double v) {
    // memcpy takes the bit pattern of the double without breaking the aliasing rules.
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
  }
};

// The defaults describe a well-formed chunk, so a test changes just the field it wants wrong.
struct ChunkLayout {
  int64_t size = -1;  // -1: the true size
  int32_t version = 1;
  uint32_t manufacturer = kQrvl, product = kQVGdProduct, type = kQVGd, chunkID = kElck;
  // Wider than the 32-bit field it fills, so 0xFFFFFFFF stays a real count and is not mistaken for
  // the -1 marker.
  int64_t count = -1;  // -1: the number of entries
  std::vector<std::pair<uint32_t, double>> entries;
  size_t truncateTo = 0;  // 0: not truncated
};

std::vector<unsigned char> Build(const ChunkLayout& layout) {
  ChunkWriter w;
  // The header takes 60 bytes: six 32-bit fields, 32 bytes of name and the 32-bit count. An entry
  // takes 12, an ID of 4 and a double of 8, so eight entries give 156.
  const uint32_t trueSize = static_cast<uint32_t>(60 + 12 * layout.entries.size());
  w.U32(layout.size < 0 ? trueSize : static_cast<uint32_t>(layout.size));
  w.U32(static_cast<uint32_t>(layout.version));
  w.U32(layout.manufacturer);
  w.U32(layout.product);
  w.U32(layout.type);
  w.U32(layout.chunkID);
  // The array's unused tail is zero-filled, and all 32 bytes are written to keep the field's width
  // fixed.
  const char name[32] = "Velvet Grind";
  w.bytes.insert(w.bytes.end(), name, name + 32);
  w.U32(layout.count < 0 ? static_cast<uint32_t>(layout.entries.size())
                       : static_cast<uint32_t>(layout.count));
  for (const auto& e : layout.entries) {
    w.U32(e.first);
    w.F64(e.second);
  }
  // Cutting comes last, so the size and count fields still claim what the full chunk would hold.
  if (layout.truncateTo) w.bytes.resize(layout.truncateTo);
  return w.bytes;
}

std::vector<std::pair<uint32_t, double>> AllAt(double value) {
  std::vector<std::pair<uint32_t, double>> entries;
  for (uint32_t id : kIds) entries.emplace_back(id, value);
  return entries;
}

class SessionChunkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = LoadInProcess();
    ASSERT_TRUE(host);
  }
  std::vector<int32_t> Values(CQVLPTSimInstance* instance) {
    std::vector<int32_t> v;
    for (int32_t i = 1; i <= 8; ++i) v.push_back(instance->Value(i));
    return v;
  }
  std::unique_ptr<CQVLPTSimHost> host;
};

TEST_F(SessionChunkTest, RoundTripRendersTheSameAudio) {
  CQVLPTSimInstance* a = host->CreateInstance(kStereo, 48000);
  ASSERT_TRUE(a);
  a->SetNormalised(2, 5.0 / 7.0);
  a->SetNormalised(3, 0.66);
  a->SetNormalised(7, 0.12);
  // Automation applied at the first block boundary, before any audio.
  a->SetLaneMode(4, EQVLPTSimLaneMode::kRead);
  a->AddLanePoint(4, 0, a->NormalisedToValue(4, 0.3));
  a->Render(nullptr, nullptr, 0);
  host->Pump();
  const std::vector<unsigned char> chunk = a->SaveChunk();
  // 60 + 12 * 8: all eight controls are saved, including those left at their defaults.
  ASSERT_EQ(chunk.size(), 156u);
  const std::vector<std::vector<float>> x = {Signal(6000, 8), Signal(6000, 9)};
  std::vector<std::vector<float>> outA, outB;
  // So far `a` has rendered no samples, so it starts without past audio just as the fresh `b`
  // does. The outputs can then be compared for exact equality.
  ASSERT_EQ(a->RenderSignal(x, outA, {512}), 0);

  CQVLPTSimInstance* b = host->CreateInstance(kStereo, 48000);
  ASSERT_TRUE(b);
  ASSERT_EQ(b->RestoreChunk(chunk), 0);
  host->Pump();
  EXPECT_EQ(Values(b), Values(a));
  ASSERT_EQ(b->RenderSignal(x, outB, {512}), 0);
  EXPECT_EQ(outA, outB);
  // The restore told the host about every control.
  EXPECT_EQ(b->WriteCount(1) + b->WriteCount(8), 2);
  EXPECT_TRUE(FretForge(b)->echoList.empty());

  // The chunk came from a stereo instance at 48000, so this covers a change of both type and
  // sample rate.
  for (Type type : {kMono, kAudioSuite}) {
    CQVLPTSimInstance* other = host->CreateInstance(type, 44100);
    ASSERT_TRUE(other);
    ASSERT_EQ(other->RestoreChunk(chunk), 0);
    host->Pump();
    EXPECT_EQ(Values(other), Values(a)) << type;
    for (int32_t i = 1; i <= 8; ++i)
      EXPECT_EQ(Process(other)->GetPlugInParameter(i), ConvertToVSTValue(other->Value(i)));
  }

  // Another chunk ID changes nothing.
  CQVLPTSimInstance* c = host->CreateInstance(kStereo, 48000);
  const std::vector<int32_t> fresh = Values(c);
  // The bytes are the good ones from above; only the ID handed over with them differs.
  c->RestoreChunk(chunk, 0x61626364u);
  host->Pump();
  EXPECT_EQ(Values(c), fresh);
}

TEST_F(SessionChunkTest, MalformedChunksChangeNothing) {
  // 0.9 is far from the 0.2 given to control 3 below, so an entry applied by mistake would be
  // seen.
  const auto entries = AllAt(0.9);
  std::vector<std::pair<std::string, std::vector<unsigned char>>> cases;
  auto add = [&](const std::string& name, ChunkLayout layout) {
    // Cases that set no entries get all eight, which makes their true size 156.
    if (layout.entries.empty()) layout.entries = entries;
    cases.emplace_back(name, Build(layout));
  };
  ChunkLayout s;
  s.truncateTo = 40;
  add("truncated header", s);
  s = {};
  // 151 bytes: seven entries are whole and the last one is cut inside its double.
  s.truncateTo = 60 + 12 * 8 - 5;
  add("truncated entries", s);
  s = {};
  s.size = 60 + 12 * 8 + 12;
  add("size larger than the bytes", s);
  s = {};
  s.size = 60 + 12 * 7;
  add("size smaller than the bytes", s);
  s = {};
  s.version = 0;
  add("version 0", s);
  s = {};
  s.version = 2;
  add("version 2", s);
  s = {};
  s.product = 0x71564765u;
  add("other product", s);
  s = {};
  s.manufacturer = 0x41424344u;
  add("other manufacturer", s);
  s = {};
  s.chunkID = 0x61626364u;
  add("other chunk ID inside", s);
  s = {};
  // Nine entries would need 168 bytes, while the size field says 156.
  s.count = 9;
  add("count beyond the size", s);
  s = {};
  // In 32-bit arithmetic 60 + 12 * 0xFFFFFFFF wraps round to 48, which would seem to fit in 156
  // bytes.
  s.count = 0xFFFFFFFFu;
  add("count overflowing", s);
  // Added directly because truncateTo = 0 means "not truncated" and cannot ask for an empty chunk.
  cases.emplace_back("empty", std::vector<unsigned char>());

  CQVLPTSimInstance* instance = host->CreateInstance(kStereo, 48000);
  ASSERT_TRUE(instance);
  instance->SetNormalised(3, 0.2);
  host->Pump();
  const std::vector<int32_t> before = Values(instance);
  const float engineBefore = Process(instance)->GetPlugInParameter(3);
  // One instance goes through all the cases, so a change made by any of them would also fail those
  // that follow.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    instance->RestoreChunk(c.second);
    host->Pump();
    EXPECT_EQ(Values(instance), before);
    EXPECT_EQ(Process(instance)->GetPlugInParameter(3), engineBefore);
    EXPECT_EQ(instance->WriteCount(3), 0);
  }
  // The same bytes, well formed, do apply; the type may differ.
  ChunkLayout good;
  good.entries = entries;
  good.type = 0x51564766u;
  ASSERT_EQ(instance->RestoreChunk(Build(good)), 0);
  host->Pump();
  EXPECT_EQ(instance->Value(3), instance->NormalisedToValue(3, 0.9));
}

TEST_F(SessionChunkTest, EntriesAreValidatedOneByOne) {
  CQVLPTSimInstance* instance = host->CreateInstance(kStereo, 48000);
  ASSERT_TRUE(instance);
  const std::vector<int32_t> before = Values(instance);
  ChunkLayout layout;
  layout.entries = {
      {kIds[0], 0.0},                                       // applies
      {kIds[2], std::numeric_limits<double>::quiet_NaN()},  // keeps its value
      {kIds[3], std::numeric_limits<double>::infinity()},   // keeps its value
      {kIds[4], 1e300},                                     // clamped to the maximum
      {kIds[5], -5.0},                                      // clamped to the minimum
      {kIds[6], 0.25},                                      // first of two: applies
      {kIds[6], 0.75},
      {0x12345678u, 0.5},                                   // unknown: ignored
  };
  // The restore as a whole succeeds even though several of its entries are unusable.
  ASSERT_EQ(instance->RestoreChunk(Build(layout)), 0);
  host->Pump();
  const std::vector<int32_t> after = Values(instance);
  EXPECT_EQ(after[0], INT32_MIN);
  EXPECT_EQ(after[1], before[1]);  // not in the chunk
  EXPECT_EQ(after[2], before[2]);
  EXPECT_EQ(after[3], before[3]);
  EXPECT_EQ(after[4], INT32_MAX);
  EXPECT_EQ(after[5], INT32_MIN);
  // Normalised 0.25 maps to -2^31 + 0.25 * 2^32 = -1073741824. Had the second entry for this ID
  // won, 0.75 would have given a positive value.
  EXPECT_EQ(after[6], -1073741824);
  EXPECT_EQ(after[7], before[7]);
  // The 0.0 for the first control must reach the engine too, where it shows as bypass.
  EXPECT_TRUE(Process(instance)->dsp->currentAlgorithm->IsBypassed());
}

TEST_F(SessionChunkTest, RandomBytesNeverBreakTheEngine) {
  CQVLPTSimInstance* instance = host->CreateInstance(kMono, 48000);
  ASSERT_TRUE(instance);
  // The fixed seed repeats the same sequence on every run, so the `k` in a failure message
  // identifies the chunk.
  std::mt19937 random(2024);
  ChunkLayout valid;
  valid.entries = AllAt(0.5);
  const std::vector<unsigned char> base = Build(valid);
  for (int k = 0; k < 2000; ++k) {
    std::vector<unsigned char> bytes;
    if (k % 2 == 0) {
      bytes.resize(random() % 200);
      for (auto& b : bytes) b = static_cast<unsigned char>(random());
    } else {
      // A valid chunk with a few bytes changed, often still well formed in its header.
      bytes = base;
      const int flips = 1 + static_cast<int>(random() % 6);
      // Offsets start at 60, so only IDs and values change and the header stays valid. This has to
      // precede the cut below, since the subtraction needs more than 60 bytes.
      for (int f = 0; f < flips; ++f) bytes[60 + random() % (bytes.size() - 60)] = static_cast<unsigned char>(random());
      if (random() % 8 == 0) bytes.resize(random() % bytes.size());
    }
    // Every fifth round passes a random ID; the others use the right one so that the bytes
    // themselves get examined.
    const uint32_t id = k % 5 == 0 ? static_cast<uint32_t>(random()) : kElck;
    instance->RestoreChunk(bytes, id);
    host->Pump();
    for (long i = 1; i <= 8; ++i) {
      const float v = Process(instance)->GetPlugInParameter(i);
      ASSERT_TRUE(std::isfinite(v) && v >= 0.0f && v <= 1.0f) << k << ", " << i << ": " << v;
    }
  }
  std::vector<std::vector<float>> out;
  // Renders after all 2000 restores on the same instance, so damage they left in the engine could
  // surface as non-finite samples.
  instance->RenderSignal({Signal(2048)}, out, {512});
  for (float v : out[0]) ASSERT_TRUE(std::isfinite(v));
}

}  // namespace
