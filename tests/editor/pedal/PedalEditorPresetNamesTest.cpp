// The editor host's engine controller over the table of plain, hostile, empty and long names:
// every listed entry loads its own values afterwards, here and in a new process.
#include <gtest/gtest.h>

#include <memory>

#include "editor/CQVLFretForgeGUIEditor.h"
#include "editor/QVLEditorMessages.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "params/QVLBuildFlavour.h"
#include "tests/QVLPresetNamesTable.h"
#include "tools/editorhost/CQVLLocalEngineController.h"

namespace pedaltest {
namespace {

using namespace Quorvale;

// Effect state and model take the first two parameter indices, so the knobs start two further on.
constexpr long kFirstKnob = kQVLFirstParameterIndex + 2;

// Records the controller's replies instead of showing them.
class CReplyEditor final : public CQVLFretForgeGUIEditor {
 public:
  CReplyEditor() : CQVLFretForgeGUIEditor(nullptr) {}
  void ProcessMessage(std::string& message) override { replies.push_back(message); }
  std::vector<std::string> replies;
};

// Drives the shared name-table checks through the controller's message interface for saving,
// selecting and listing, while the program number and the knob values go straight to and from the
// engine.
class LocalPresetBinding final : public qvltest::QVLPresetBinding {
 public:
  LocalPresetBinding()
      : engine(new CQVLFretForgePlugInDSP(false, false)),
        editor(new CReplyEditor),
        controller(engine, editor) {}
  ~LocalPresetBinding() override {
    // The controller is a member and so outlives this body; its editor pointer is cleared before
    // the editor it refers to is deleted.
    controller.editor = nullptr;
    delete editor;
    delete engine;
  }
  void SaveAs(const std::string& name) override { Send(QVLMakeMessage(kQVLSetPresetAsSaveAs, name)); }
  void Save(const std::string& name) override { Send(QVLMakeMessage(kQVLSetPresetSave, name)); }
  void Select(int number) override {
    Send(QVLMakeNumberMessage(kQVLSetSelectedPresetNumber, number));
  }
  long Program() override { return engine->GetPlugInProgram(); }
  std::string FactoryList() override { return Send(kQVLGetFactoryPresetsMessage); }
  std::string UserList() override { return Send(kQVLGetUserPresetsMessage); }
  // Value k goes to index kFirstKnob + k with no bound check, so a caller should pass at most the
  // six values that Knobs reads back.
  void SetKnobs(const std::vector<float>& values) override {
    for (std::size_t k = 0; k < values.size(); ++k)
      engine->SetPlugInParameter(kFirstKnob + static_cast<long>(k), values[k]);
  }
  std::vector<float> Knobs() override {
    std::vector<float> knobs;
    for (long index = kFirstKnob; index < kFirstKnob + 6; ++index)
      knobs.push_back(engine->GetPlugInParameter(index));
    return knobs;
  }
  bool MatchesText() const override { return true; }
  std::string StoreFile() override {
    return qvltest::QVLReadWholeFile(qvltest::QVLPresetSubfolders::File());
  }

 private:
  // Returns the last reply the controller gave to this message, or an empty string if it gave
  // none. Clearing first keeps an earlier message's reply from being taken for this one's.
  std::string Send(const std::string& message) {
    editor->replies.clear();
    controller.SendMessage(message);
    return editor->replies.empty() ? std::string() : editor->replies.back();
  }
  // Members are initialised in declaration order, so engine and editor must stay above the
  // controller, which is constructed from both.
  CQVLFretForgePlugInDSP* engine;
  CReplyEditor* editor;
  CQVLLocalEngineController controller;
};

TEST(PedalEditorPresetNames, EveryListedEntryLoadsItsOwnValuesWhateverTheNames) {
  qvltest::QVLRunPresetNameTableInSubfolders<LocalPresetBinding>();
}

TEST(PedalEditorPresetNames, AStoredNameHoldingTheListTagIsNotListedAndStaysStored) {
  qvltest::QVLRunStoredTaggedNameInSubfolders<LocalPresetBinding>();
}

}  // namespace
}  // namespace pedaltest
