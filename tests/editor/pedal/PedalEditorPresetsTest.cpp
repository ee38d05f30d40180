// The preset menus over the engine: save as by typing, the name checks, user presets in the
// menus, deleting through the submenu, and "Save".
#include "editor/QVLEditorMessages.h"
#include "platform/vstgui/QVLInput.h"
#include "tests/editor/pedal/PedalEditorFixture.h"

using namespace VSTGUI;

namespace pedaltest {
namespace {

// The first list is taken by value, so the shared kFactoryNames stays as it is. In the expected
// titles "-" stands for the separator: eight factory names with {"-", "Blues"} make ten titles.
std::vector<std::string> With(std::vector<std::string> names, const std::vector<std::string>& more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

class PedalEditorPresetsTest : public PedalEditorTest {
 protected:
  bool SaveViewShown() const { return set()->isSaveViewShown(); }
  // "Save As...", a click in the field, the name typed, Return, a click on OK.
  void SaveAsByTyping(const std::string& name) {
    chooseTitle(kSaveMenu, "Save As...");
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's own
    // checks still run.
    ASSERT_TRUE(SaveViewShown());
    EXPECT_STREQ(nameField()->getText(), "New Preset");
    TypeName(name);
    click(control(kOKButton));
  }
  void TypeName(const std::string& name) {
    click(nameField());
    // With nothing to type, the default text would stay in the field. An empty name therefore
    // needs a key press that deletes the selection.
    if (name.empty()) {
      QVLKeyDown(frame(), kQVLKeyBackspace);  // the click selected all text
    } else {
      typeText(name);
    }
    pressReturn();
  }
  long UserPresetCount() const { return static_cast<long>(engine->userPresetNames.size()); }
  // The user presets a new engine instance finds in the store.
  std::vector<std::string> StoredPresetNames() const {
    // A new engine reads the store for itself, so its list shows what was really written and not
    // what the running engine holds in memory. The names are copied before the engine is deleted.
    auto* fresh = new CQVLFretForgePlugInDSP(false, false);
    std::vector<std::string> names = fresh->userPresetNames;
    delete fresh;
    return names;
  }
};

TEST_F(PedalEditorPresetsTest, SaveAsByTypingStoresAndSelectsTheNewPreset) {
  choose(kPresetMenu, 3);  // "Crunch"
  runLoop(0.25);
  std::vector<float> before;
  // The eight control values of the factory preset. Saving under a new name and selecting the
  // result must leave them as they are.
  for (long i = kFirst; i < kFirst + 8; ++i) before.push_back(engineControlValue(i));

  SaveAsByTyping("My Crunch");
  EXPECT_FALSE(SaveViewShown());
  ASSERT_EQ(engine->userPresetNames, std::vector<std::string>{"My Crunch"});
  // The factory presets take the numbers 0 to 7, so the first user preset is number 8.
  EXPECT_EQ(engine->GetPlugInProgram(), 8);
  for (long i = kFirst; i < kFirst + 8; ++i)
    EXPECT_EQ(engineControlValue(i), before[static_cast<size_t>(i - kFirst)]) << i;
  EXPECT_EQ(StoredPresetNames(), std::vector<std::string>{"My Crunch"});

  EXPECT_EQ(titles(kPresetMenu), With(kFactoryNames, {"-", "My Crunch"}));
  EXPECT_EQ(currentTitle(kPresetMenu), "My Crunch");
  EXPECT_EQ(titles(kDeleteMenu), std::vector<std::string>{"My Crunch"});
  EXPECT_EQ(titles(kSaveMenu), (std::vector<std::string>{"Save", "Save As...", "Delete>"}));
  // The third entry of the save menu opens the very menu object registered under kDeleteMenu, so
  // both ways to it show the same list.
  EXPECT_EQ(menu(kSaveMenu)->getEntry(2)->getSubmenu(), menu(kDeleteMenu));
}

// One typed name and what OK makes of it. A refused name is replaced in the field by the reason
// and the view stays open; an accepted one is saved and the view hides.
struct TypedName {
  const char* name;
  const char* fieldAfterOK;  // null: saved and hidden
};

class PedalEditorNameTest : public PedalEditorPresetsTest,
                            public ::testing::WithParamInterface<TypedName> {};

TEST_P(PedalEditorNameTest, OKChecksTheTypedName) {
  // Puts one user preset in place first, so that the table can also clash with a user's name and
  // not just with a factory one.
  SaveAsByTyping("My Crunch");
  ASSERT_EQ(UserPresetCount(), 1);
  const TypedName& c = GetParam();
  chooseTitle(kSaveMenu, "Save As...");
  TypeName(c.name);
  // The save above has already sent one of these messages, so a refusal shows as a count that does
  // not grow, not as a count of zero.
  const int saveAsBefore = countStartingWith(Quorvale::kQVLSetPresetAsSaveAs);
  click(control(kOKButton));
  if (c.fieldAfterOK) {
    EXPECT_TRUE(SaveViewShown());
    EXPECT_STREQ(nameField()->getText(), c.fieldAfterOK);
    EXPECT_EQ(countStartingWith(Quorvale::kQVLSetPresetAsSaveAs), saveAsBefore);
    EXPECT_EQ(UserPresetCount(), 1);
  } else {
    EXPECT_FALSE(SaveViewShown());
    EXPECT_EQ(count(Quorvale::QVLMakeMessage(Quorvale::kQVLSetPresetAsSaveAs, c.name)), 1);
    EXPECT_EQ(UserPresetCount(), 2);
    EXPECT_EQ(engine->userPresetNames.back(), c.name);
  }
}

// "Crunch" clashes with a factory preset and "My Crunch" with the user's. The two invalid names
// carry message text in their middle or at their end, so the check has to search the whole name.
// "Already Exists" is accepted although it is also the text of a refusal, and so are an empty name
// and one with two-byte characters.
INSTANTIATE_TEST_SUITE_P(
    Names, PedalEditorNameTest,
    ::testing::Values(TypedName{"Crunch", "Already Exists"},
                      TypedName{"My Crunch", "Already Exists"},
                      TypedName{"a<CQVLPRESET>b", "Invalid Name"},
                      TypedName{"xCQVLSetPresetDelete", "Invalid Name"},
                      TypedName{"Already Exists", nullptr}, TypedName{"", nullptr},
                      TypedName{"Fuzz \xC3\xA9t\xC3\xA9", nullptr}));

TEST_F(PedalEditorPresetsTest, CancelHidesAndSendsNothingAndReleasesDoNothing) {
  chooseTitle(kSaveMenu, "Save As...");
  TypeName("Unsaved");
  // Counted after the typing, so only a message sent by Cancel could change it.
  const size_t before = messages().size();
  click(control(kCancelButton));
  EXPECT_FALSE(SaveViewShown());
  EXPECT_EQ(messages().size(), before);
  EXPECT_TRUE(engine->userPresetNames.empty());

  // A release (value 0) of OK or Cancel does nothing.
  chooseTitle(kSaveMenu, "Save As...");
  for (long tag : {kOKButton, kCancelButton}) {
    // The value is set and reported by hand, which gives the editor the release alone, without the
    // press that comes first in a click.
    control(tag)->setValue(0);
    editor->valueChanged(control(tag));
  }
  EXPECT_TRUE(SaveViewShown());
  EXPECT_EQ(messages().size(), before);
}

TEST_F(PedalEditorPresetsTest, UserPresetsAreListedByNameAndChosenByNumber) {
  SaveAsByTyping("Clean");
  SaveAsByTyping("Blues");
  EXPECT_EQ(titles(kPresetMenu), With(kFactoryNames, {"-", "Blues", "Clean"}));
  EXPECT_EQ(titles(kDeleteMenu), (std::vector<std::string>{"Blues", "Clean"}));
  EXPECT_EQ(currentTitle(kPresetMenu), "Blues");
  // Menu order and preset number differ here. The menu is sorted, so "Clean" is at position 10,
  // after eight factory entries, the separator and "Blues". It was saved first, though, so its
  // number is 8, and the number is what the message must carry.
  chooseTitle(kPresetMenu, "Clean");
  EXPECT_EQ(messages().back(), Quorvale::QVLMakeNumberMessage(Quorvale::kQVLSetSelectedPresetNumber, 8));
  EXPECT_EQ(engine->GetPlugInProgram(), 8);
}

TEST_F(PedalEditorPresetsTest, DeletingThroughTheSubmenuRebuildsTheMenus) {
  SaveAsByTyping("Clean");
  SaveAsByTyping("Blues");
  chooseInSubmenu(kSaveMenu, 2, 1);  // "Delete" > "Clean"
  EXPECT_EQ(count(Quorvale::QVLMakeMessage(Quorvale::kQVLSetPresetDelete, "Clean")), 1);
  EXPECT_EQ(engine->userPresetNames, std::vector<std::string>{"Blues"});
  EXPECT_EQ(titles(kPresetMenu), With(kFactoryNames, {"-", "Blues"}));
  EXPECT_EQ(titles(kDeleteMenu), std::vector<std::string>{"Blues"});

  // With the last user preset gone, the separator leaves the preset menu, and the "Delete" entry
  // loses its submenu and is disabled.
  chooseInSubmenu(kSaveMenu, 2, 0);  // the last one
  EXPECT_TRUE(engine->userPresetNames.empty());
  EXPECT_EQ(titles(kPresetMenu), kFactoryNames);
  EXPECT_EQ(titles(kSaveMenu), (std::vector<std::string>{"Save", "Save As...", "Delete"}));
  EXPECT_FALSE(menu(kSaveMenu)->getEntry(2)->isEnabled());
  EXPECT_TRUE(StoredPresetNames().empty());
}

TEST_F(PedalEditorPresetsTest, SaveOverwritesAUserPresetAndAsksForANameForAFactoryOne) {
  SaveAsByTyping("Mine");
  ASSERT_EQ(engine->GetPlugInProgram(), 8);
  choose(kModelMenu, 3);
  runLoop(0.25);
  // The knob mode is set explicitly so that the result of the drag does not hang on whichever mode
  // was in force before.
  UseKnobMode(editor, effect, kLinearMode);
  drag(control(kKnob1), -30);
  const float dragged = engineControlValue(kKnob1);
  chooseTitle(kSaveMenu, "Save");
  EXPECT_EQ(count(Quorvale::QVLMakeMessage(Quorvale::kQVLSetPresetSave, "Mine")), 1);
  EXPECT_EQ(engine->GetPlugInProgram(), 8);
  EXPECT_FALSE(SaveViewShown());
  // Loading the preset again gives the dragged value back.
  chooseTitle(kPresetMenu, "Crunch");
  chooseTitle(kPresetMenu, "Mine");
  EXPECT_NEAR(engineControlValue(kKnob1), dragged, 1e-4);
  EXPECT_EQ(engine->userPresetNames, std::vector<std::string>{"Mine"});
  {
    // The running engine could give the value back from memory, so a new one loads preset 8 from
    // the store to show that "Save" wrote it there.
    auto* fresh = new CQVLFretForgePlugInDSP(false, false);
    fresh->SetPlugInProgram(8);
    EXPECT_NEAR(fresh->GetPlugInParameter(kKnob1), dragged, 1e-4) << "the store holds it";
    delete fresh;
  }

  chooseTitle(kPresetMenu, "Crunch");
  // "Save" was already used once above, so the factory case is judged by this count staying the
  // same: it opens the name view and sends nothing.
  const int saves = countStartingWith(Quorvale::kQVLSetPresetSave);
  chooseTitle(kSaveMenu, "Save");
  EXPECT_TRUE(SaveViewShown());
  EXPECT_STREQ(nameField()->getText(), "New Preset");
  EXPECT_EQ(countStartingWith(Quorvale::kQVLSetPresetSave), saves);
  EXPECT_EQ(engine->userPresetNames, std::vector<std::string>{"Mine"});
}

TEST_F(PedalEditorPresetsTest, ASelectionMadeElsewhereShowsAfterTheNextRebuild) {
  engine->SetPlugInProgram(3);
  // The engine was changed directly and the editor was not told. The rebuild is the step that
  // fetches the selection and brings menu, name and number into line.
  editor->RebuildPresetsMenus();
  EXPECT_EQ(currentTitle(kPresetMenu), "Crunch");
  EXPECT_EQ(menu(kPresetMenu)->getCurrentIndex(false), 3);
  EXPECT_EQ(editor->selectedPresetName, "Crunch");
}

TEST_F(PedalEditorPresetsTest, AUserPresetNamedLikeAFactoryOneIsSelectedSavedAndDeletedAlone) {
  // An older store may hold such a name; the editor no longer makes one.
  engine->SavePresetToXML("Crunch", false);
  engine->UpdatePresets();
  engine->SetPlugInProgram(8);
  editor->RebuildPresetsMenus();
  EXPECT_EQ(titles(kPresetMenu), With(kFactoryNames, {"-", "Crunch"}));
  // With false the index leaves separators out: the user's "Crunch" counts as 8 here but is chosen
  // as entry 9 below.
  EXPECT_EQ(menu(kPresetMenu)->getCurrentIndex(false), 8);
  EXPECT_EQ(editor->selectedPresetNumber, 8);

  // The menu's entries: factory Crunch at 3, the user's after the separator at 9.
  choose(kPresetMenu, 3);
  const float factoryKnob = engineControlValue(kKnob1);
  // Both entries have the same title, so they can only be told apart by position, not with
  // chooseTitle.
  choose(kPresetMenu, 9);
  UseKnobMode(editor, effect, kLinearMode);
  drag(control(kKnob1), -30);
  const float dragged = engineControlValue(kKnob1);
  // If the drag had not moved the knob, the comparisons below could not tell the two presets
  // apart.
  ASSERT_NE(dragged, factoryKnob);
  chooseTitle(kSaveMenu, "Save");
  // The message carries just the name, and two presets bear it. The checks that follow show which
  // of them was written.
  EXPECT_EQ(count(Quorvale::QVLMakeMessage(Quorvale::kQVLSetPresetSave, "Crunch")), 1);
  choose(kPresetMenu, 3);
  EXPECT_NEAR(engineControlValue(kKnob1), factoryKnob, 1e-4) << "the factory preset is kept";
  choose(kPresetMenu, 9);
  EXPECT_NEAR(engineControlValue(kKnob1), dragged, 1e-4) << "the user's got the values";
  {
    auto* fresh = new CQVLFretForgePlugInDSP(false, false);
    fresh->SetPlugInProgram(8);
    EXPECT_NEAR(fresh->GetPlugInParameter(kKnob1), dragged, 1e-4) << "the store holds them";
    delete fresh;
  }

  chooseInSubmenu(kSaveMenu, 2, 0);  // "Delete" > "Crunch"
  EXPECT_EQ(count(Quorvale::QVLMakeMessage(Quorvale::kQVLSetPresetDelete, "Crunch")), 1);
  EXPECT_EQ(engine->factoryPresetNames, kFactoryNames);
  EXPECT_TRUE(engine->userPresetNames.empty());
  EXPECT_TRUE(StoredPresetNames().empty());
  EXPECT_EQ(titles(kPresetMenu), kFactoryNames);
  // The factory entries from Crunch on still load their own presets.
  for (int entry : {7, 3}) {
    // Had the deletion taken the factory "Crunch", the presets after it would have moved down by
    // one; entry 7 would show that, and entry 3 shows "Crunch" itself. Entry 3 comes last because
    // the knob value read after the loop must be that preset's.
    choose(kPresetMenu, entry);
    ASSERT_NE(engine->currentAlgorithm->currentPreset, nullptr);
    EXPECT_EQ(engine->currentAlgorithm->currentPreset->name, kFactoryNames[entry]);
    EXPECT_TRUE(engine->currentAlgorithm->currentPreset->builtIn);
  }
  EXPECT_NEAR(engineControlValue(kKnob1), factoryKnob, 1e-4);
}

TEST_F(PedalEditorPresetsTest, AStaleEntryLoadsNothingAndTheMenusAreShownAgain) {
  SaveAsByTyping("Clean");
  choose(kPresetMenu, 0);
  // Removed by another editor of the instance, whose list reply reaches this editor too (as a
  // binding hands replies to every attached editor): the map is new, the menu is not.
  engine->DeletePresetFromXML("Clean");
  engine->UpdatePresets();
  controller->SendMessage(Quorvale::kQVLGetUserPresetsMessage);
  // The state the test needs: the editor's map has already lost the preset while its menu still
  // shows it. Without both, the choice below would not be a stale one.
  ASSERT_TRUE(editor->userPresets.empty());
  ASSERT_EQ(titles(kPresetMenu), With(kFactoryNames, {"-", "Clean"}));
  // Earlier choices sent such messages too, so the stale entry is judged by the count not growing.
  const int selections = countStartingWith(Quorvale::kQVLSetSelectedPresetNumber);
  chooseTitle(kPresetMenu, "Clean");
  EXPECT_EQ(countStartingWith(Quorvale::kQVLSetSelectedPresetNumber), selections);
  EXPECT_EQ(engine->GetPlugInProgram(), 0);
  EXPECT_EQ(titles(kPresetMenu), kFactoryNames);
}

TEST_F(PedalEditorPresetsTest, ANameSavedByAnotherEditorOfTheInstanceIsRefused) {
  auto* other = new CQVLFretForgeGUIEditor(effect ? effect->effectPointer() : nullptr);
  // Null outside Audio Unit builds. Otherwise it belongs to the test and has to outlive the second
  // editor, which points to it.
  Quorvale::CQVLLocalEngineController* otherController = nullptr;
  if (Quorvale::kQVLIsAudioUnitBuild) {
    otherController = new Quorvale::CQVLLocalEngineController(engine, other);
    other->controller = otherController;
  }
  other->InitControlSet(0);
  int otherParent = 0;
  other->open(&otherParent);
  if (!Quorvale::kQVLIsProToolsBuild) other->EditorAttached();

  SaveAsByTyping("Shared");  // this editor's lists know it, the other's do not yet
  other->ShowSaveView(true);
  auto* otherField = dynamic_cast<CTextEdit*>(other->pedalControlSet()->GetControl(kNameField));
  otherField->setText("Shared");
  other->HideSaveView(true);
  // The second editor filled its lists before "Shared" existed, so the refusal shows that the name
  // is checked against newer lists when the view is confirmed.
  EXPECT_STREQ(otherField->getText(), "Already Exists");
  EXPECT_EQ(engine->userPresetNames, std::vector<std::string>{"Shared"});

  delete other;
  delete otherController;
}

}  // namespace
}  // namespace pedaltest
