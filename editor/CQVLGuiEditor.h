// Base of every editor: binds it to the toolkit's editor class of the build, keeps the one
// controller through which values and messages travel, and decouples the host from drawing. The
// host side only marks parameters dirty (UpdateView); the idle, every 100 ms, reads the dirty ones
// back through the controller and shows them. A value the user changes goes out at once.
//
// Threads: user-interface thread, except UpdateView, which the Pro Tools real-time callback may
// also call (it touches atomic flags only there).
#pragma once

#include <atomic>
#include <map>
#include <string>

#include "editor/CQVLCtrlSetInterface.h"
#include "editor/CQVLTimer.h"
#include "editor/QVLEditorBase.h"
#include "editor/IQVLSDKController.h"
#include "params/IQVLParamInfoInterface.h"
#include "params/QVLBuildFlavour.h"
#include "platform/vstgui/vstgui.h"

class CQVLGuiEditor : public CQVLGuiEditorBinding, public VSTGUI::CControlListener {
 public:
  // effect goes to the binding and, in the Pro Tools and VST3 builds, to QVLCreateSDKController.
  CQVLGuiEditor(void* effect, long slotCount);
  virtual ~CQVLGuiEditor();
  CQVLGuiEditor(const CQVLGuiEditor&) = delete;
  CQVLGuiEditor& operator=(const CQVLGuiEditor&) = delete;

  // Shows a control value (0..1) of slot index; nothing in the base.
  void setParameter(int index, float value) override;
  // Points *rect at the editor rectangle (zero until init sets it); false for a null argument.
  bool getRect(ERect** rect) override;
  // Marks the editor open, keeps the parent and starts the idle timer. The Pro Tools build then
  // calls EditorAttached itself.
  bool open(void* parent) override;
  void close() override;
  // Reads every slot marked since the last idle through the controller and shows it.
  void idle() override;

  // CControlListener: a control's value goes to the controller under its tag; begin and end of
  // an edit reach the controller for every control; modifier clicks are left to the control.
  void valueChanged(VSTGUI::CControl* control) override;
  VSTGUI::int32 controlModifierClicked(VSTGUI::CControl* control, VSTGUI::CButtonState button) override;
  void controlBeginEdit(VSTGUI::CControl* control) override;
  void controlEndEdit(VSTGUI::CControl* control) override;
  QVL_EDITOR_PRO_TOOLS_SLOTS  // Pro Tools build: GetTopPosition
  // A reply of the text messages (editor/QVLEditorMessages.h); nothing in the base.
  virtual void ProcessMessage(std::string& message);
  // Called after each open; nothing in the base.
  virtual void EditorAttached();
  // The parameter's own conversion when the parameter info knows index, else value unchanged.
  virtual double ConvertControlValueToPhys(long index, double value);
  virtual double ConvertPhysValueToControl(long index, double value);
  // Sets the editor rectangle and whatever the product editor needs before it opens.
  virtual void init() = 0;

  // The host side changed parameter index: marks its slot (0 <= index < slot count) for the
  // next idle. Any thread in the Pro Tools build; the VST3 build (user-interface thread only)
  // also shows the value at once.
  void UpdateView(int index, double value);
  // Sends a control value to the controller, converted to physical units in the Audio Unit
  // build; nothing without a controller.
  void setValueToSKDController(long index, float value);

  long GetSlotCount() const { return slotCount; }

  IQVLParamInfoInterface* paramInfo = nullptr;  // the product editor's own table, owned by it
  long slotCount;
  Quorvale::IQVLSDKController* controller = nullptr;  // Audio Unit build: set by the view
  std::map<long, CQVLCtrlSetInterface*> ctrlSets;
  CQVLCtrlSetInterface* currentCtrlSet = nullptr;
  VSTGUI::CBitmap* background = nullptr;  // owned by the shared bitmap container
  std::atomic<bool> anyDirty{true};
  std::atomic<unsigned char>* dirty;
  CQVLTimer* timer;
};
