// A pedal editor over a real engine, opened on a dummy parent with the run loop's manual clock,
// driven through the toolkit's input calls as a user drives it. Preset, data and cache folders
// are temporary, and the URL opener records instead of starting anything.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "editor/CQVLFretForgeGUIEditor.h"
#include "editor/QVLEditorTags.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "params/QVLBuildFlavour.h"
#include "tests/QVLTestHelpers.h"
#include "tools/editorhost/CQVLLocalEffect.h"
#include "tools/editorhost/CQVLLocalEngineController.h"

namespace pedaltest {

constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;

// The controls that show a parameter carry its index: effect state, model, first knob.
constexpr long kFootSwitch = kFirst + 0;
constexpr long kModelMenu = kFirst + 1;
constexpr long kKnob1 = kFirst + 2;
// The editor's own controls.
constexpr long kLED = Quorvale::kQVLLEDTag;
constexpr long kPresetMenu = Quorvale::kQVLPresetMenuTag;
constexpr long kSaveMenu = Quorvale::kQVLSaveMenuTag;
constexpr long kDeleteMenu = Quorvale::kQVLDeleteMenuTag;
constexpr long kHelpMenu = Quorvale::kQVLHelpMenuTag;
constexpr long kNameField = Quorvale::kQVLNameFieldTag;
constexpr long kOKButton = Quorvale::kQVLOKButtonTag;
constexpr long kCancelButton = Quorvale::kQVLCancelButtonTag;

// The engine's factory presets, in menu order.
extern const std::vector<std::string> kFactoryNames;

// URLs handed to the opener since the last Clear.
std::vector<std::vector<std::string>>& OpenedURLs();

// A fresh temporary folder named after what it holds, removed with everything in it at the end.
class TempFolder : public qvltest::TempFolder {
 public:
  explicit TempFolder(const std::string& what = "")
      : qvltest::TempFolder(what.empty() ? "vg-pedal-editor" : "vg-pedal-editor-" + what) {}
  const std::string& path() const { return Path(); }
};

// The knob mode comes from the host: the edit controller in the VST3 build, the editor's binding
// otherwise.
template <class Editor, class Effect>
void UseKnobMode(Editor* editor, Effect* effect, int mode) {
  if constexpr (std::is_base_of_v<Steinberg::Vst::EditController, Effect>)
    effect->setKnobMode(mode);
  else
    editor->setKnobMode(mode);
}

class PedalEditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds engine, controller and editor and opens the editor (and attaches it, as the VST3
  // and Audio Unit bindings do after open).
  void MakeEditor();
  void DestroyEditor();

  VSTGUI::CFrame* frame() const { return editor->getFrame(); }
  CQVLVelvetGrindCtrlSet* set() const { return editor->pedalControlSet(); }
  VSTGUI::CControl* control(long tag) const { return set()->GetControl(tag); }
  VSTGUI::COptionMenu* menu(long tag) const;
  VSTGUI::CTextEdit* nameField() const;
  // Titles of a menu's entries ("-" for a separator, "Delete>" for a submenu entry).
  std::vector<std::string> titles(long tag) const;
  std::string currentTitle(long tag) const;

  // Input, in the frame's coordinates at the centre of a view.
  void click(VSTGUI::CView* view, int32_t buttons = VSTGUI::kLButton);
  void press(VSTGUI::CView* view, int32_t buttons = VSTGUI::kLButton);
  void release(VSTGUI::CView* view);
  void drag(VSTGUI::CView* view, double dy, int32_t buttons = VSTGUI::kLButton);
  // Opens the menu with a click and chooses entry i (separators counted), or entry j of the
  // submenu at entry i.
  void choose(long menuTag, int entry);
  void chooseInSubmenu(long menuTag, int entry, int subEntry);
  void chooseTitle(long menuTag, const std::string& title);
  void typeText(const std::string& text);
  void pressReturn();
  // Runs the run loop with the manual clock.
  void runLoop(double seconds);

  float engineValue(long index) const;
  // The engine's value in control units (what controls show).
  float engineControlValue(long index) const;
  std::vector<std::string>& messages() { return controller->messages; }
  int count(const std::string& message) const;
  int countStartingWith(const std::string& prefix) const;

  TempFolder presets{"presets"};
  TempFolder data{"data"};
  TempFolder cache{"cache"};
  CQVLFretForgePlugInDSP* engine = nullptr;
  Quorvale::CQVLLocalEffect* effect = nullptr;  // Pro Tools and VST3 builds
  CQVLFretForgeGUIEditor* editor = nullptr;
  Quorvale::CQVLLocalEngineController* controller = nullptr;
  int parentWindow = 0;
};

}  // namespace pedaltest
