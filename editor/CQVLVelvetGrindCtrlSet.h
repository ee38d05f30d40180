// The product's control set: the line's menus and save view, plus the pedal: the pedal view
// with one skin per model, the effect foot switch and LED, the model menu, and the knobs of the
// model shown, laid out again whenever the model changes.
//
// Threads: user-interface thread.
#pragma once
#include "editor/CQVLFretForgeCtrlBaseSet.h"

class CQVLVelvetGrindCtrlSet final : public CQVLFretForgeCtrlBaseSet {
 public:
  CQVLVelvetGrindCtrlSet(VSTGUI::CControlListener* listener,
                         Quorvale::IQVLSDKController* controller,
                         CQVLGUIContainerInterface* container, IQVLParamInfoInterface* paramInfo,
                         long unused);
  ~CQVLVelvetGrindCtrlSet();

  // Effect State: the LED follows the engine's state, the foot switch shows released.
  // Model: the pedal is laid out for the new model.
  void CustomSetParameter(long index, float value) override;
  long CustomValueChanged(VSTGUI::CControl* control) override;

  // Lays the pedal out for the Model parameter's control value (0..1).
  void setSubType(float modelValue);
  // Re-skins and moves the foot switch for a pedal type (its bitmap: QVLFootSwitchBitmap).
  void addBypassPedal(long x, long y, long type);
  // Shows the controller's values in the Model and knob controls.
  void synchronizeChangedControls();

  VSTGUI::CMovieBitmap* skin;
  VSTGUI::CViewContainer* pedalView;
  int currentModel;

 private:
  // A model value that maps to no model (not finite, or outside the int range).
  static constexpr int kNoModel = -2;
  static int modelOf(float modelValue, double modelMaximum);
  void showModelInMenu(int model);
  void addKnob(long tag, long position, long dx, long dy, VSTGUI::CBitmap* strip);
};
