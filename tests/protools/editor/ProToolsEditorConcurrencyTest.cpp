// Real-time rendering on its own thread while the user-interface thread has the editor open:
// library idle and timer ticks, knobs dragged in the window and set through the controller,
// host automation and presets. Built and run under the thread sanitizer.
#include <gtest/gtest.h>

#include <thread>

#include "tests/protools/editor/PTEditorFixture.h"
#include "tools/ptsim/CQVLPTSimRealtimeThread.h"

namespace pteditor {
namespace {

TEST_F(PTEditorTest, ProToolsEditorConcurrencyTest) {
  CQVLPTSimWindow& w = OpenWindow();
  instance->SetValue(kModel, instance->NormalisedToValue(kModel, 1.0));
  w.RunIdle(150, 50);
  CQVLPTSimRealtimeThread audio(*instance, 2, 64);
  audio.Start();
  const VSTGUI::CRect r = VSTGUI::QVLGetFrameRect(Control(kKnob1));
  const VSTGUI::CPoint c = Centre(kKnob1);
  // At least 40 rounds, and on until the audio thread has rendered while the editor worked.
  for (int round = 0; round < 40 || (audio.BlocksRendered() < 100 && round < 100000); ++round) {
    w.Drag(static_cast<short>(r.left + 1), static_cast<short>(c.y),
           static_cast<short>(r.left + 1 + round % 20), static_cast<short>(r.top + 1), 4);
    Editor()->controller->setParamNormalized(4 + round % 5, (round % 10) / 10.0);
    instance->SetValue(kModel, instance->NormalisedToValue(kModel, (round % 8) / 7.0));
    instance->SetValue(5, instance->NormalisedToValue(5, (round % 7) / 6.0));
    if (round % 10 == 9) Editor()->controller->SendMessage("CQVLSetSelectedPresetNumber2");
    host->Pump();
    w.RunIdle(100, 50);
    if (round % 8 == 0) w.Paint();
    std::this_thread::yield();
  }
  audio.Stop();
  EXPECT_GT(audio.BlocksRendered(), 0);
  EXPECT_TRUE(audio.AllFinite());
  w.Paint();
  EXPECT_EQ(DiffersFromDirect(), 0);
}

}  // namespace
}  // namespace pteditor
