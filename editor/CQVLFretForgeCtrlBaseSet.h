// What every editor of the product line shows besides its pedal: the main view, the help, save,
// preset and delete menus, and the save view with its name field and OK and Cancel buttons.
// The set owns every view and control it makes: registered controls through the registry (one
// reference each), the main view and the save view directly. A view that holds a control holds
// the set's reference only while it shows the control, so detaching is all the set does before
// releasing.
//
// No virtual destructor: the editor deletes the product's set through its own type.
// Threads: user-interface thread.
#pragma once
#include "editor/CQVLCtrlSetInterface.h"
#include "editor/CQVLGUIContainerInterface.h"
#include "editor/IQVLSDKController.h"
#include "params/IQVLParamInfoInterface.h"
#include "platform/vstgui/vstgui.h"

class CQVLFretForgeCtrlBaseSet : public CQVLCtrlSetInterface {
 public:
  // The last argument is not used.
  CQVLFretForgeCtrlBaseSet(VSTGUI::CControlListener* listener,
                           Quorvale::IQVLSDKController* controller,
                           CQVLGUIContainerInterface* container,
                           IQVLParamInfoInterface* paramInfo, long unused);
  CQVLFretForgeCtrlBaseSet(const CQVLFretForgeCtrlBaseSet&) = delete;
  CQVLFretForgeCtrlBaseSet& operator=(const CQVLFretForgeCtrlBaseSet&) = delete;

  virtual void CustomIdle();
  virtual void CustomSetParameter(long index, float value);
  virtual long CustomValueChanged(VSTGUI::CControl* control);
  // Shows the save view on top of everything with the name field reading "New Preset".
  virtual void ShowSaveView(bool unused);
  // Takes the save view out of the main view; the set keeps it for the next time.
  virtual void HideSaveView(bool unused);
  // Gives every registered parameter control its parameter's default control value.
  virtual void setDefaultControlsValues();

  // Every registered control that shows text gets the font (it keeps its own reference), the
  // colour and left-aligned text. The caller keeps its reference to the font.
  void setGlobalFontAndColor(VSTGUI::CFontDesc* font, const VSTGUI::CColor& colour);

  VSTGUI::CViewContainer* getMainView() const { return mainView; }
  VSTGUI::CViewContainer* getSaveView() const { return saveView; }
  bool isSaveViewShown() const;

  CQVLGUIContainerInterface* container;
  VSTGUI::CViewContainer* mainView;
  VSTGUI::CViewContainer* saveView;
  Quorvale::IQVLSDKController* controller;
  VSTGUI::CControlListener* listener;
  IQVLParamInfoInterface* paramInfo;

 protected:
  ~CQVLFretForgeCtrlBaseSet();

  // The container's bitmap, null when it is missing (or there is no container).
  VSTGUI::CBitmap* bitmap(long id) const;
  // Width and height of a bitmap in whole pixels; 0 x 0 for a missing one.
  static long widthOf(VSTGUI::CBitmap* bitmap);
  static long heightOf(VSTGUI::CBitmap* bitmap);
  // The rectangle at a position's origin with the size of a bitmap.
  VSTGUI::CRect placeAt(long position, VSTGUI::CBitmap* bitmap) const;
  // Registers a control and lends the set's reference to a view that shows it.
  void registerAndShow(long id, VSTGUI::CControl* control, VSTGUI::CViewContainer* view);
  // A menu at a position with the size of its bitmap, with its popup bitmap and style, registered
  // under its tag and shown in the main view.
  VSTGUI::COptionMenu* addMenu(long tag, long position, long bitmapId, long popupBitmapId,
                               int32_t style);
  // Releases every registered control.
  void forgetAllControls();
};
