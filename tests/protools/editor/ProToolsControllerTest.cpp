// The Pro Tools controller over a real process: each message with its exact reply (or none),
// what the engine does and what the host sees; parameter access, edit brackets and the
// operations the editor does not use.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/QVLEditorMessages.h"
#include "protools/CQVLRTASController.h"
#include "tests/protools/editor/PTEditorFixture.h"

namespace pteditor {
namespace {

using Quorvale::CQVLRTASController;

// An editor that records every reply the controller hands back.
class CReplyEditor : public CQVLFretForgeGUIEditor {
 public:
  CReplyEditor() : CQVLFretForgeGUIEditor(nullptr) {}
  // Only stores a copy, so a reply never sets off a further message.
  void ProcessMessage(std::string& message) override { replies.push_back(message); }
  std::vector<std::string> replies;
};

// Sets a second controller on the fixture's process and gives it the recording editor. The tests
// here open no window, so what they see comes from the controller, the engine and the host's logs
// alone.
class ProToolsControllerTest : public PTEditorTest {
 protected:
  void SetUp() override {
    PTEditorTest::SetUp();
    controller = std::make_unique<CQVLRTASController>(process->ProcessPointer(), &editor);
  }
  void TearDown() override {
    // The controller works on the process, so it has to go before the base class releases the
    // host.
    controller.reset();
    PTEditorTest::TearDown();
  }
  // Sends and returns the one reply, or nothing.
  std::optional<std::string> Send(const std::string& message) {
    // Replies must arrive during SendMessage itself, as nothing is pumped before they are counted.
    // The result separates two cases: nullopt means that the editor was not called, an empty
    // string that it was called with empty text.
    editor.replies.clear();
    controller->SendMessage(message);
    EXPECT_LE(editor.replies.size(), 1u) << message;
    if (editor.replies.empty()) return std::nullopt;
    return editor.replies.front();
  }
  // Counts the controls from 1 to 8 written at least once since the last reset. Repeated writes to
  // one control add nothing, so 8 means that all of them were reached.
  int EightWrites() {
    int n = 0;
    for (int32_t i = 1; i <= 8; ++i) n += instance->WriteCount(i) >= 1 ? 1 : 0;
    return n;
  }

  CReplyEditor editor;
  std::unique_ptr<CQVLRTASController> controller;
};

// Builds one entry of a preset list reply. The outer CQVLPRESET element stays unclosed and entries
// follow each other without a separator; the exact comparisons depend on both.
std::string Group(const std::string& info, const std::string& name) {
  return std::string("<CQVLPRESET><CQVLPRESETINFO>") + info + "</CQVLPRESETINFO>" + name;
}

TEST_F(ProToolsControllerTest, FactoryListAndItsLookalike) {
  const std::vector<std::string>& names = process->dsp->factoryPresetNames;
  ASSERT_EQ(names.size(), 8u);
  EXPECT_EQ(names.front(), "Kestel's Booster");
  EXPECT_EQ(names.back(), "Metal");
  std::string expected = "CQVLSetFactoryPresetsMessage";
  for (const std::string& name : names) expected += Group("Velvet Grind", name);
  EXPECT_EQ(Send("CQVLGetFactoryPresetsMessage"), expected);
  // The key with anything after it is no list request: the engine answers, with nothing.
  EXPECT_EQ(Send("CQVLGetFactoryPresetsMessage "), std::string());
  // With no user presets stored, the reply is the bare key with no entries after it.
  EXPECT_EQ(Send("CQVLGetUserPresetsMessage"), std::string("CQVLSetUserPresetsMessage"));
  EXPECT_EQ(Send("no key at all"), std::string());
}

TEST_F(ProToolsControllerTest, SelectionByNumber) {
  // The text after the key is read leniently: leading spaces and a plus sign are accepted, while a
  // missing number, one too large for 32 bits or one without digits selects program 0.
  const struct {
    const char* message;
    long program;
  } rows[] = {{"CQVLSetSelectedPresetNumber3", 3},
              {"CQVLSetSelectedPresetNumber", 0},
              {"CQVLSetSelectedPresetNumber  +6", 6},
              {"CQVLSetSelectedPresetNumber99999999999", 0},
              {"CQVLSetSelectedPresetNumber-x", 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    // Starts each row on a program other than the expected one, so that a message that did nothing
    // would be noticed.
    process->SetPlugInProgram(row.program == 0 ? 1 : 0);
    host->Pump();
    // Cleared after the set-up change, so that the eight writes counted below belong to the
    // message.
    instance->ResetWriteCounts();
    EXPECT_EQ(Send(row.message), std::nullopt);
    EXPECT_EQ(process->dsp->GetPlugInProgram(), row.program);
    EXPECT_EQ(EightWrites(), 8);
  }
  process->SetPlugInProgram(5);
  EXPECT_EQ(Send("CQVLGetSelectedPresetNumber"), std::string("CQVLSetSelectedPresetNumber5"));
}

TEST_F(ProToolsControllerTest, ParameterText) {
  process->SetPlugInProgram(0);  // "Treble Booster"
  EXPECT_EQ(Send("CQVLGetParameterTextMessage2"),
            std::string("CQVLSetParameterTextMessageModel:  Treble Booster"));
  // An index that is no parameter, or none at all: the engine's empty text.
  EXPECT_EQ(Send("CQVLGetParameterTextMessage42"), std::string("CQVLSetParameterTextMessage"));
  // With no digits the index counts as 0, so the expected text is asked from the engine for index
  // 0.
  EXPECT_EQ(Send("CQVLGetParameterTextMessage"),
            std::string("CQVLSetParameterTextMessage") + process->dsp->GetParameterString(0, true, true));
}

TEST_F(ProToolsControllerTest, SaveAsSaveAndDeleteWithAPresetStore) {
  process->SetPlugInProgram(2);
  const float knob = 0.33f;
  // Moves the knob away from the program's own value, so the save has to store the current
  // settings and not a copy of program 2.
  controller->setParamNormalized(kKnob1, knob);
  EXPECT_EQ(Send("CQVLSetPresetAsSaveAsMine"), std::nullopt);
  EXPECT_EQ(Send("CQVLGetUserPresetsMessage"),
            "CQVLSetUserPresetsMessage" + Group("Velvet Grind", "Mine"));
  // The factory programs take numbers 0 to 7, so the first user preset is number 8.
  EXPECT_EQ(process->dsp->GetPlugInProgram(), 8);
  EXPECT_NEAR(process->dsp->GetPlugInParameter(kKnob1), knob, 1e-6);
  // Save-as under a name that exists: the new preset becomes current, not the older one.
  controller->setParamNormalized(kKnob1, 0.9);
  // Names need not be unique: this adds a second "Mine", and the value 0.9 against 0.33 tells
  // which of the two is current.
  EXPECT_EQ(Send("CQVLSetPresetAsSaveAsMine"), std::nullopt);
  EXPECT_NEAR(process->dsp->GetPlugInParameter(kKnob1), 0.9, 1e-6);
  EXPECT_EQ(process->dsp->userPresetNames.size(), 2u);
  // Save over, then delete (which replies with the engine's empty answer).
  EXPECT_EQ(Send("CQVLSetPresetSaveMine"), std::nullopt);
  // Two presets share the name and each delete removes one, so the list is empty only after the
  // second.
  EXPECT_EQ(Send("CQVLSetPresetDeleteMine"), std::string());
  EXPECT_EQ(Send("CQVLSetPresetDeleteMine"), std::string());
  EXPECT_EQ(Send("CQVLGetUserPresetsMessage"), std::string("CQVLSetUserPresetsMessage"));
  // A delete goes on to the later keys: a name holding the selection key selects too.
  process->SetPlugInProgram(1);
  // The result is nullopt and not the empty text of a plain delete, because a selection sends no
  // reply.
  EXPECT_EQ(Send("CQVLSetPresetDeleteXCQVLSetSelectedPresetNumber4"), std::nullopt);
  EXPECT_EQ(process->dsp->GetPlugInProgram(), 4);
}

TEST_F(ProToolsControllerTest, EditBracketsOnlyForParameters) {
  host->Pump();
  instance->ResetWriteCounts();
  // 0 and 9 lie just outside the parameter range of 1 to 8; the loop further down takes the two
  // ends of that range.
  for (long index : {0L, 9L, 14L, -1L}) {
    controller->ParameterBeginEdit(index);
    controller->ParameterEndEdit(index);
  }
  EXPECT_TRUE(instance->TouchLog().empty());
  for (long index : {1L, 8L}) {
    controller->ParameterBeginEdit(index);
    EXPECT_EQ(instance->TouchCount(static_cast<int32_t>(index)), 1) << index;
    controller->ParameterEndEdit(index);
    EXPECT_EQ(instance->TouchCount(static_cast<int32_t>(index)), 0) << index;
  }
  const std::vector<std::pair<int32_t, bool>> expected = {{1, true}, {1, false}, {8, true}, {8, false}};
  EXPECT_EQ(instance->TouchLog(), expected);
}

TEST_F(ProToolsControllerTest, ValuesCountsStateAndCustomData) {
  controller->setParamNormalized(kKnob1, 0.4);
  EXPECT_NEAR(controller->GetParamNormalized(kKnob1), 0.4, 1e-6);
  // Compared exactly: the engine's float must come back merely widened to double, with no further
  // rounding.
  EXPECT_EQ(controller->GetParamNormalized(kKnob1), static_cast<double>(process->GetPlugInParameter(kKnob1)));
  EXPECT_EQ(controller->GetParamNormalized(0), 0.0);
  EXPECT_EQ(controller->GetParamNormalized(11), 0.0);
  EXPECT_GE(instance->WriteCount(kKnob1), 1);
  EXPECT_EQ(controller->GetParameterCount(), 8);
  EXPECT_EQ(controller->GetFirstParameterIndex(), 1);
  // The call reports success yet leaves the caller's string as it was.
  std::string state = "untouched";
  EXPECT_TRUE(controller->GetState(state));
  EXPECT_EQ(state, "untouched");
  long capacity = 4;
  EXPECT_EQ(controller->GetCustomFloatData(1, nullptr, capacity, 4), 0);
  // The buffer stays the test's own: the call gets the pointer's address, and the delete below
  // relies on the pointer being unchanged.
  float* buffer = new float[4]();
  EXPECT_EQ(controller->GetCustomFloatData(1, &buffer, capacity, 4), 0);
  EXPECT_EQ(capacity, 4);
  delete[] buffer;
  EXPECT_EQ(controller->SetCustomFloatData(1, nullptr, 0), 0);
  // An empty message and a null pointer have no result to check; the calls only have to return.
  controller->SendMessage(Quorvale::IQVLMessage());
  controller->SendMessage(boost::shared_ptr<Quorvale::IQVLMessage>());
}

TEST_F(ProToolsControllerTest, WithoutAnEngineEverythingIsNeutral) {
  // Only EXPECT checks may stand before the engine is put back, since a failing ASSERT would leave
  // early and the process would be torn down without it.
  CQVLFretForgePlugInDSP* engine = process->dsp;
  process->dsp = nullptr;
  EXPECT_EQ(controller->GetParamNormalized(kKnob1), 0.0);
  controller->setParamNormalized(kKnob1, 0.5);
  EXPECT_EQ(controller->GetParameterCount(), 0);
  // Without an engine there is no reply at all, unlike the empty text that an unknown key gets
  // when one is present.
  EXPECT_EQ(Send("CQVLGetFactoryPresetsMessage"), std::nullopt);
  EXPECT_EQ(Send("CQVLSetSelectedPresetNumber2"), std::nullopt);
  // Index 1 is a valid parameter, so the empty touch log comes from the absent engine and not from
  // the range check.
  controller->ParameterBeginEdit(1);
  EXPECT_TRUE(instance->TouchLog().empty());
  long capacity = 0;
  float* buffer = nullptr;
  EXPECT_EQ(controller->GetCustomFloatData(1, &buffer, capacity, 4), 0);
  process->dsp = engine;
}

}  // namespace
}  // namespace pteditor
