/*
 * Connects one control set, the window frame and the controller: host values go down to the
 * controls through setParameter, and user actions come back through valueChanged, which sends a
 * parameter value or starts a menu action. The control set and the frame live separately, so a set
 * survives close and is shown again by the next open. Whichever goes first, the main view is taken
 * out of the frame without being released, because the set owns it. The shared bitmap container
 * must exist before init reads the background and must outlast the sets that point to it.
 */
#include "editor/CQVLFretForgeGUIEditor.h"

#include "editor/QVLBitmapIds.h"
#include "editor/QVLEditorMessages.h"
#include "params/CQVLFretForgeParamInfo.h"
#include "editor/QVLEditorTags.h"
#include "params/QVLBuildFlavour.h"

using namespace VSTGUI;

CQVLFretForgeGUIContainer* BRMGUIContainer = nullptr;
long instanceCounter = 0;

namespace {

constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;
// Counts from index 0, so the indices below kFirst are included when open sends the current
// values.
constexpr long kSlotCount = kFirst + 10;

}  // namespace

CQVLFretForgeGUIEditor::CQVLFretForgeGUIEditor(void* effect)
    : CQVLGuiEditor(effect, kSlotCount),
      controlSetId(-1),
      selectedPresetNumber(0),
      splash(nullptr),
      aboutView(nullptr) {
  if (!BRMGUIContainer) {
    BRMGUIContainer = new CQVLFretForgeGUIContainer(0);
    BRMGUIContainer->Init();
  }
  // Called from a constructor, this runs the init of this class even when a derived editor
  // overrides it.
  init();
  ++instanceCounter;
}

CQVLFretForgeGUIEditor::~CQVLFretForgeGUIEditor() {
  // A host may delete an editor it never closed: the frame must not outlive the views.
  if (frame) close();
  // The set holds pointers to the parameter info and the bitmap container, so it goes before both.
  ClearControlSet();
  // The cast names the type InitControlSet created. Without an earlier InitControlSet the pointer
  // is expected to be null, and deleting null does nothing.
  delete static_cast<CQVLFretForgeParamInfo*>(paramInfo);
  paramInfo = nullptr;
  // With two editors the count goes from 2 to 1 and the container stays; from 1 to 0 it is
  // deleted. The null pointer makes the next editor load the bitmaps anew.
  if (--instanceCounter == 0) {
    delete BRMGUIContainer;
    BRMGUIContainer = nullptr;
  }
}

void CQVLFretForgeGUIEditor::init() {
  background = BRMGUIContainer ? BRMGUIContainer->GetBitmap(Quorvale::kQVLBitmapEditorBackground)
                              : nullptr;
  // open sizes the frame from rect; without a background bitmap rect keeps its earlier values.
  if (background) {
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<decltype(rect.bottom)>(background->getHeight());
    rect.right = static_cast<decltype(rect.right)>(background->getWidth());
  }
}

CQVLVelvetGrindCtrlSet* CQVLFretForgeGUIEditor::pedalControlSet() const {
  // The cast is unchecked, so currentCtrlSet may hold nothing but a set of this type.
  return currentCtrlSet ? static_cast<CQVLVelvetGrindCtrlSet*>(currentCtrlSet) : nullptr;
}

void CQVLFretForgeGUIEditor::InitControlSet(long id) {
  // The old set points to the old parameter info, so it is deleted first. The new info is then
  // made before the set that receives it.
  ClearControlSet();
  delete static_cast<CQVLFretForgeParamInfo*>(paramInfo);
  controlSetId = id;
  paramInfo = new CQVLFretForgeParamInfo(id);
  auto* set = new CQVLVelvetGrindCtrlSet(this, controller, BRMGUIContainer, paramInfo, 0);
  // The key is 0 whatever the id, and ClearControlSet deletes just the first entry, so the map
  // must not hold a second set.
  ctrlSets[0] = set;
  currentCtrlSet = ctrlSets[0];
  // An open editor shows the new set at once; otherwise open adds the main view later.
  if (frame && set->getMainView()) frame->addView(set->getMainView());
}

void CQVLFretForgeGUIEditor::ClearControlSet() {
  if (ctrlSets.empty()) return;
  auto* set = static_cast<CQVLVelvetGrindCtrlSet*>(ctrlSets.begin()->second);
  if (set) {
    CViewContainer* mainView = set->getMainView();
    if (frame && mainView && mainView->getParentView()) frame->removeView(mainView, false);
    delete set;
  }
  currentCtrlSet = nullptr;
  ctrlSets.clear();
}

bool CQVLFretForgeGUIEditor::open(void* parent) {
  if (frame) close();
  CRect size(rect.left, rect.top, rect.right, rect.bottom);
  auto* newFrame = new CFrame(size, parent, this);
  newFrame->setBackground(background);
  if (CQVLVelvetGrindCtrlSet* set = pedalControlSet()) {
    if (CViewContainer* mainView = set->getMainView()) {
      newFrame->addView(mainView);
    } else {
      long id = 0;
      set->Reset();
      while (CControl* control = set->GetNextControl(id)) newFrame->addView(control);
      set->Reset();
    }
  }
  // setParameter ignores calls while frame is null, so the frame is stored before the current
  // values are sent. Without a controller every slot is sent 0.
  frame = newFrame;
  for (long i = 0; i < kSlotCount; ++i)
    UpdateView(static_cast<int>(i), controller ? controller->GetParamNormalized(i) : 0.0);
  return CQVLGuiEditor::open(parent);
}

void CQVLFretForgeGUIEditor::close() {
  // HideSplash takes the about view out of the frame, so it must run while frame is still set.
  if (aboutView) HideSplash();
  CFrame* oldFrame = frame;
  // Cleared before the teardown, so that a setParameter call arriving meanwhile returns early.
  frame = nullptr;
  if (oldFrame) {
    oldFrame->removeAll(false);
    oldFrame->forget();
  }
  CQVLGuiEditor::close();
}

void CQVLFretForgeGUIEditor::setParameter(int index, float value) {
  CQVLVelvetGrindCtrlSet* set = pedalControlSet();
  if (!frame || !set) return;
  if (CControl* control = set->GetControl(index)) {
    // Setting the value does not notify the listener, so a host change is not sent back to the
    // controller.
    control->setValueNormalized(value);
    control->invalid();
  }
  set->CustomSetParameter(index, value);
}

void CQVLFretForgeGUIEditor::idle() {
  CQVLGuiEditor::idle();
  if (CQVLVelvetGrindCtrlSet* set = pedalControlSet()) set->CustomIdle();
}

void CQVLFretForgeGUIEditor::sendMessage(const std::string& message) {
  if (controller) controller->SendMessage(message);
}

void CQVLFretForgeGUIEditor::EditorAttached() {
  // The factory list comes first: RebuildPresetsMenus does not ask for it, yet fills the menu from
  // it and uses its size to tell factory numbers from user ones.
  sendMessage(Quorvale::kQVLGetFactoryPresetsMessage);
  RebuildPresetsMenus();
}

void CQVLFretForgeGUIEditor::valueChanged(CControl* control) {
  if (!control) return;
  if (CQVLVelvetGrindCtrlSet* set = pedalControlSet()) set->CustomValueChanged(control);
  const float value = control->getValueNormalized();
  const long tag = control->getTag();
  switch (tag - kFirst) {
    case Quorvale::kQVLFootSwitchOffset:
      // The press toggles; the release does nothing.
      if (value == 1.0f && controller)
        setValueToSKDController(
            kFirst, static_cast<float>(1.0 - controller->GetParamNormalized(kFirst)));
      break;
    case Quorvale::kQVLPresetMenuOffset:
      choosePreset(dynamic_cast<COptionMenu*>(control));
      break;
    case Quorvale::kQVLSaveMenuOffset:
      chooseSave(dynamic_cast<COptionMenu*>(control));
      break;
    case Quorvale::kQVLDeleteMenuOffset:
      if (auto* menu = dynamic_cast<COptionMenu*>(control)) {
        if (CMenuItem* item = menu->getCurrent()) {
          // The title is used before the rebuild, which empties this menu and leaves item invalid.
          sendMessage(Quorvale::QVLMakeMessage(Quorvale::kQVLSetPresetDelete, std::string(item->getTitle())));
          RebuildPresetsMenus();
        }
      }
      break;
    case Quorvale::kQVLHelpMenuOffset:
      if (auto* menu = dynamic_cast<COptionMenu*>(control)) {
        if (CMenuItem* item = menu->getCurrent()) chooseHelp(std::string(item->getTitle()));
      }
      break;
    case Quorvale::kQVLOKButtonOffset:
      // A kick button reports 1 and then 0 for one click; acting on 1 alone handles the click
      // once.
      if (value == 1.0f) HideSaveView(true);
      break;
    case Quorvale::kQVLCancelButtonOffset:
      if (value == 1.0f) HideSaveView(false);
      break;
    case Quorvale::kQVLSplashOffset:
      if (value == 0.0f) HideSplash();
      break;
    default:
      // Parameters are sent under the full tag, not the offset used by the switch.
      setValueToSKDController(tag, value);
      break;
  }
}
