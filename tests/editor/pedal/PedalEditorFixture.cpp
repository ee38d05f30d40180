/*
 * Builds a complete pedal editor over a local engine for each test and drives it through its frame
 * with simulated clicks, drags, menu choices and keys. Setup first points the preset, data and
 * cache folders at the fixture's own directories and switches the run loop to a manual clock, then
 * makes the engine, controller and editor. Tests judge the outcome by the engine's values, the
 * menu titles and the messages the controller has recorded. Who makes and deletes the controller
 * depends on the build, so construction and destruction must be changed together.
 */
#include "tests/editor/pedal/PedalEditorFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/corefoundation/CoreFoundation.h"
#include "platform/corefoundation/CFRunLoop.h"
#include "platform/corefoundation/CoreServices.h"
#include "platform/vstgui/QVLInput.h"

using namespace VSTGUI;

namespace pedaltest {

const std::vector<std::string> kFactoryNames = {"Kestel's Booster", "Vorrin's Riff",
                                                "Rock Distorion", "Crunch",
                                                "Rock Drive", "Full Drive",
                                                "Kick the Amp", "Metal"};

// The list lives as long as the process and is shared by all tests, so SetUp has to clear it.
std::vector<std::vector<std::string>>& OpenedURLs() {
  static std::vector<std::vector<std::string>> opened;
  return opened;
}

void PedalEditorTest::SetUp() {
  ::setenv("VG_PRESET_DIR", presets.path().c_str(), 1);
  ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  OpenedURLs().clear();
  QVLRunLoopUseManualClock(0.0);
  MakeEditor();
}

void PedalEditorTest::TearDown() { DestroyEditor(); }

void PedalEditorTest::MakeEditor() {
  engine = new CQVLFretForgePlugInDSP(false, false);
  if (Quorvale::kQVLIsAudioUnitBuild) {
    // The controller needs the editor pointer, so the editor comes first, with no effect, and gets
    // its controller afterwards, still before InitControlSet and open.
    editor = new CQVLFretForgeGUIEditor(nullptr);
    controller = new Quorvale::CQVLLocalEngineController(engine, editor);
    editor->controller = controller;
  } else {
    effect = new Quorvale::CQVLLocalEffect(engine);
    editor = new CQVLFretForgeGUIEditor(effect->effectPointer());
    // Here the editor already has its controller after construction. The static cast is unchecked
    // and relies on the local effect supplying exactly this type.
    controller = static_cast<Quorvale::CQVLLocalEngineController*>(editor->controller);
  }
  editor->InitControlSet(0);
  editor->open(&parentWindow);
  // In the Pro Tools build open makes this call itself; the other builds need it by hand, so that
  // it happens once in each.
  if (!Quorvale::kQVLIsProToolsBuild) editor->EditorAttached();
}

// The editor goes first, while the controller and engine it may still use on closing are alive.
// Only the Audio Unit build deletes the controller here; in the others it belongs to the editor.
// Clearing the pointers keeps a second call from deleting anything twice.
void PedalEditorTest::DestroyEditor() {
  if (editor) {
    editor->close();
    delete editor;
  }
  if (Quorvale::kQVLIsAudioUnitBuild) delete controller;
  Quorvale::QVLDestroyLocalEffect(effect);
  delete engine;
  effect = nullptr;
  editor = nullptr;
  controller = nullptr;
  engine = nullptr;
}

// Null if there is no control with this tag or it is not a menu.
COptionMenu* PedalEditorTest::menu(long tag) const {
  return dynamic_cast<COptionMenu*>(control(tag));
}

CTextEdit* PedalEditorTest::nameField() const {
  return dynamic_cast<CTextEdit*>(control(kNameField));
}

// Gives one string per entry, so an index here is also the entry's index in the menu. A separator
// reads "-" and an entry with a submenu ends in ">".
std::vector<std::string> PedalEditorTest::titles(long tag) const {
  std::vector<std::string> out;
  COptionMenu* m = menu(tag);
  if (!m) return out;
  for (int32_t i = 0; i < m->getNbEntries(); ++i) {
    CMenuItem* item = m->getEntry(i);
    if (item->isSeparator())
      out.push_back("-");
    else if (item->getSubmenu())
      out.push_back(std::string(item->getTitle()) + ">");
    else
      out.push_back(item->getTitle());
  }
  return out;
}

std::string PedalEditorTest::currentTitle(long tag) const {
  COptionMenu* m = menu(tag);
  CMenuItem* item = m ? m->getCurrent() : nullptr;
  return item ? item->getTitle() : "";
}

void PedalEditorTest::click(CView* view, int32_t buttons) {
  QVLClick(frame(), QVLGetFrameCenter(view), CButtonState(buttons));
}

void PedalEditorTest::press(CView* view, int32_t buttons) {
  QVLMouseDown(frame(), QVLGetFrameCenter(view), CButtonState(buttons));
}

void PedalEditorTest::release(CView* view) {
  QVLMouseUp(frame(), QVLGetFrameCenter(view));
}

// Moves straight down for a positive dy, as frame coordinates grow downwards.
void PedalEditorTest::drag(CView* view, double dy, int32_t buttons) {
  const CPoint from = QVLGetFrameCenter(view);
  QVLDrag(frame(), from, CPoint(from.x, from.y + dy), CButtonState(buttons), 10);
}

void PedalEditorTest::choose(long menuTag, int entry) {
  // A sub-entry of -1 means the entry itself is chosen.
  chooseInSubmenu(menuTag, entry, -1);
}

void PedalEditorTest::chooseInSubmenu(long menuTag, int entry, int subEntry) {
  click(menu(menuTag));
  // The assertion leaves only this helper; the calling test goes on after the failure.
  ASSERT_NE(QVLGetOpenMenu(frame()), nullptr) << "menu " << menuTag << " did not open";
  EXPECT_TRUE(QVLChooseMenuEntry(frame(), entry, subEntry)) << "menu " << menuTag << " entry "
                                                              << entry << " / " << subEntry;
}

// Takes the first match and compares with the strings from titles, so a submenu entry needs its
// ">" here.
void PedalEditorTest::chooseTitle(long menuTag, const std::string& title) {
  const std::vector<std::string> all = titles(menuTag);
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == title) {
      choose(menuTag, static_cast<int>(i));
      return;
    }
  }
  ADD_FAILURE() << "no entry \"" << title << "\" in menu " << menuTag;
}

void PedalEditorTest::typeText(const std::string& text) { QVLTypeText(frame(), text.c_str()); }

void PedalEditorTest::pressReturn() { QVLKeyDown(frame(), kQVLKeyReturn); }

void PedalEditorTest::runLoop(double seconds) {
  // With false the loop does not return after handling a single source.
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, seconds, false);
}

// Uses a different getter in the Audio Unit build, so only there can the result differ from
// engineControlValue.
float PedalEditorTest::engineValue(long index) const {
  return Quorvale::kQVLIsAudioUnitBuild ? engine->GetAUParameter(index)
                                        : engine->GetPlugInParameter(index);
}

float PedalEditorTest::engineControlValue(long index) const {
  return engine->GetPlugInParameter(index);
}

int PedalEditorTest::count(const std::string& message) const {
  int n = 0;
  for (const std::string& m : controller->messages) n += m == message;
  return n;
}

int PedalEditorTest::countStartingWith(const std::string& prefix) const {
  int n = 0;
  // A message shorter than the prefix compares unequal, and an empty prefix counts every message.
  for (const std::string& m : controller->messages) n += m.compare(0, prefix.size(), prefix) == 0;
  return n;
}

}  // namespace pedaltest
