// Host and editor meet: host automation, changes while the window is closed and chunk restores
// reach the editor's controls and the window; the user's gestures in the window reach the host
// as touch, writes and release, and the engine takes each value once.
#include <gtest/gtest.h>

#include <vector>

#include "engine/CQVLDSPAlgInterface.h"
#include "tests/protools/editor/PTEditorFixture.h"

namespace pteditor {
namespace {

using namespace VSTGUI;

float HostControlValue(CQVLPTSimInstance* instance, long index) {
  return static_cast<float>(ConvertToVSTValue(instance->Value(static_cast<int32_t>(index))));
}

TEST_F(PTEditorTest, HostAutomationShowsAfterTheNextIdle) {
  CQVLPTSimWindow& w = OpenWindow();
  Idle();
  instance->SetValue(kModel, instance->NormalisedToValue(kModel, 3.0 / 7.0));  // Over Drive
  instance->SetValue(kKnob1, instance->NormalisedToValue(kKnob1, 0.8));
  Idle();
  EXPECT_FLOAT_EQ(Control(kModel)->getValueNormalized(), HostControlValue(instance, kModel));
  EXPECT_FLOAT_EQ(Control(kKnob1)->getValueNormalized(), HostControlValue(instance, kKnob1));
  EXPECT_EQ(Editor()->pedalControlSet()->currentModel, 3);
  w.Paint();
  EXPECT_EQ(DiffersFromDirect(), 0);
  Snapshot("editor-model-3");
}

TEST_F(PTEditorTest, ChangeWhileClosedShowsAtTheNextOpen) {
  CQVLPTSimWindow& w = OpenWindow();
  w.Close();
  instance->SetValue(kModel, instance->NormalisedToValue(kModel, 6.0 / 7.0));
  instance->SetValue(4, instance->NormalisedToValue(4, 0.1));
  ASSERT_EQ(Control(4), nullptr);  // not shown before the model changes
  ASSERT_EQ(w.Open(), 0);
  Idle(150);
  EXPECT_FLOAT_EQ(Control(kModel)->getValueNormalized(), HostControlValue(instance, kModel));
  ASSERT_NE(Control(4), nullptr);
  EXPECT_FLOAT_EQ(Control(4)->getValueNormalized(), HostControlValue(instance, 4));
  w.Paint();
  EXPECT_EQ(DiffersFromDirect(), 0);
}

TEST_F(PTEditorTest, ChunkRestoredWhileOpenShowsAllEightValues) {
  // A session saved from another instance with every control away from its default.
  CQVLPTSimInstance* other = host->CreateInstance(pttest::kStereo, 48000);
  ASSERT_TRUE(other);
  // Metal Tone: every knob shows.
  const double values[8] = {0.0, 1.0, 0.9, 0.15, 0.6, 0.35, 0.75, 0.05};
  for (int i = 0; i < 8; ++i) other->SetValue(i + 1, other->NormalisedToValue(i + 1, values[i]));
  for (long i = 1; i <= 8; ++i)
    ASSERT_NEAR(pttest::Process(other)->GetPlugInParameter(i), values[i - 1], 1e-6) << i;
  const std::vector<unsigned char> chunk = other->SaveChunk();
  host->DestroyInstance(other);

  OpenWindow();
  Idle();
  ASSERT_EQ(instance->RestoreChunk(chunk), 0);
  host->Pump();
  Idle(150);
  // The foot switch is momentary; the LED shows the effect state.
  for (long i = 2; i <= 8; ++i) {
    SCOPED_TRACE(i);
    CControl* control = Control(i);
    ASSERT_NE(control, nullptr);
    EXPECT_FLOAT_EQ(control->getValueNormalized(), process->GetPlugInParameter(i));
    EXPECT_NEAR(process->GetPlugInParameter(i), values[i - 1], 1e-6);
  }
}

TEST_F(PTEditorTest, KnobDragTouchesWritesAndReleasesTheHostControl) {
  CQVLPTSimWindow& w = OpenWindow();
  instance->SetValue(kModel, instance->NormalisedToValue(kModel, 1.0));  // six knobs
  Idle();
  ASSERT_NE(Control(kKnob1), nullptr);
  host->Pump();
  instance->ResetWriteCounts();
  // Circular knob: from its left edge (a quarter turn down) round to the top.
  const CRect r = QVLGetFrameRect(Control(kKnob1));
  const CPoint c = Centre(kKnob1);
  ASSERT_TRUE(w.Drag(static_cast<short>(r.left + 1), static_cast<short>(c.y),
                     static_cast<short>(c.x), static_cast<short>(r.top + 1)));
  const auto& touches = instance->TouchLog();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0], std::make_pair(int32_t{3}, true));
  EXPECT_EQ(touches[1], std::make_pair(int32_t{3}, false));
  EXPECT_GE(instance->WriteCount(3), 1);
  for (const auto& write : instance->WriteLog()) EXPECT_EQ(write.first, 3);
  EXPECT_EQ(instance->TouchCount(3), 0);
  const float hostValue = HostControlValue(instance, kKnob1);
  EXPECT_FLOAT_EQ(process->dsp->GetRTASParameter(kKnob1), hostValue);
  EXPECT_NEAR(Control(kKnob1)->getValueNormalized(), hostValue, 1e-6);
  // The host's echoes come back; the engine does not take them a second time.
  const int32_t writes = instance->WriteCount(3);
  host->Pump();
  Idle();
  EXPECT_EQ(instance->WriteCount(3), writes);
  EXPECT_FLOAT_EQ(process->dsp->GetRTASParameter(kKnob1), hostValue);
}

TEST_F(PTEditorTest, FootSwitchTogglesEffectStateAndBypass) {
  OpenWindow();
  Idle();
  CQVLDSPAlgInterface* algorithm = process->dsp->currentAlgorithm;
  ASSERT_NE(algorithm, nullptr);
  const bool bypassedBefore = algorithm->IsBypassed();
  const int32_t before = instance->Value(kFootSwitch);
  Click(kFootSwitch);
  host->Pump();
  Idle();
  EXPECT_NE(instance->Value(kFootSwitch), before);
  EXPECT_NE(algorithm->IsBypassed(), bypassedBefore);
  Click(kFootSwitch);
  host->Pump();
  Idle();
  EXPECT_EQ(instance->Value(kFootSwitch), before);
  EXPECT_EQ(algorithm->IsBypassed(), bypassedBefore);
}

TEST_F(PTEditorTest, PresetMenuSelectsTheProgramAndWritesAllEightControls) {
  CQVLPTSimWindow& w = OpenWindow();
  Idle();
  host->Pump();
  instance->ResetWriteCounts();
  Click(kPresetMenu);
  ASSERT_NE(QVLGetOpenMenu(Frame()), nullptr);
  ASSERT_TRUE(QVLChooseMenuEntry(Frame(), 3));
  EXPECT_EQ(process->dsp->GetPlugInProgram(), 3);
  for (int32_t i = 1; i <= 8; ++i) EXPECT_GE(instance->WriteCount(i), 1) << i;
  EXPECT_TRUE(instance->TouchLog().empty());
  host->Pump();
  Idle();
  for (long i = 2; i <= 8; ++i) {
    if (CControl* control = Control(i)) {
      EXPECT_FLOAT_EQ(control->getValueNormalized(), HostControlValue(instance, i)) << i;
    }
  }
  w.Paint();
  EXPECT_EQ(DiffersFromDirect(), 0);
  Snapshot("editor-preset-3");
}

}  // namespace
}  // namespace pteditor
