// Host automation and the plug-in's own writes under every way a host may deliver its
// notifications: the engine follows the host, and the host's echo of a plug-in write is never
// applied a second time, nor does a missing echo swallow the next real host change.
#include <gtest/gtest.h>

#include "tests/protools/PTTestSupport.h"

namespace {

using namespace pttest;

// Each test here runs under the four combinations of when the host delivers notifications and
// which writes it echoes, and expects the same outcome in all of them. Changes start either at the
// host, through SetValue or an automation lane, or in the plug-in, through SetPlugInParameter or a
// program. Pump then delivers what is waiting, so results are checked after it. A correct run
// leaves the host's value and the plug-in's parameter in agreement, the changed flag not raised
// again by an echo, and echoList empty. The last test leaves the modes aside and drives the echo
// bookkeeping directly.
struct Mode {
  EQVLPTSimDelivery delivery;
  EQVLPTSimEcho echo;
};

// GoogleTest accepts only letters, digits and underscores in these names, so the two settings are
// joined directly, as in DeferredEveryWrite.
std::string ModeName(const ::testing::TestParamInfo<Mode>& info) {
  return std::string(info.param.delivery == EQVLPTSimDelivery::kImmediate ? "Immediate"
                                                                          : "Deferred") +
         (info.param.echo == EQVLPTSimEcho::kEveryWrite ? "EveryWrite" : "ChangedOnly");
}

class AutomationEchoTest : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    host = LoadInProcess();
    ASSERT_TRUE(host);
    // Set before the instance exists, so that notifications from its creation already follow the
    // mode under test.
    host->SetDelivery(GetParam().delivery, GetParam().echo);
    instance = host->CreateInstance(kStereo, 48000);
    ASSERT_TRUE(instance);
    process = FretForge(instance);
    ASSERT_TRUE(process);
    // Drains what creation left waiting and then clears the write log. In this order, the counts
    // in the tests start at zero and belong to the test alone.
    host->Pump();
    instance->ResetWriteCounts();
  }
  CQVLDSPAlgInterface* Algorithm() { return process->dsp->currentAlgorithm; }
  // Plays a constant signal, whose content does not matter to these tests. Rendering moves the
  // host's timeline on by frames samples, which is how lane points come due and recorded points
  // get their positions.
  void RenderBlock(int32_t frames) {
    std::vector<float> a(static_cast<size_t>(frames), 0.1f), b = a, x = a, y = a;
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {x.data(), y.data()};
    instance->Render(in, out, frames);
  }
  int TotalWrites() const { return static_cast<int>(instance->WriteLog().size()); }

  // The fixture owns the host alone; the instance and the process are plain pointers obtained
  // through it and are not deleted here.
  std::unique_ptr<CQVLPTSimHost> host;
  CQVLPTSimInstance* instance = nullptr;
  CQVLFretForgePT* process = nullptr;
};

TEST_P(AutomationEchoTest, EngineFollowsAReadLaneWithoutWritingBack) {
  const long points[] = {ConvertToDigiValue(0.1f), ConvertToDigiValue(0.6f),
                         ConvertToDigiValue(0.35f)};
  instance->SetLaneMode(4, EQVLPTSimLaneMode::kRead);
  // The points sit at samples 0, 1000 and 2000.
  for (int k = 0; k < 3; ++k) instance->AddLanePoint(4, 1000 * k, static_cast<int32_t>(points[k]));
  for (int block = 0; block < 6; ++block) {
    RenderBlock(500);
    host->Pump();
    // Two blocks of 500 samples pass between points: blocks 0 and 1 expect the first, 2 and 3 the
    // second, 4 and 5 the third.
    const long expected = points[std::min(block / 2, 2)];
    EXPECT_EQ(instance->Value(4), expected) << block;
    // The expected value is converted back from the host's integer, because the trip through that
    // scale need not return exactly 0.1f.
    EXPECT_EQ(process->GetPlugInParameter(4), ConvertToVSTValue(expected)) << block;
  }
  // Following the lane must not look like a plug-in write: that would send the host's own
  // automation back to it.
  EXPECT_EQ(TotalWrites(), 0);
  EXPECT_FALSE(process->changeFromHost);
  EXPECT_TRUE(process->echoList.empty());
}

TEST_P(AutomationEchoTest, PlugInWriteIsNotAppliedAgainByItsEcho) {
  // The flag is taken right before delivery: the echo must not raise it again.
  std::vector<bool> raisedAtDelivery;
  // TakeParamsChanged reads the flag and clears it. Clearing just before delivery means that a
  // flag found raised afterwards can only come from the echo.
  host->SetDeliveryHook([&](CQVLPTSimInstance&, int32_t, int32_t) {
    raisedAtDelivery.push_back(Algorithm()->TakeParamsChanged());
  });
  process->SetPlugInParameter(3, 0.5f);
  host->Pump();
  // The host's scale is signed around its middle, so 0.5 corresponds to 0.
  EXPECT_EQ(instance->Value(3), 0);
  EXPECT_EQ(process->GetPlugInParameter(3), 0.5f);
  // One delivery, with the flag already up. Under immediate delivery this also shows that the
  // engine has the new value before the host is told.
  EXPECT_EQ(raisedAtDelivery, std::vector<bool>({true}));
  EXPECT_FALSE(Algorithm()->TakeParamsChanged());
  EXPECT_TRUE(process->echoList.empty());
  EXPECT_EQ(instance->WriteCount(3), 1);
  EXPECT_FALSE(process->changeFromHost);
}

TEST_P(AutomationEchoTest, TwoWritesBeforeDelivery) {
  host->SetDeliveryHook([&](CQVLPTSimInstance&, int32_t, int32_t) { Algorithm()->TakeParamsChanged(); });
  process->SetPlugInParameter(5, 0.2f);
  // With deferred delivery both writes are made before any echo arrives. The echo of 0.2 must then
  // not pull the parameter back from 0.7.
  process->SetPlugInParameter(5, 0.7f);
  host->Pump();
  EXPECT_EQ(instance->WriteCount(5), 2);
  EXPECT_EQ(instance->Value(5), ConvertToDigiValue(0.7f));
  EXPECT_EQ(process->GetPlugInParameter(5), 0.7f);
  EXPECT_FALSE(Algorithm()->TakeParamsChanged());
  EXPECT_TRUE(process->echoList.empty());
}

TEST_P(AutomationEchoTest, ProgramWritesEveryControlAndLaterHostChangesApply) {
  process->SetPlugInProgram(3);
  host->Pump();
  const auto& log = instance->WriteLog();
  ASSERT_EQ(log.size(), 8u);
  for (int32_t i = 1; i <= 8; ++i) {
    // The program writes controls 1 to 8 in ascending order, once each, so log entry i - 1 belongs
    // to control i.
    EXPECT_EQ(log[static_cast<size_t>(i - 1)].first, i);
    EXPECT_EQ(instance->Value(i), ConvertToDigiValue(process->GetPlugInParameter(i)));
  }
  EXPECT_FALSE(Algorithm()->IsBypassed());
  // An unchanged value may never be echoed; the next real host change still applies.
  ASSERT_EQ(instance->SetValue(1, ConvertToDigiValue(0.0f)), 0);
  host->Pump();
  // Control 1 works inverted: the value 0 switches the bypass on. The program had left it off, so
  // this shows the host's change reached the engine.
  EXPECT_TRUE(Algorithm()->IsBypassed());
  EXPECT_EQ(process->GetPlugInParameter(1), 0.0f);
  EXPECT_EQ(instance->WriteCount(1), 1);  // the host change is not written back
}

TEST_P(AutomationEchoTest, IndicesThatAreNoControlNeverReachTheHost) {
  // The controls are numbered 1 to 8. An entry in echoList for any other index would stay there,
  // since the host has no such control to echo.
  for (long index : {0L, 9L, 11L}) {
    process->SetPlugInParameter(index, 0.3f);
    EXPECT_TRUE(process->echoList.empty()) << index;
  }
  host->Pump();
  EXPECT_EQ(TotalWrites(), 0);
  for (int32_t i = 1; i <= 8; ++i) EXPECT_EQ(instance->Value(i), instance->Control(i).defaultValue);
}

TEST_P(AutomationEchoTest, TouchLaneRecordsWritesBetweenTouchAndRelease) {
  instance->SetLaneMode(6, EQVLPTSimLaneMode::kTouch);
  RenderBlock(256);
  process->SetPlugInParameter(6, 0.9f);  // not touched: not recorded
  // Recording runs from here to the release. The write of 0.1 is stamped 256 after one rendered
  // block and that of 0.2 is stamped 512 after two; 0.9 comes before the touch and 0.3 after the
  // release.
  process->ProcessTouchControl(6);
  process->SetPlugInParameter(6, 0.1f);
  RenderBlock(256);
  process->SetPlugInParameter(6, 0.2f);
  process->ProcessReleaseControl(6);
  process->SetPlugInParameter(6, 0.3f);
  host->Pump();
  EXPECT_EQ(instance->Recorded(6),
            (std::vector<SQVLPTSimPoint>{{256, static_cast<int32_t>(ConvertToDigiValue(0.1f))},
                                         {512, static_cast<int32_t>(ConvertToDigiValue(0.2f))}}));
  // The touch decides only what the lane records; the write after the release still changes the
  // parameter.
  EXPECT_EQ(process->GetPlugInParameter(6), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Modes, AutomationEchoTest,
                         ::testing::Values(Mode{EQVLPTSimDelivery::kDeferred, EQVLPTSimEcho::kEveryWrite},
                                           Mode{EQVLPTSimDelivery::kDeferred, EQVLPTSimEcho::kChangedOnly},
                                           Mode{EQVLPTSimDelivery::kImmediate, EQVLPTSimEcho::kEveryWrite},
                                           Mode{EQVLPTSimDelivery::kImmediate, EQVLPTSimEcho::kChangedOnly}),
                         ModeName);

TEST(EchoListTest, RefusedChangeSkipsOneGraphicUpdate) {
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  CQVLPTSimInstance* instance = host->CreateInstance(kMono, 48000);
  ASSERT_TRUE(instance);
  CQVLFretForgePT* process = FretForge(instance);
  // The index is planted directly to stand for a refused change. An update for control 3 must
  // leave it alone, while the one for control 4 uses it up and resets it to -1, meaning none.
  process->lastRefusedIndex = 4;
  EXPECT_EQ(process->UpdateControlGraphic(3, 0), 0);
  EXPECT_EQ(process->lastRefusedIndex, 4);
  EXPECT_EQ(process->UpdateControlGraphic(4, 0), 0);
  EXPECT_EQ(process->lastRefusedIndex, -1);
  // A blocked entry takes any value as its echo, once.
  process->addBlockedParameter(2);
  // Blocking the same control twice keeps a single entry, so one notification is swallowed and not
  // two.
  process->addBlockedParameter(2);
  EXPECT_EQ(process->echoList.size(), 1u);
  const float before = process->GetPlugInParameter(2);
  // The parameter is checked without a Pump, so this relies on the host's default delivery taking
  // place inside SetValue.
  ASSERT_EQ(instance->SetValue(2, ConvertToDigiValue(1.0f)), 0);
  EXPECT_EQ(process->GetPlugInParameter(2), before);
  // The same value again: the entry was used up by the first call, so this one counts as a real
  // host change and is applied.
  ASSERT_EQ(instance->SetValue(2, ConvertToDigiValue(1.0f)), 0);
  EXPECT_EQ(process->GetPlugInParameter(2), 1.0f);
  // checkChangesInDSP does nothing with the product engine.
  process->checkChangesInDSP();
  EXPECT_TRUE(process->echoList.empty());
}

}  // namespace
