/*
 * Builds an engine and an editor, drives the editor with simulated clicks and saves a PNG of each
 * view. A picture is made by Choose picking a menu entry, Settle running the run loop and the save
 * lambda rendering the frame. The lambda's names come by position from QVLEditorSnapshotNames, so
 * the list and the steps must change together. A failed step makes the result false but does not
 * stop the later pictures.
 */
#include "tools/editorhost/QVLEditorSnapshots.h"

#include "editor/CQVLFretForgeGUIEditor.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "editor/QVLEditorTags.h"
#include "platform/corefoundation/CFRunLoop.h"
#include "platform/vstgui/QVLInput.h"
#include "tools/editorhost/CQVLLocalEffect.h"
#include "tools/editorhost/CQVLLocalEngineController.h"

using namespace VSTGUI;

namespace Quorvale {

namespace {

constexpr int32 kSaveAsEntry = 1;
constexpr int32 kAboutEntry = 3;
constexpr double kSettleSeconds = 0.25;

// The false keeps the loop going for the whole interval instead of returning after the first
// handled source.
void Settle() { CFRunLoopRunInMode(kCFRunLoopDefaultMode, kSettleSeconds, false); }

// Opens a menu with a click at its centre and chooses an entry.
bool Choose(CFrame* frame, CControl* menu, int32 entry) {
  if (!frame || !menu) return false;
  QVLClick(frame, QVLGetFrameCenter(menu));
  return QVLChooseMenuEntry(frame, entry);
}

}  // namespace

std::vector<std::string> QVLEditorSnapshotNames() {
  std::vector<std::string> names;
  for (int model = 0; model < 8; ++model)
    names.push_back("editor-model-" + std::to_string(model) + ".png");
  names.push_back("editor-save-view.png");
  names.push_back("editor-about.png");
  return names;
}

bool QVLWriteEditorSnapshots(const std::string& folder, std::vector<std::string>* written) {
  // Set before anything is created and undone after everything is deleted, so the objects made
  // here live wholly on the manual clock.
  QVLRunLoopUseManualClock(0.0);
  auto* engine = new CQVLFretForgePlugInDSP(false, false);
  CQVLFretForgeGUIEditor* editor = nullptr;
  CQVLLocalEngineController* ownController = nullptr;
  CQVLLocalEffect* effect = nullptr;
  // The Audio Unit editor gets no effect and is handed its controller directly. Otherwise
  // ownController stays null and deleting it below does nothing.
  if (kQVLIsAudioUnitBuild) {
    editor = new CQVLFretForgeGUIEditor(nullptr);
    ownController = new CQVLLocalEngineController(engine, editor);
    editor->controller = ownController;
  } else {
    effect = new CQVLLocalEffect(engine);
    editor = new CQVLFretForgeGUIEditor(effect->effectPointer());
  }
  editor->InitControlSet(0);
  int parent = 0;
  editor->open(&parent);
  if (!kQVLIsProToolsBuild) editor->EditorAttached();
  Settle();

  const std::vector<std::string> names = QVLEditorSnapshotNames();
  bool all = true;
  auto save = [&](const std::string& name) {
    const std::string path = folder + "/" + name;
    const bool ok = QVLSaveFramePNG(editor->getFrame(), path.c_str());
    if (ok && written) written->push_back(path);
    all = all && ok;
  };

  CQVLVelvetGrindCtrlSet* set = editor->pedalControlSet();
  for (int model = 0; model < 8; ++model) {
    // Choose stands left of the && so that it runs even after an earlier failure; the other order
    // would skip the click.
    all = Choose(editor->getFrame(), set->GetControl(kQVLModelMenuTag), model) && all;
    Settle();
    save(names[static_cast<size_t>(model)]);
  }
  all = Choose(editor->getFrame(), set->GetControl(kQVLSaveMenuTag), kSaveAsEntry) && all;
  Settle();
  save(names[8]);
  if (CControl* cancel = set->GetControl(kQVLCancelButtonTag))
    QVLClick(editor->getFrame(), QVLGetFrameCenter(cancel));

  all = Choose(editor->getFrame(), set->GetControl(kQVLHelpMenuTag), kAboutEntry) && all;
  Settle();
  save(names[9]);
  QVLClick(editor->getFrame(), CPoint(1, 1));  // dismisses the about view

  // The editor goes before the controller and effect it was built on, and the engine they point to
  // goes last.
  editor->close();
  delete editor;
  delete ownController;
  QVLDestroyLocalEffect(effect);
  delete engine;
  QVLRunLoopUseSystemClock();
  return all;
}

}  // namespace Quorvale
