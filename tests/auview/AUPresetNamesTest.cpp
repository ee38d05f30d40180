// The Audio Unit controller and the tests' component over the table of plain, hostile, empty and
// long names: every listed entry loads its own values afterwards, here and in a new process.
#include <gtest/gtest.h>

#include <memory>

#include "auview/CQVLCocoaAUController.h"
#include "editor/CQVLGuiEditor.h"
#include "editor/QVLEditorMessages.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "tests/QVLPresetNamesTable.h"
#include "tests/auview/support/QVLTestAudioUnit.h"

namespace Quorvale {
namespace {

// Records every message the controller sends back instead of acting on it, so a test can read the
// replies as plain text.
class ReplyEditor final : public CQVLGuiEditor {
 public:
  ReplyEditor() : CQVLGuiEditor(nullptr, 10) {}
  void init() override {}
  void ProcessMessage(std::string& message) override { replies.push_back(message); }
  std::vector<std::string> replies;
};

// Commands and list requests travel as message text through the controller, while the program
// number and knobs are read straight from the unit's engine, so those checks don't rest on the
// controller's replies.
class AUPresetBinding final : public qvltest::QVLPresetBinding {
 public:
  AUPresetBinding() {
    controller = new CQVLCocoaAUController(static_cast<CQVLGuiEditor*>(&editor), 8);
    editor.controller = controller;
    controller->SetAU(&unit);
  }
  ~AUPresetBinding() override {
    // Members outlive this body, so the controller goes while the unit and editor it was given
    // still exist; clearing the editor's pointer then keeps it from dangling until the editor is
    // destroyed.
    delete controller;
    editor.controller = nullptr;
  }
  void SaveAs(const std::string& name) override { Send(QVLMakeMessage(kQVLSetPresetAsSaveAs, name)); }
  void Save(const std::string& name) override { Send(QVLMakeMessage(kQVLSetPresetSave, name)); }
  void Select(int number) override {
    Send(QVLMakeNumberMessage(kQVLSetSelectedPresetNumber, number));
  }
  long Program() override { return unit.engine->GetPlugInProgram(); }
  std::string FactoryList() override { return Send(kQVLGetFactoryPresetsMessage); }
  std::string UserList() override { return Send(kQVLGetUserPresetsMessage); }
  void SetKnobs(const std::vector<float>& values) override {
    // Knob k is parameter 2 + k: values[0] goes to parameter 2 and values[5] to 7, the last one
    // Knobs() reads back.
    for (std::size_t k = 0; k < values.size(); ++k)
      unit.engine->SetPlugInParameter(static_cast<long>(2 + k), values[k]);
  }
  std::vector<float> Knobs() override {
    std::vector<float> knobs;
    for (long index = 2; index < 8; ++index) knobs.push_back(unit.engine->GetPlugInParameter(index));
    return knobs;
  }
  bool MatchesText() const override { return true; }
  std::string StoreFile() override {
    return qvltest::QVLReadWholeFile(qvltest::QVLPresetSubfolders::File());
  }

 private:
  // Returns the last reply to this message, or an empty string if none came. Clearing first keeps
  // an earlier reply from being taken for this one, and only replies that arrive before
  // SendMessage returns are seen.
  std::string Send(const std::string& message) {
    editor.replies.clear();
    controller->SendMessage(message);
    return editor.replies.empty() ? std::string() : editor.replies.back();
  }
  QVLTestAudioUnit unit;
  ReplyEditor editor;
  CQVLCocoaAUController* controller = nullptr;
};

TEST(AUPresetNames, EveryListedEntryLoadsItsOwnValuesWhateverTheNames) {
  qvltest::QVLRunPresetNameTableInSubfolders<AUPresetBinding>();
}

TEST(AUPresetNames, AStoredNameHoldingTheListTagIsNotListedAndStaysStored) {
  qvltest::QVLRunStoredTaggedNameInSubfolders<AUPresetBinding>();
}

}  // namespace
}  // namespace Quorvale
