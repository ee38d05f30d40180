// The Pro Tools editor as a host shows it, in process: an instance of the stereo type, the
// simulator's plug-in window over it, the run loop on the manual clock, and ways to reach the
// custom UI, the editor, its frame and controls, and to compare the window with the frame drawn
// directly by the toolkit.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/CQVLFretForgeGUIEditor.h"
#include "platform/corefoundation/CFRunLoop.h"
#include "platform/vstgui/QVLInput.h"
#include "platform/vstgui/vstgui.h"
#include "protools/CQVLEffectCustomUI.h"
#include "protools/CQVLEffectView.h"
#include "protools/CQVLGUIEditorRTAS.h"
#include "tests/protools/PTTestSupport.h"
#include "tools/ptsim/CQVLPTSimWindow.h"

namespace pteditor {

constexpr long kFootSwitch = 1;
constexpr long kModel = 2;
constexpr long kKnob1 = 3;
constexpr long kPresetMenu = 13;

class PTEditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A window of the editor's size (or the given one), opened.
  CQVLPTSimWindow& OpenWindow(short width = 0, short height = 0);
  CQVLEffectCustomUIInit* CustomUI() const;
  CQVLGUIEditorRTAS* Editor() const;
  VSTGUI::CFrame* Frame() const;
  VSTGUI::CControl* Control(long tag) const;
  // The centre of a control in window coordinates (the frame sits at the content's top left).
  VSTGUI::CPoint Centre(long tag) const;
  void Click(long tag);
  // Idle as the host gives it: run loop and DoTokenIdle for ms of simulated time.
  void Idle(int ms = 300);

  // Pixels of the window inside rect equal the frame drawn directly (over white); outside the
  // frame's area inside the window the pixels are white. Returns the number of differing pixels.
  long DiffersFromDirect(const VSTGUI::CRect& rect);
  // The same over the whole frame area.
  long DiffersFromDirect();
  // Pixels of the window outside the frame's area that are not white.
  long NonWhiteOutsideFrame();
  void Snapshot(const std::string& name);
  // Paints the whole window white again.
  void ClearWindow();

  std::unique_ptr<CQVLPTSimHost> host;
  CQVLPTSimInstance* instance = nullptr;
  CQVLAudioPlugInPT* process = nullptr;
  std::unique_ptr<CQVLPTSimWindow> window;
};

}  // namespace pteditor
