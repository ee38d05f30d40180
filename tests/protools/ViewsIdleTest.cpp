// The process side of the host window and idle: view rectangle, the library views built with
// the custom view inside, opening and closing the window, idle forwarding the graphic updates
// the audio thread asked for, control choice, cursor and resource-file calls. A recording
// custom UI stands in for the editor.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/digidesign/CPlugInView.h"
#include "platform/digidesign/CProcessGroup.h"
#include "protools/CQVLEffectView.h"
#include "protools/IEffectCustomUI.h"
#include "tests/protools/PTTestSupport.h"

namespace {

using namespace pttest;

class CRecordingUI final : public IEffectCustomUI {
 public:
  CRecordingUI(void* process, std::vector<std::string>& log, int& deletions)
      : IEffectCustomUI(process), log_(log), deletions_(deletions) {}
  ~CRecordingUI() override { ++deletions_; }
  long Open(void* window) override {
    log_.push_back(window ? "open" : "open null");
    return 1;
  }
  long Close() override {
    log_.push_back("close");
    return 0;
  }
  long UpdateGraphicControl(long index, long value) override {
    log_.push_back("update " + std::to_string(index) + " " + std::to_string(value));
    return 0;
  }
  void Idle() override { log_.push_back("idle"); }
  void Draw(long l, long t, long r, long b) override {
    log_.push_back("draw " + std::to_string(l) + " " + std::to_string(t) + " " +
                   std::to_string(r) + " " + std::to_string(b));
  }
  void GetRect(short* l, short* t, short* r, short* b) override {
    *l = 0;
    *t = 0;
    *r = 480;
    *b = 320;
  }
  void SetRect(short, short, short, short) override {}
  void DisableDisplay() override { log_.push_back("disable"); }
  void EnableDisplay() override {}
  void ShowTextOnDisplay(std::string) override {}
  void verifyPresetsBank() override {}
  void UpdateParameter(long, float) override {}
  void SetEffectChange(bool) override {}
  void ShowMissingFileInfo() override {}
  void SetControlHighlight(long, short, short) override {}
  void GetControlIndexFromPoint(long, long, long* index) override { *index = 0; }
  void UpdateControlStates() override {}
  void UpdateLoadedPreset() override {}
  void SetAuxString(std::string) override {}
  std::string GetAuxString() override { return std::string(); }
  long MouseCommmand(long x, long y) override {
    log_.push_back("mouse " + std::to_string(x) + " " + std::to_string(y));
    return 0;
  }

 private:
  std::vector<std::string>& log_;
  int& deletions_;
};

class ViewsIdleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = LoadInProcess();
    ASSERT_TRUE(host);
    instance = host->CreateInstance(kStereo, 48000);
    ASSERT_TRUE(instance);
    process = Process(instance);
  }
  void Attach() {
    ui = new CRecordingUI(process->ProcessPointer(), log, deletions);
    process->setEditor(ui);
  }
  std::unique_ptr<CQVLPTSimHost> host;
  CQVLPTSimInstance* instance = nullptr;
  CQVLAudioPlugInPT* process = nullptr;
  CRecordingUI* ui = nullptr;
  std::vector<std::string> log;
  int deletions = 0;
};

TEST_F(ViewsIdleTest, WindowWithoutACustomUIOnlyAttachesTheLibrarysViews) {
  // The maker's base offers no custom UI; the product's process may make one on request.
  EXPECT_EQ(process->CQVLAudioPlugInPT::CreateQVLGUI(process->ProcessPointer()), nullptr);
  // The host never asked for the rectangle or the view: only the library's own part runs.
  WindowRef window = nullptr;
  const Rect bounds{100, 100, 420, 580};
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
  ASSERT_EQ(instance->SetViewPort(GetWindowPort(window)), 0);
  EXPECT_EQ(process->windowPort, GetWindowPort(window));
  EXPECT_EQ(process->customUI, nullptr);
  EXPECT_EQ(process->plugInView, nullptr);
  ASSERT_EQ(instance->SetViewPort(nullptr), 0);
  EXPECT_EQ(process->windowPort, nullptr);
  DisposeWindow(window);
}

TEST_F(ViewsIdleTest, CustomUIIsOpenedDrawnClosedAndDeletedOnce) {
  Attach();
  Rect rect{};
  instance->GetViewRect(&rect);
  EXPECT_EQ(rect.right, 480);
  EXPECT_EQ(rect.bottom, 320);
  void* made = nullptr;
  ASSERT_EQ(instance->CreatePlugInView(&made), 0);
  auto* view = static_cast<CNoResourceView*>(static_cast<CPlugInView*>(made));
  EXPECT_EQ(view->GetWidth(), 480);
  EXPECT_EQ(view->GetHeight(), 320);
  ASSERT_EQ(view->GetSubViews().size(), 1u);
  EXPECT_EQ(process->plugInView, view->GetSubViews()[0]);
  ASSERT_TRUE(process->plugInView);
  EXPECT_EQ(process->plugInView->customUI, ui);
  WindowRef window = nullptr;
  const Rect bounds{0, 0, 320, 480};
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
  for (int round = 0; round < 2; ++round) {
    instance->SetViewPort(GetWindowPort(window));
    EXPECT_TRUE(process->plugInView->IsEnabled());
    EXPECT_EQ(view->GetPortBounds().bottom, 320);  // the library view records the port's bounds
    instance->SetViewPort(nullptr);
    EXPECT_FALSE(process->plugInView->IsEnabled());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"open", "draw 0 0 480 320", "close", "open",
                                           "draw 0 0 480 320", "close"}));
  // The library's drawing and mouse commands reach the custom UI through the view.
  log.clear();
  Rect part{10, 20, 30, 40};
  process->plugInView->DrawContents(&part);
  EventRecord event{{7, 9}};
  process->plugInView->MouseCommand(&event);
  EXPECT_EQ(log, (std::vector<std::string>{"draw 20 10 40 30", "mouse 9 7"}));
  int32_t chosen = -1;
  EXPECT_EQ(instance->ChooseControl(Point{5, 5}, &chosen), 0);
  EXPECT_EQ(chosen, 0);
  EventRecord cursor{{1, 1}};
  EXPECT_EQ(instance->Raw()->DoSetCursor(&cursor), 0);
  DisposeWindow(window);
  // The views go first, then the process with its custom UI, deleted once.
  host->DestroyInstance(instance);
  EXPECT_EQ(deletions, 1);
}

TEST_F(ViewsIdleTest, FailedViewBuildKeepsWhatExistedBefore) {
  Attach();
  host->SetAddView2Throws(true);
  void* made = reinterpret_cast<void*>(1);
  EXPECT_NE(instance->CreatePlugInView(&made), 0);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(process->plugInView, nullptr);
  EXPECT_EQ(process->customUI, ui);  // made before this call: it stays
  EXPECT_EQ(deletions, 0);
  host->SetAddView2Throws(false);
  ASSERT_EQ(instance->CreatePlugInView(&made), 0);
  EXPECT_TRUE(process->plugInView);
}

TEST_F(ViewsIdleTest, IdleForwardsPendingUpdatesOnThisThread) {
  Attach();
  process->pendingGraphicUpdates.fetch_or((uint64_t{1} << 3) | (uint64_t{1} << 63));
  ASSERT_EQ(instance->DoTokenIdle(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"update 3 0", "update 63 0", "idle"}));
  EXPECT_EQ(process->pendingGraphicUpdates.load(), 0u);
  // A host change updates the graphic at once; a chunk first disables the display.
  log.clear();
  instance->SetValue(4, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"update 4 0"}));
  log.clear();
  instance->RestoreChunk({1, 2, 3});
  EXPECT_EQ(log, (std::vector<std::string>{"disable"}));
  process->setEditor(nullptr);
  delete ui;
}

TEST_F(ViewsIdleTest, ResourceFilesIdleAndTheCriticalSection) {
  int32_t use0 = 0, restore0 = 0, use1 = 0, restore1 = 0;
  host->GetResourceFileCalls(&use0, &restore0);
  EXPECT_EQ(process->ProcessUseResourceFile(), 0);
  process->ProcessRestoreResourceFile(0);
  host->GetResourceFileCalls(&use1, &restore1);
  EXPECT_EQ(use1, use0 + 1);
  EXPECT_EQ(restore1, restore0 + 1);
  EXPECT_EQ(process->ProcessGetModuleHandle(), nullptr);
  // Outside any entry point the section is not held: yielding does nothing.
  ASSERT_TRUE(gProcessGroup);
  EXPECT_FALSE(gProcessGroup->GetCriticalSection().HeldByCaller());
  EXPECT_EQ(process->ProcessDoIdle(), 0);
  // Held twice: a yield lets another thread in and gives back the same depth.
  CQVLDigiCriticalSection& section = gProcessGroup->GetCriticalSection();
  section.Enter();
  section.Enter();
  std::atomic<bool> entered{false};
  std::thread other([&] {
    section.Enter();
    entered.store(true);
    section.Leave();
  });
  while (!entered.load()) section.Yield();
  other.join();
  EXPECT_TRUE(section.HeldByCaller());
  section.Leave();
  EXPECT_TRUE(section.HeldByCaller());
  section.Leave();
  EXPECT_FALSE(section.HeldByCaller());
}

TEST(EntryTest, SecondLoadAndFailingEntries) {
  auto host = LoadInProcess();
  ASSERT_TRUE(host);
  int32_t result = 0;
  std::string error;
  EXPECT_FALSE(CQVLPTSimHost::LoadEntry(&NewMachOPlugIn, &error, &result));
  EXPECT_EQ(result, kQVLDigiAlreadyLoaded);
  EXPECT_FALSE(error.empty());
  host.reset();
  EXPECT_EQ(gProcessGroup, nullptr);
  EXPECT_FALSE(CQVLPTSimHost::LoadBundle("/nonexistent/VelvetGrindPT.so", &error));
  // Unloaded, a new load works again and finds the view registered afresh.
  host = LoadInProcess();
  ASSERT_TRUE(host);
  EXPECT_TRUE(host->IsViewRegistered("NoUIView"));
  // In-process, the engines' channel counts follow the types.
  const long channels[] = {2, 1, 2};
  for (int32_t type = 0; type < 3; ++type) {
    CQVLPTSimInstance* instance = host->CreateInstance(type, 96000);
    ASSERT_TRUE(instance);
    EXPECT_EQ(Process(instance)->dsp->getNumInputs(), channels[type]);
    EXPECT_EQ(Process(instance)->dsp->getNumOutputs(), channels[type]);
    EXPECT_EQ(Process(instance)->sampleRate, 96000.0);
  }
  EXPECT_FALSE(host->CreateInstance(0, 0));
}

}  // namespace
