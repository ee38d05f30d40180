// The processor's preset commands from a peer in the controller's place, over the table of
// plain, hostile, empty and long names: every listed entry loads its own values afterwards.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/QVLPresetNamesTable.h"
#include "tests/vst3/ScratchPresetFolder.h"
#include "tests/vst3/VST3TestInstance.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace QVLTestHost;

namespace {

class VST3PresetBinding final : public qvltest::QVLPresetBinding {
 public:
  VST3PresetBinding() { t.link().mode = DeliveryMode::kScripted; }
  // The name follows the command key in the same text, so saving as Lead sends
  // CQVLSetPresetAsSaveAsLead; the name's bytes go out unescaped.
  void SaveAs(const std::string& name) override {
    Command("CQVLSetPresetAsSaveAs", "CQVLSetPresetAsSaveAs" + name);
  }
  void Save(const std::string& name) override {
    Command("CQVLSetPresetSave", "CQVLSetPresetSave" + name);
  }
  void Select(int number) override {
    Command("CQVLSetSelectedPresetNumber", "CQVLSetSelectedPresetNumber" + std::to_string(number));
  }
  long Program() override { return t.engine().GetPlugInProgram(); }
  std::string FactoryList() override {
    return List("CQVLGetFactoryPresetsMessage", "CQVLSetFactoryPresetsMessage");
  }
  std::string UserList() override {
    return List("CQVLGetUserPresetsMessage", "CQVLSetUserPresetsMessage");
  }
  void SetKnobs(const std::vector<float>& values) override {
    for (std::size_t k = 0; k < values.size(); ++k) {
      // Entry k goes to parameter 2 + k, so values[0] sets parameter 2 and values[5] sets
      // parameter 7. Knobs() reads back that same range, so a seventh value would be written but
      // not seen in a comparison.
      long unused = 0;
      t.engine().SetVSTParameter(static_cast<long>(2 + k), values[k], nullptr, unused);
    }
  }
  std::vector<float> Knobs() override {
    std::vector<float> knobs;
    for (long index = 2; index < 8; ++index) knobs.push_back(t.engine().GetVSTParameter(index));
    return knobs;
  }
  bool MatchesText() const override { return false; }  // the attribute names the request
  std::string StoreFile() override {
    return qvltest::QVLReadWholeFile(qvltest::QVLPresetSubfolders::File());
  }

 private:
  void Command(const char* key, const std::string& text) {
    // The key is used twice, as the attribute's name and, for the commands above, as the head of
    // its text. QVLSend releases the message, so it must not be kept here.
    QVLSend(t.inst.componentPoint, QVLBinaryMessage("PrsHnd", key, text));
  }
  std::string List(const char* key, const char* replyKey) {
    // Without clearing, back() could return the answer to an earlier request when this one gets
    // none. No reply at all yields an empty string.
    t.link().ClearLogs();
    QVLSend(t.inst.componentPoint, QVLBinaryMessage("PrsHnd", key, "\x01"));
    const std::vector<LoggedMessage>& replies = t.link().FromComponent();
    return replies.empty() ? std::string() : replies.back().Binary(replyKey);
  }
  QVLTestInstance t;
};

}  // namespace

TEST(VST3PresetNames, EveryListedEntryLoadsItsOwnValuesWhateverTheNames) {
  // The table makes its bindings through this lambda, and every call builds a new processor and
  // controller pair.
  qvltest::QVLRunPresetNameTable([] { return std::make_unique<VST3PresetBinding>(); },
                                 [] { QVLFreshPresetFolder(); });
}

TEST(VST3PresetNames, AStoredNameHoldingTheListTagIsNotListedAndStaysStored) {
  qvltest::QVLRunStoredTaggedName([] { return std::make_unique<VST3PresetBinding>(); },
                                  [] { QVLFreshPresetFolder(); });
}
