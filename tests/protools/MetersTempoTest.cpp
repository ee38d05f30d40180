// Meters pulled through the host, with their holds and clips, and the host tempo reaching the
// engine only through a MIDI registration of level 2 or more and only as a real tempo.
#include <gtest/gtest.h>

#include <limits>

#include "tests/protools/PTTestSupport.h"

namespace {

using namespace pttest;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One real block with the output meter seeded (the product engine leaves it as it is).
void BlockWithMeter(CQVLPTSimInstance* instance, float meter) {
  CQVLAudioPlugInPT* process = Process(instance);
  // The meters are planted before the block runs so that its metering picks them up. Both channels
  // get the same value, which lets one expected number serve for each channel.
  process->meterOut[0] = process->meterOut[1] = meter;
  std::vector<float> a(64, 0.1f), b(64, 0.1f), x(64), y(64);
  float* in[2] = {a.data(), b.data()};
  float* out[2] = {x.data(), y.data()};
  // An AudioSuite instance is rendered through ports that carry their own length, while the
  // real-time types take bare channel pointers and a frame count.
  if (instance->TypeIndex() == kAudioSuite) {
    SQVLPTSimPort ins[2] = {{true, a.data(), 64}, {true, b.data(), 64}};
    SQVLPTSimPort outs[2] = {{true, x.data(), 64}, {true, y.data(), 64}};
    int32_t processed = 0;
    instance->ProcessAudioSuite(ins, outs, &processed);
  } else {
    instance->Render(in, out, 64);
  }
}

// One pull: what is planted before it, the value and clip state the host must get, and the hold
// left behind for the next pull.
struct Pull {
  float seeded;  // NaN seeds NaN; kNoBlock pulls without a block in between
  int32_t value;
  bool clipped;
  float hold;
};
// A negative marker that no row uses as a meter value. NaN could not do this job, as it is itself
// a seed and never equals anything in a comparison.
constexpr float kNoBlock = -100.0f;

struct MeterRow {
  const char* name;
  std::vector<Pull> pulls;
};

TEST(MetersTest, PullSequences) {
  // In "over", the peak 1.5 clips and leaves a hold of 1.5 * 0.7 = 1.05. The next pull has no new
  // block, reports that hold, still clips and leaves 0.735. The third reports 0.735 without
  // clipping. Exactly 1.0 does not count as a clip, whereas NaN does, and NaN leaves a hold of
  // zero.
  const MeterRow rows[] = {
      {"half", {{0.5f, 1073741824, false, 0.35f}}},
      {"full scale", {{1.0f, 2147483647, false, 0.7f}}},
      {"over", {{1.5f, -1, true, 1.04999995f}, {kNoBlock, -1, true, 0.734999955f},
                {kNoBlock, 1578400384, false, 0.514499962f}}},
      {"NaN", {{kNaN, -1, true, 0.0f}, {kNoBlock, 0, false, 0.0f}}},
      // The hold (0.35) outweighs the smaller new block peak and decays by 0.7 per pull.
      {"decay", {{0.5f, 1073741824, false, 0.35f},
                 {0.2f, 751619264, false, static_cast<float>(double(0.35f) * 0.7)}}},
  };
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  for (const MeterRow& row : rows) {
    for (Type type : {kStereo, kMono, kAudioSuite}) {
      SCOPED_TRACE(::testing::Message() << row.name << ", type " << type);
      // A new instance for each row and type, so no hold or clip state carries over from the row
      // before.
      CQVLPTSimInstance* instance = host->CreateInstance(type, 48000);
      ASSERT_TRUE(instance);
      CQVLAudioPlugInPT* process = Process(instance);
      const size_t channels = type == kMono ? 1 : 2;
      bool everClipped = false;
      for (const Pull& pull : row.pulls) {
        // NaN differs from the marker, so a NaN seed does run a block.
        if (pull.seeded != kNoBlock) BlockWithMeter(instance, pull.seeded);
        const auto meters = instance->PullMeters();
        ASSERT_EQ(meters.size(), channels);
        for (size_t c = 0; c < channels; ++c) {
          EXPECT_EQ(meters[c].first, pull.value);
          EXPECT_EQ(meters[c].second, pull.clipped);
          EXPECT_EQ(process->peakHolds[c].load(), pull.hold);
          EXPECT_EQ(process->blockMeters[c].load(), 0.0f);  // every pull resets the block peak
        }
        // Once a pull has clipped, the expected state stays true for the rest of the row, even
        // when later pulls are back in range.
        everClipped = everClipped || pull.clipped;
        // Only the host clears the library's clipped state.
        EXPECT_EQ(instance->Clipped(), everClipped);
      }
      instance->ClearClipped();
      EXPECT_FALSE(instance->Clipped());
      host->DestroyInstance(instance);
    }
  }
}

TEST(MetersTest, ProductEngineMetersStayZero) {
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  CQVLPTSimInstance* instance = host->CreateInstance(kStereo, 48000);
  ASSERT_TRUE(instance);
  CQVLAudioPlugInPT* process = Process(instance);
  // The input stands at three times full scale, so meters that followed the signal would clip
  // here.
  const std::vector<std::vector<float>> loud(2, std::vector<float>(4096, 3.0f));
  std::vector<std::vector<float>> out;
  instance->RenderSignal(loud, out, {512});
  for (const auto& meter : instance->PullMeters()) {
    EXPECT_EQ(meter.first, 0);
    EXPECT_FALSE(meter.second);
  }
  EXPECT_FALSE(instance->Clipped());
  // Channels 2 and -1 lie outside the two meters and must read as zero.
  EXPECT_EQ(process->GetGUIMeterValue(true, 2), 0.0f);
  EXPECT_EQ(process->GetGUIMeterValue(false, -1), 0.0f);
  process->meterIn[1] = 0.25f;
  EXPECT_EQ(process->GetGUIMeterValue(true, 1), 0.25f);
}

TEST(TempoTest, HostTempoReachesTheEngineOnlyWhenRealAndRegistered) {
  const double inf = std::numeric_limits<double>::infinity();
  const double tempos[] = {121.0, std::numeric_limits<double>::quiet_NaN(), 0.0, -5.0, inf};
  for (int32_t level : {7, 2, 1, 0}) {
    for (double tempo : tempos) {
      SCOPED_TRACE(::testing::Message() << "level " << level << ", tempo " << tempo);
      // The level has to be set before the instance exists, because the instance registers while
      // it is being created. A new host for each pair also keeps the previous tempo out.
      auto host = LoadInProcess();
      ASSERT_TRUE(host);
      host->SetMIDIAcceptedLevel(level);
      CQVLPTSimInstance* instance = host->CreateInstance(kStereo, 48000);
      ASSERT_TRUE(instance);
      CQVLAudioPlugInPT* process = Process(instance);
      EXPECT_EQ(process->midiLoggedIn, level > 0);
      EXPECT_EQ(process->midiWorld.GetClientLevel(), level);
      host->SetHostTempo(tempo);
      const std::vector<std::vector<float>> in(2, Signal(2048));
      std::vector<std::vector<float>> out;
      instance->RenderSignal(in, out, {256});
      // At level 2 a tempo of 121 arrives, but at level 1 the engine stays at its 120. At level 7
      // a tempo of -5 leaves it at 120 as well.
      const bool delivered = level >= 2 && std::isfinite(tempo) && tempo > 0.0;
      EXPECT_EQ(process->dsp->currentAlgorithm->tempo.load(), delivered ? tempo : 120.0);
      // GetHostTempo hands on what the host reports, even -5 or NaN; the filter for real tempos
      // sits between it and the engine. NaN needs its own check because it is unequal to itself.
      if (level >= 2 && std::isnan(tempo)) {
        EXPECT_TRUE(std::isnan(process->GetHostTempo()));
      } else {
        EXPECT_EQ(process->GetHostTempo(), level >= 2 ? tempo : 120.0);
      }
    }
  }
}

}  // namespace
