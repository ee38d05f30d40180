// Lifetimes of the custom UI, the editor and its controller against the host's order of calls:
// the process deleted with the window open or closed, the window closed or opened twice, a view
// build that fails. Run under the address sanitizer, a double delete, a use after free or a
// leak fails these.
#include <gtest/gtest.h>

#include "tests/protools/editor/PTEditorFixture.h"

namespace pteditor {
namespace {

TEST_F(PTEditorTest, ProcessDeletedWithTheWindowOpenOrClosed) {
  for (bool closeFirst : {false, true}) {
    SCOPED_TRACE(closeFirst ? "closed" : "open");
    const long editorsBefore = instanceCounter;
    CQVLPTSimWindow& w = OpenWindow();
    Idle(150);
    EXPECT_EQ(instanceCounter, editorsBefore + 1);
    if (closeFirst) w.Close();
    host->DestroyInstance(instance);
    w.InstanceDestroyed();
    EXPECT_EQ(instanceCounter, editorsBefore);
    // The window no longer reaches the deleted editor, nor does the run loop.
    EXPECT_FALSE(w.MouseDown(20, 20));
    CFRunLoopRunInMode(kCFRunLoopCommonModes, 0.3, false);
    window.reset();
    instance = host->CreateInstance(pttest::kStereo, 48000);
    ASSERT_TRUE(instance);
    process = pttest::Process(instance);
  }
}

TEST_F(PTEditorTest, ClosingTwiceAndOpeningTwice) {
  CQVLPTSimWindow& w = OpenWindow();
  EXPECT_EQ(w.Close(), 0);
  EXPECT_EQ(w.Close(), 0);  // the window is kept; a closed editor is left alone
  EXPECT_EQ(Frame(), nullptr);
  ASSERT_EQ(w.Open(), 0);
  ASSERT_NE(Frame(), nullptr);
  // The same port again: the editor shows one frame (the first one is gone, not leaked).
  ASSERT_EQ(instance->SetViewPort(w.Port()), 0);
  ASSERT_NE(Frame(), nullptr);
  EXPECT_EQ(VSTGUI::CFrame::findByParent(w.Window()), Frame());
  EXPECT_EQ(Frame()->getNbReference(), 1);
  // A second port while open: one frame, in the latest window, mouse from that window only.
  CQVLPTSimWindow second(*instance, 200, 320);
  ASSERT_EQ(second.Open(), 0);
  ASSERT_NE(Frame(), nullptr);
  EXPECT_EQ(Frame()->getSystemWindow(), second.Window());
  EXPECT_EQ(VSTGUI::CFrame::findByParent(w.Window()), nullptr);
  EXPECT_FALSE(w.MouseDown(20, 20));
  EXPECT_TRUE(second.MouseDown(20, 20));
  EXPECT_TRUE(second.MouseUp(20, 20));
  EXPECT_EQ(second.Close(), 0);
  EXPECT_EQ(Frame(), nullptr);
  EXPECT_EQ(w.Close(), 0);
}

TEST_F(PTEditorTest, DrawBeforeOpenAndAfterCloseDrawsNothing) {
  Rect rect{};
  instance->GetViewRect(&rect);
  // Before any window, and with a closed editor: nothing happens.
  CustomUI()->Draw(0, 0, rect.right, rect.bottom);
  CQVLPTSimWindow& w = OpenWindow();
  w.Close();
  CustomUI()->Draw(0, 0, rect.right, rect.bottom);
  EXPECT_EQ(CustomUI()->window, static_cast<void*>(w.Window()));
}

TEST_F(PTEditorTest, FailedViewBuildLeavesNothingBehind) {
  host->SetAddView2Throws(true);
  void* made = reinterpret_cast<void*>(1);
  EXPECT_NE(instance->CreatePlugInView(&made), 0);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(process->customUI, nullptr);
  EXPECT_EQ(process->plugInView, nullptr);
  EXPECT_EQ(instance->SetViewPort(nullptr), 0);
  host->SetAddView2Throws(false);
  // A custom UI that existed before a failed build stays, with the earlier view.
  CQVLPTSimWindow& w = OpenWindow();
  IEffectCustomUI* ui = process->customUI;
  CQVLEffectView* view = process->plugInView;
  host->SetAddView2Throws(true);
  EXPECT_NE(instance->CreatePlugInView(&made), 0);
  host->SetAddView2Throws(false);
  EXPECT_EQ(process->customUI, ui);
  EXPECT_EQ(process->plugInView, view);
  w.Paint();
  EXPECT_EQ(DiffersFromDirect(), 0);
  EXPECT_EQ(w.Close(), 0);
  EXPECT_EQ(instance->SetViewPort(nullptr), 0);
}

TEST_F(PTEditorTest, CustomUIOperationsTheHostDoesNotUse) {
  Rect rect{};
  instance->GetViewRect(&rect);
  CQVLEffectCustomUIInit* ui = CustomUI();
  // GetRect keeps what it read.
  EXPECT_EQ(ui->editorRect.bottom, rect.bottom);
  EXPECT_EQ(ui->editorRect.right, rect.right);
  EXPECT_EQ(ui->editorRect.top, 0);
  EXPECT_EQ(ui->editorRect.left, 0);
  ui->SetAuxString("aux");
  EXPECT_EQ(ui->GetAuxString(), "aux");
  EXPECT_EQ(ui->MouseCommmand(3, 4), 0);
  long index = 9;
  ui->GetControlIndexFromPoint(3, 4, &index);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(ui->UpdateGraphicControl(3, 77), 0);
  ui->SetRect(0, 0, 1, 1);
  ui->DisableDisplay();
  ui->EnableDisplay();
  ui->ShowTextOnDisplay("x");
  ui->verifyPresetsBank();
  ui->UpdateParameter(1, 0.5f);
  ui->SetEffectChange(true);
  ui->ShowMissingFileInfo();
  ui->SetControlHighlight(1, 1, 0);
  ui->UpdateControlStates();
  ui->UpdateLoadedPreset();
  short l = 5, t = 5, r = 5, b = 5;
  CQVLEffectCustomUIInit bare(nullptr);  // no editor: the rectangle is left as it is
  bare.GetRect(&l, &t, &r, &b);
  EXPECT_EQ(l + t + r + b, 20);
  EXPECT_EQ(bare.Open(nullptr), 1);
  EXPECT_EQ(bare.Close(), 0);
  bare.Idle();
  EXPECT_EQ(ui->editor->GetTopPosition(), 0);
}

}  // namespace
}  // namespace pteditor
