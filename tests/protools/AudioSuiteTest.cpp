// AudioSuite regions with every connection pattern: the output against a reference engine
// streaming the region in blocks of 2048 (no set-up at a short last block, so no click at the
// end), and the counts handed back on every port.
#include <gtest/gtest.h>

#include "protools/CQVLFretForgeProcessAS.h"
#include "tests/protools/PTTestSupport.h"

namespace {

using namespace pttest;

struct ASRow {
  const char* name;
  int32_t length;
  bool in0, in1, out0, out1;
  int32_t in0Length, in1Length;  // samples each input holds (-1: the region)
  std::vector<int32_t> calls;
  int32_t expected;  // samples processed
};

const ASRow kRows[] = {
    {"both pairs, one call", 5001, true, true, true, true, -1, -1, {5001}, 5001},
    {"both pairs, 4096 + 905", 5001, true, true, true, true, -1, -1, {4096, 905}, 5001},
    {"both pairs, 4096", 4096, true, true, true, true, -1, -1, {4096}, 4096},
    {"in0 and out0 only", 3000, true, false, true, false, -1, -1, {3000}, 3000},
    {"one sample", 1, true, true, true, true, -1, -1, {1}, 1},
    {"no input", 3000, false, false, true, true, -1, -1, {3000}, 0},
    {"out1 without in1", 2500, true, false, true, true, -1, -1, {2500}, 2500},
    {"out1 and in1 only", 2500, false, true, false, true, -1, -1, {2500}, 2500},
    {"inputs of unequal length", 5000, true, true, true, true, 1000, 5000, {5000}, 1000},
    // Without out0 the count still takes the shorter input, whichever it is.
    {"out0 unconnected, in0 shorter", 4000, true, true, false, true, 1500, 4000, {4000}, 1500},
    {"out0 unconnected, in1 shorter", 4000, true, true, false, true, 4000, 1500, {4000}, 1500},
};

class AudioSuiteTest : public ::testing::TestWithParam<ASRow> {};

TEST_P(AudioSuiteTest, RegionEqualsTheStreamedReference) {
  const ASRow& row = GetParam();
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  CQVLPTSimInstance* instance = host->CreateInstance(kAudioSuite, 48000);
  ASSERT_TRUE(instance);
  instance->SetNormalised(2, 4.0 / 7.0);
  instance->SetNormalised(3, 0.8);
  host->Pump();

  std::vector<SQVLPTSimRegionChannel> inputs(2), outputs(2);
  const bool inConnected[2] = {row.in0, row.in1};
  const int32_t inLength[2] = {row.in0Length, row.in1Length};
  const bool outConnected[2] = {row.out0, row.out1};
  for (int c = 0; c < 2; ++c) {
    inputs[c].connected = inConnected[c];
    if (inConnected[c])
      inputs[c].samples = Signal(static_cast<size_t>(inLength[c] < 0 ? row.length : inLength[c]),
                                 static_cast<unsigned>(c + 10));
    outputs[c].connected = outConnected[c];
  }
  std::vector<int32_t> returned;
  ASSERT_EQ(instance->ProcessRegion(inputs, outputs, row.length, row.calls, &returned), 0);
  int64_t total = 0;
  for (int32_t r : returned) total += r;
  EXPECT_EQ(total, row.expected);
  EXPECT_EQ(instance->RunningCount(), row.expected);

  // The reference: a stereo engine with block size 2048 set once, zeros for a missing input.
  ReferenceEngine reference(2, 48000, 2048);
  reference.SetHostValue(2, instance->Value(2));
  reference.SetHostValue(3, instance->Value(3));
  std::vector<float> refIn[2], refOut[2];
  for (int c = 0; c < 2; ++c) {
    refIn[c].assign(static_cast<size_t>(row.expected), 0.0f);
    if (inConnected[c])
      std::copy(inputs[c].samples.begin(), inputs[c].samples.begin() + row.expected,
                refIn[c].begin());
    refOut[c].assign(static_cast<size_t>(row.expected), 0.0f);
  }
  for (int32_t done = 0; done < row.expected;) {
    const int32_t n = std::min(row.expected - done, 2048);
    float* in[2] = {refIn[0].data() + done, refIn[1].data() + done};
    float* out[2] = {refOut[0].data() + done, refOut[1].data() + done};
    reference.Process(in, out, n);
    done += n;
  }
  for (int c = 0; c < 2; ++c) {
    if (!outConnected[c]) continue;
    SCOPED_TRACE(c);
    const std::vector<float> processed(outputs[c].samples.begin(),
                                       outputs[c].samples.begin() + row.expected);
    EXPECT_EQ(processed, refOut[c]);
    // Nothing is written past the processed count.
    for (size_t i = static_cast<size_t>(row.expected); i < outputs[c].samples.size(); ++i)
      ASSERT_EQ(outputs[c].samples[i], 0.0f) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, AudioSuiteTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<ASRow>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST(AudioSuiteCountsTest, PortCountsAfterACall) {
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  CQVLPTSimInstance* instance = host->CreateInstance(kAudioSuite, 44100);
  ASSERT_TRUE(instance);
  auto* process = dynamic_cast<CQVLFretForgeProcessAS*>(Process(instance));
  ASSERT_TRUE(process);
  std::vector<float> a = Signal(6000, 1), b = Signal(6000, 2), x(6000, 7.0f), y(6000, 7.0f);

  // Capacity smaller than the input: the count is clamped to it.
  SQVLPTSimPort in[2] = {{true, a.data(), 6000}, {true, b.data(), 6000}};
  SQVLPTSimPort out[2] = {{true, x.data(), 4000}, {true, y.data(), 6000}};
  int32_t processed = -1;
  ASSERT_EQ(instance->ProcessAudioSuite(in, out, &processed), 0);
  EXPECT_EQ(processed, 4000);
  EXPECT_EQ(out[0].count, 4000);
  EXPECT_EQ(out[1].count, 4000);
  EXPECT_EQ(in[0].count, 0);
  EXPECT_EQ(in[1].count, 0);
  EXPECT_EQ(x[4000], 7.0f);
  EXPECT_EQ(y[4000], 7.0f);
  EXPECT_EQ(process->scratchSize, 0);  // every channel had its buffers

  // No input: nothing processed, the engine not called, the outputs untouched.
  std::fill(x.begin(), x.end(), 7.0f);
  const unsigned long announced = process->dsp->currentAlgorithm->blockSize.load();
  SQVLPTSimPort none[2] = {{}, {}};
  SQVLPTSimPort out2[2] = {{true, x.data(), 3000}, {true, y.data(), 3000}};
  ASSERT_EQ(instance->ProcessAudioSuite(none, out2, &processed), 0);
  EXPECT_EQ(processed, 0);
  EXPECT_EQ(out2[0].count, 0);
  EXPECT_EQ(out2[1].count, 0);
  EXPECT_EQ(x[0], 7.0f);
  EXPECT_EQ(process->dsp->currentAlgorithm->blockSize.load(), announced);

  // Negative counts count as 0; a missing input makes scratch of the first block's length.
  SQVLPTSimPort in3[2] = {{true, a.data(), -5}, {}};
  SQVLPTSimPort out3[2] = {{true, x.data(), 100}, {}};
  ASSERT_EQ(instance->ProcessAudioSuite(in3, out3, &processed), 0);
  EXPECT_EQ(processed, 0);
  SQVLPTSimPort in4[2] = {{true, a.data(), 5000}, {}};
  SQVLPTSimPort out4[2] = {{true, x.data(), 5000}, {}};
  ASSERT_EQ(instance->ProcessAudioSuite(in4, out4, &processed), 0);
  EXPECT_EQ(processed, 5000);
  EXPECT_EQ(process->scratchSize, 2048);
  for (long i = 0; i < process->scratchSize; ++i) ASSERT_EQ(process->scratchInput[i], 0.0f);
  EXPECT_EQ(instance->RunningCount(), 9000);
  // A real-time call on an AudioSuite instance is refused.
  float* p[2] = {a.data(), b.data()};
  EXPECT_NE(instance->RenderAudio(p, p, 16), 0);

  // out0 connected without a buffer counts as unconnected: out1 takes the shorter input, out0's
  // count is left as it was.
  std::fill(y.begin(), y.end(), 7.0f);
  SQVLPTSimPort in5[2] = {{true, a.data(), 3000}, {true, b.data(), 2000}};
  SQVLPTSimPort out5[2] = {{true, nullptr, 6000}, {true, y.data(), 6000}};
  ASSERT_EQ(instance->ProcessAudioSuite(in5, out5, &processed), 0);
  EXPECT_EQ(processed, 2000);
  EXPECT_EQ(out5[0].count, 6000);
  EXPECT_EQ(out5[1].count, 2000);
  EXPECT_NE(y[1999], 7.0f);
  EXPECT_EQ(y[2000], 7.0f);
}

}  // namespace
