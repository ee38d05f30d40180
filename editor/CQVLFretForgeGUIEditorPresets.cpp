// The pedal editor's preset menus: the lists from the controller's replies, choosing, saving,
// saving as and deleting presets.
#include <algorithm>

#include "editor/CQVLFretForgeGUIEditor.h"
#include "editor/QVLEditorMessages.h"
#include "editor/QVLEditorTags.h"

using namespace VSTGUI;

namespace {

constexpr int32_t kDisabledEntry = 1;
// The save menu's own entries; its third is "Delete" (a submenu or a disabled entry).
constexpr int32_t kSaveMenuOwnEntries = 2;

const char* const kSaveTitle = "Save";
const char* const kSaveAsTitle = "Save As...";
const char* const kDeleteTitle = "Delete";
const char* const kExistsText = "Already Exists";
const char* const kInvalidNameText = "Invalid Name";

}  // namespace

void CQVLFretForgeGUIEditor::ProcessMessage(std::string& message) {
  Quorvale::QVLApplyReply(message, factoryPresets, userPresets, selectedPresetNumber);
}

void CQVLFretForgeGUIEditor::GetFactoryPresets(const std::string& reply) {
  Quorvale::QVLParseFactoryPresets(reply, factoryPresets);
}

void CQVLFretForgeGUIEditor::GetUserPresets(const std::string& reply) {
  Quorvale::QVLParseUserPresets(reply, factoryPresets.size(), userPresets);
}

void CQVLFretForgeGUIEditor::RebuildPresetsMenus() {
  CQVLVelvetGrindCtrlSet* set = pedalControlSet();
  if (!set) return;
  auto* presetMenu = dynamic_cast<COptionMenu*>(set->GetControl(Quorvale::kQVLPresetMenuTag));
  auto* saveMenu = dynamic_cast<COptionMenu*>(set->GetControl(Quorvale::kQVLSaveMenuTag));
  auto* deleteMenu = dynamic_cast<COptionMenu*>(set->GetControl(Quorvale::kQVLDeleteMenuTag));
  if (!presetMenu || !saveMenu || !deleteMenu) return;

  sendMessage(Quorvale::kQVLGetUserPresetsMessage);
  sendMessage(Quorvale::kQVLGetSelectedPresetNumber);

  presetMenu->removeAllEntry();
  deleteMenu->removeAllEntry();
  for (const std::string& name : factoryPresets) presetMenu->addEntry(name.c_str());

  if (saveMenu->getNbEntries() > kSaveMenuOwnEntries) saveMenu->removeEntry(kSaveMenuOwnEntries);
  if (!userPresets.empty()) {
    presetMenu->addSeparator();
    for (const auto& preset : userPresets) {
      presetMenu->addEntry(preset.first.c_str());
      deleteMenu->addEntry(preset.first.c_str());
    }
    saveMenu->addEntry(deleteMenu, kDeleteTitle);
  } else {
    saveMenu->addEntry(kDeleteTitle, kSaveMenuOwnEntries, kDisabledEntry);
  }

  const int factoryCount = static_cast<int>(factoryPresets.size());
  const int n = selectedPresetNumber;
  if (n >= 0 && n < factoryCount) {
    presetMenu->setCurrent(n, false);
    selectedPresetName = factoryPresets[static_cast<size_t>(n)];
    presetMenu->invalid();
  } else if (!userPresets.empty()) {
    // The user entries follow the separator in map order, so a user preset named like a
    // factory preset selects its own entry.
    int position = 0;
    for (const auto& preset : userPresets) {
      if (preset.second == n) {
        selectedPresetName = preset.first;
        presetMenu->setCurrent(factoryCount + position, false);
        break;
      }
      ++position;
    }
    presetMenu->invalid();
  }
}

void CQVLFretForgeGUIEditor::choosePreset(COptionMenu* menu) {
  if (!menu) return;
  CMenuItem* item = menu->getCurrent();
  if (!item) return;
  const int index = menu->getCurrentIndex(false);
  const std::string title(item->getTitle());
  int number = index;
  if (index >= static_cast<int>(factoryPresets.size())) {
    auto found = userPresets.find(title);
    if (found == userPresets.end()) {
      // The lists changed under this menu (another editor of the instance): show them again
      // rather than load an unrelated preset.
      RebuildPresetsMenus();
      return;
    }
    number = found->second;
  }
  selectedPresetNumber = number;
  selectedPresetName = title;
  sendMessage(Quorvale::QVLMakeNumberMessage(Quorvale::kQVLSetSelectedPresetNumber, number));
}

void CQVLFretForgeGUIEditor::chooseSave(COptionMenu* menu) {
  if (!menu) return;
  CMenuItem* item = menu->getCurrent();
  if (!item) return;
  const std::string title(item->getTitle());
  if (title == kSaveTitle) {
    // Only a user preset is saved over; a built-in one would be shadowed by a user preset of
    // its name, so it is saved as a new preset instead.
    RebuildPresetsMenus();
    auto found = userPresets.find(selectedPresetName);
    const bool userSelected = selectedPresetNumber >= static_cast<int>(factoryPresets.size()) &&
                              found != userPresets.end() && found->second == selectedPresetNumber;
    if (userSelected) {
      sendMessage(Quorvale::QVLMakeMessage(Quorvale::kQVLSetPresetSave, selectedPresetName));
      RebuildPresetsMenus();
    } else {
      ShowSaveView(true);
    }
  } else if (title == kSaveAsTitle) {
    ShowSaveView(true);
  }
}

void CQVLFretForgeGUIEditor::ShowSaveView(bool saveAs) {
  if (CQVLVelvetGrindCtrlSet* set = pedalControlSet()) set->ShowSaveView(saveAs);
}

void CQVLFretForgeGUIEditor::HideSaveView(bool ok) {
  CQVLVelvetGrindCtrlSet* set = pedalControlSet();
  if (!set) return;
  if (!ok) {
    set->HideSaveView(false);
    return;
  }
  // The lists may be stale (another editor of this instance saved meanwhile).
  sendMessage(Quorvale::kQVLGetUserPresetsMessage);
  auto* field = dynamic_cast<CTextEdit*>(set->GetControl(Quorvale::kQVLNameFieldTag));
  const std::string name = field ? std::string(field->getText()) : std::string();
  const bool exists =
      std::find(factoryPresets.begin(), factoryPresets.end(), name) != factoryPresets.end() ||
      userPresets.count(name) != 0;
  const char* refusal = exists ? kExistsText
                               : (Quorvale::QVLIsValidPresetName(name) ? nullptr : kInvalidNameText);
  if (refusal) {
    if (field) {
      field->setText(refusal);
      field->invalid();
    }
    return;
  }
  set->HideSaveView(true);
  sendMessage(Quorvale::QVLMakeMessage(Quorvale::kQVLSetPresetAsSaveAs, name));
  RebuildPresetsMenus();
}
