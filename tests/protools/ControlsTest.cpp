// The eight host controls a fresh instance registers, read through the host simulator.
#include <gtest/gtest.h>

#include "tests/protools/PTTestSupport.h"

namespace {

using namespace pttest;

struct ControlRow {
  const char* name;
  uint32_t id;
  float defaultValue;
};

const ControlRow kControls[] = {
    {"Effect State", 0x65666646u, 1.0f}, {"Model", 0x65646F4Fu, 0.0f},
    {"Parameter 1", 0x61726153u, 0.425f}, {"Parameter 2", 0x61726154u, 1.0f},
    {"Parameter 3", 0x61726155u, 81.6f / 100}, {"Parameter 4", 0x61726156u, 0.18f},
    {"Parameter 5", 0x61726157u, 61.8f / 100}, {"Parameter 6", 0x61726158u, 0.325f},
};

TEST(ControlsTest, EightControlsPerType) {
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  for (int32_t type = 0; type < 3; ++type) {
    SCOPED_TRACE(type);
    CQVLPTSimInstance* instance = host->CreateInstance(type, 48000);
    ASSERT_TRUE(instance);
    CQVLAudioPlugInPT* process = Process(instance);
    ASSERT_TRUE(process);
    ASSERT_EQ(instance->NumControls(), 8);
    EXPECT_EQ(process->dsp->GetFirstParameterIndex(), 1);
    for (int32_t i = 1; i <= 8; ++i) {
      const ControlRow& row = kControls[i - 1];
      SCOPED_TRACE(row.name);
      const SQVLPTSimControl c = instance->Control(i);
      EXPECT_EQ(c.name, row.name);
      EXPECT_EQ(c.id, row.id);
      EXPECT_EQ(c.minimum, 0.0);
      EXPECT_EQ(c.maximum, 1.0);
      EXPECT_EQ(c.step, 0.0);
      EXPECT_TRUE(c.automatable);
      EXPECT_EQ(c.defaultValue, ConvertToDigiValue(row.defaultValue));
      long viaProcess = 0;
      EXPECT_EQ(process->GetControlDefaultValue(i, &viaProcess), 0);
      EXPECT_EQ(viaProcess, c.defaultValue);
      // Host values and engine values agree.
      EXPECT_EQ(instance->Value(i), ConvertToDigiValue(process->GetPlugInParameter(i)));
    }
    // Indices that are no control are refused by the library and change nothing.
    EXPECT_NE(instance->SetValue(0, 0), 0);
    EXPECT_NE(instance->SetValue(9, 0), 0);
    int32_t value = 0;
    EXPECT_NE(instance->Raw()->GetControlValue(9, &value), 0);
    host->DestroyInstance(instance);
  }
}

TEST(ControlsTest, HostChangesReachTheEngineAndTouchIsCounted) {
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  CQVLPTSimInstance* instance = host->CreateInstance(kStereo, 44100);
  ASSERT_TRUE(instance);
  CQVLAudioPlugInPT* process = Process(instance);
  ASSERT_EQ(instance->SetNormalised(4, 0.25), 0);
  EXPECT_EQ(instance->Value(4), -1073741824);
  EXPECT_EQ(process->GetPlugInParameter(4), 0.25f);
  EXPECT_EQ(instance->WriteCount(4), 0);  // a host change is not written back
  // The editor's touch and release through the process; a release without a touch is ignored.
  EXPECT_EQ(process->ProcessReleaseControl(3), 0);
  EXPECT_EQ(instance->TouchCount(3), 0);
  process->ProcessTouchControl(3);
  EXPECT_EQ(instance->TouchCount(3), 1);
  process->ProcessReleaseControl(3);
  EXPECT_EQ(instance->TouchCount(3), 0);
  EXPECT_NE(process->ProcessTouchControl(12), 0);
}

TEST(ControlsTest, ParameterTableHasAllEightSoNumberingMatches) {
  // A missing table parameter would shift library indices against engine indices.
  CQVLFretForgePlugInDSP* engine = new CQVLFretForgePlugInDSP(false, false);
  for (long i = 1; i <= 8; ++i) EXPECT_TRUE(engine->paramInfo->GetAudioParameter(i)) << i;
  delete engine;
}

}  // namespace
