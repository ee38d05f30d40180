// The product's editor: the pedal of the selected model with its controls, the preset menus
// (choose, save, save as, delete), the help menu (manual, web site, update check, about view).
// Every binding drives it the same way: construct, InitControlSet(0), open, EditorAttached after
// each open (the Pro Tools base's open calls it itself), UpdateView for host changes, close,
// delete. The bindings derive their own editor classes from it.
//
// All editors of one loaded bundle share one bitmap container, made by the first editor and
// deleted by the last one.
// Threads: user-interface thread (UpdateView excepted, see the base).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "editor/CAboutView.h"
#include "editor/CQVLFretForgeGUIContainer.h"
#include "editor/CQVLGuiEditor.h"
#include "editor/CQVLVelvetGrindCtrlSet.h"
#include "platform/vstgui/vstgui.h"

// The bitmap container every product editor of this bundle shares, and their number.
extern CQVLFretForgeGUIContainer* BRMGUIContainer;
extern long instanceCounter;

class CQVLFretForgeGUIEditor : public CQVLGuiEditor {
 public:
  explicit CQVLFretForgeGUIEditor(void* effect);
  ~CQVLFretForgeGUIEditor() override;

  // Makes the product's control set (replacing an earlier one). The controller must be set.
  virtual void InitControlSet(long id);
  // Deletes the control set (taken out of an open frame first).
  virtual void ClearControlSet();

  void setParameter(int index, float value) override;
  bool open(void* parent) override;
  void close() override;
  void idle() override;
  void valueChanged(VSTGUI::CControl* control) override;
  void ProcessMessage(std::string& message) override;
  void EditorAttached() override;
  void init() override;

  // Fill the factory list or the user map from a list reply.
  void GetFactoryPresets(const std::string& reply);
  void GetUserPresets(const std::string& reply);
  // Asks for the user list and the selection, then fills the preset and delete menus.
  void RebuildPresetsMenus();
  void ShowSaveView(bool saveAs);
  // OK (true): the typed name is checked and saved as a new preset; Cancel (false): hidden.
  void HideSaveView(bool ok);
  void ShowAboutSplash();
  void HideSplash();
  // The application-support folder followed by the product's subfolder; the subfolder alone
  // when the folder cannot be found.
  std::string getPathToSupportFolder();

  // The set the editor made, or null.
  CQVLVelvetGrindCtrlSet* pedalControlSet() const;

  long controlSetId;
  std::vector<std::string> factoryPresets;
  std::map<std::string, int> userPresets;
  int selectedPresetNumber;
  std::string selectedPresetName;
  VSTGUI::CSplashScreen* splash;
  CAboutView* aboutView;

 private:
  void sendMessage(const std::string& message);
  void chooseHelp(const std::string& title);
  void openManual();
  void choosePreset(VSTGUI::COptionMenu* menu);
  void chooseSave(VSTGUI::COptionMenu* menu);
  // Support folder and whether it was found.
  std::string supportFolder(bool& found);
};
