// The Pro Tools controller's preset messages over the table of plain, hostile, empty and long
// names: every listed entry loads its own values afterwards, here and in a new process.
#include <gtest/gtest.h>

#include "editor/CQVLFretForgeGUIEditor.h"
#include "editor/QVLEditorMessages.h"
#include "platform/corefoundation/CFRunLoop.h"
#include "protools/CQVLRTASController.h"
#include "tests/QVLPresetNamesTable.h"
#include "tests/protools/PTTestSupport.h"

namespace pteditor {
namespace {

using namespace Quorvale;

// Stands in for the real editor at the end of the controller's message path. Replies are kept in
// arrival order, so a test can read an answer as a plain string.
class CReplyEditor : public CQVLFretForgeGUIEditor {
 public:
  CReplyEditor() : CQVLFretForgeGUIEditor(nullptr) {}
  void ProcessMessage(std::string& message) override { replies.push_back(message); }
  std::vector<std::string> replies;
};

// Knobs reads six parameters from here, indices 3 to 8, and SetKnobs writes upwards from the same
// index, so both must keep using this constant.
constexpr long kFirstKnob = 3;

class PTPresetBinding final : public qvltest::QVLPresetBinding {
 public:
  // Each step needs the one before it, so a failure anywhere leaves controller null, and Made()
  // reports exactly that. The other methods use process and controller unchecked and need Made()
  // to be true.
  PTPresetBinding() {
    host = pttest::LoadInProcess();
    instance = host ? host->CreateInstance(pttest::kStereo, 48000) : nullptr;
    process = instance ? pttest::Process(instance) : nullptr;
    if (process) controller = std::make_unique<CQVLRTASController>(process->ProcessPointer(), &editor);
  }
  // The controller was built on a pointer from the host's instance, so it has to go before the
  // host does.
  ~PTPresetBinding() override {
    controller.reset();
    host.reset();
  }
  void SaveAs(const std::string& name) override { Send(QVLMakeMessage(kQVLSetPresetAsSaveAs, name)); }
  void Save(const std::string& name) override { Send(QVLMakeMessage(kQVLSetPresetSave, name)); }
  void Select(int number) override {
    Send(QVLMakeNumberMessage(kQVLSetSelectedPresetNumber, number));
  }
  long Program() override { return process->dsp->GetPlugInProgram(); }
  std::string FactoryList() override { return Send(kQVLGetFactoryPresetsMessage); }
  std::string UserList() override { return Send(kQVLGetUserPresetsMessage); }
  void SetKnobs(const std::vector<float>& values) override {
    for (std::size_t k = 0; k < values.size(); ++k)
      process->dsp->SetPlugInParameter(kFirstKnob + static_cast<long>(k), values[k]);
  }
  std::vector<float> Knobs() override {
    std::vector<float> knobs;
    for (long index = kFirstKnob; index < kFirstKnob + 6; ++index)
      knobs.push_back(process->dsp->GetPlugInParameter(index));
    return knobs;
  }
  bool MatchesText() const override { return true; }
  std::string StoreFile() override {
    return qvltest::QVLReadWholeFile(qvltest::QVLPresetSubfolders::File());
  }
  bool Made() const { return controller != nullptr; }

 private:
  // Clearing first keeps an earlier message's answer from being returned for this one. Only
  // replies that arrive during SendMessage count: the last one wins, and none gives an empty
  // string.
  std::string Send(const std::string& message) {
    editor.replies.clear();
    controller->SendMessage(message);
    return editor.replies.empty() ? std::string() : editor.replies.back();
  }
  CReplyEditor editor;
  std::unique_ptr<CQVLPTSimHost> host;
  CQVLPTSimInstance* instance = nullptr;
  CQVLAudioPlugInPT* process = nullptr;
  std::unique_ptr<CQVLRTASController> controller;
};

TEST(ProToolsPresetNames, EveryListedEntryLoadsItsOwnValuesWhateverTheNames) {
  QVLRunLoopUseManualClock(1000.0);
  {
    qvltest::QVLPresetSubfolders folders;
    // This temporary binding only proves that the set-up works. It is gone at the end of the
    // statement, before the table makes its own.
    ASSERT_TRUE(PTPresetBinding().Made());
    qvltest::QVLRunPresetNameTable([] { return std::make_unique<PTPresetBinding>(); },
                                   [&] { folders.Next(); });
  }
  QVLRunLoopUseSystemClock();
}

TEST(ProToolsPresetNames, AStoredNameHoldingTheListTagIsNotListedAndStaysStored) {
  QVLRunLoopUseManualClock(1000.0);
  qvltest::QVLRunStoredTaggedNameInSubfolders<PTPresetBinding>();
  QVLRunLoopUseSystemClock();
}

}  // namespace
}  // namespace pteditor
