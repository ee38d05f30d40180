/*
 * Builds the views and controls that the product editors share, then styles, shows and finally
 * releases them through the registry it inherits. The constructor registers a control under its
 * tag before a view shows it, and later methods find controls by tag or walk them with Reset and
 * GetNextControl. These walks share one cursor, so one walk must not start inside another. The
 * views merely borrow the controls, which is why teardown empties the views before the registry
 * gives up its references.
 */
#include "editor/CQVLFretForgeCtrlBaseSet.h"

#include "editor/QVLBitmapIds.h"
#include "editor/QVLEditorTags.h"

using namespace VSTGUI;

namespace {

// Menu styles: check mark at the current entry (the title is drawn), bitmap only.
constexpr int32_t kCheckMenuStyle = 1024;
constexpr int32_t kBitmapOnlyMenuStyle = 2048;

}  // namespace

// The main view has to exist before the first addMenu call, which adds to it. In this body
// container and listener are the parameters, while bitmap, placeAt and addMenu read the members of
// the same names, already set by the initializer list. Without a container the bitmaps are null
// and the rectangles empty, but the controls are still made and registered.
CQVLFretForgeCtrlBaseSet::CQVLFretForgeCtrlBaseSet(CControlListener* listener,
                                                   Quorvale::IQVLSDKController* controller,
                                                   CQVLGUIContainerInterface* container,
                                                   IQVLParamInfoInterface* paramInfo, long)
    : container(container),
      mainView(nullptr),
      saveView(nullptr),
      controller(controller),
      listener(listener),
      paramInfo(paramInfo) {
  CBitmap* background = bitmap(Quorvale::kQVLBitmapEditorBackground);
  mainView = new CViewContainer(CRect(0, 0, widthOf(background), heightOf(background)), nullptr,
                                nullptr);
  mainView->setTransparency(true);

  COptionMenu* helpMenu = addMenu(Quorvale::kQVLHelpMenuTag, 2, Quorvale::kQVLBitmapHelpMenu,
                                  Quorvale::kQVLBitmapHelpMenuOpen, kBitmapOnlyMenuStyle);
  helpMenu->addEntry("Help");
  helpMenu->addEntry("Check For Updates");
  helpMenu->addEntry("Quorvale Web Site");
  helpMenu->addEntry("About Plug-In");

  COptionMenu* saveMenu = addMenu(Quorvale::kQVLSaveMenuTag, 3, Quorvale::kQVLBitmapSaveMenu,
                                  Quorvale::kQVLBitmapSaveMenuOpen, kBitmapOnlyMenuStyle);
  // RebuildPresetsMenus puts "Delete" at index 2 and later removes that index again, so this menu
  // must start with exactly two entries. chooseSave compares these titles as text, so a changed
  // title must change there too.
  saveMenu->addEntry("Save");
  saveMenu->addEntry("Save As...");

  COptionMenu* presetMenu = addMenu(Quorvale::kQVLPresetMenuTag, 4, Quorvale::kQVLBitmapMenu,
                                    Quorvale::kQVLBitmapMenuOpen, kCheckMenuStyle);
  presetMenu->setTextInset(CPoint(5, 0));

  // Shown only as the save menu's "Delete" submenu.
  auto* deleteMenu = new COptionMenu(CRect(0, 0, 0, 0), listener, Quorvale::kQVLDeleteMenuTag,
                                     nullptr, nullptr, kBitmapOnlyMenuStyle);
  // Registered although no view shows it, so that RebuildPresetsMenus can find it by tag and
  // forgetAllControls releases it with the rest.
  AddControl(Quorvale::kQVLDeleteMenuTag, deleteMenu);

  CBitmap* saveViewBitmap = bitmap(Quorvale::kQVLBitmapSaveView);
  // Made here but not added to the main view; it has no parent until ShowSaveView adds it, and
  // isSaveViewShown relies on that.
  saveView = new CViewContainer(placeAt(5, saveViewBitmap), nullptr, saveViewBitmap);

  // The name field takes its whole rectangle from the container, as no bitmap gives it a size. It
  // has no listener: typing reports nothing, and the editor reads the text when OK is clicked.
  const QVLRect field = container ? container->getPosition(6) : QVLRect{0, 0, 0, 0};
  auto* nameField = new CTextEdit(CRect(field.left, field.top, field.right, field.bottom),
                                  nullptr, Quorvale::kQVLNameFieldTag, "", nullptr, 0);
  nameField->setMouseEnabled(true);
  nameField->setBackColor(CColor{49, 49, 49, 0});
  nameField->setFrameColor(kGreyCColor);
  nameField->setShadowColor(kBlackCColor);
  nameField->setTextInset(CPoint(5, 0));
  registerAndShow(Quorvale::kQVLNameFieldTag, nameField, saveView);

  CBitmap* okBitmap = bitmap(Quorvale::kQVLBitmapOKButton);
  const QVLRect okOrigin = container ? container->getPosition(7) : QVLRect{0, 0, 0, 0};
  // The button bitmap stacks two images, so one button is half as high: 40 pixels give 20, and an
  // odd 41 also gives 20.
  const CCoord buttonHeight = static_cast<CCoord>(heightOf(okBitmap) / 2);
  CRect okRect(okOrigin.left, okOrigin.top, okOrigin.left + widthOf(okBitmap),
               okOrigin.top + buttonHeight);
  auto* okButton =
      new CKickButton(okRect, listener, Quorvale::kQVLOKButtonTag, buttonHeight, okBitmap,
                      CPoint(0, 0));
  registerAndShow(Quorvale::kQVLOKButtonTag, okButton, saveView);

  CRect cancelRect = okRect;
  // Cancel has the size of OK and touches its right edge: with OK from 10 to 70, Cancel covers 70
  // to 130. The size of Cancel's own bitmap plays no part.
  cancelRect.offset(static_cast<CCoord>(widthOf(okBitmap)), 0);
  auto* cancelButton = new CKickButton(cancelRect, listener, Quorvale::kQVLCancelButtonTag,
                                       cancelRect.getHeight(),
                                       bitmap(Quorvale::kQVLBitmapCancelButton), CPoint(0, 0));
  registerAndShow(Quorvale::kQVLCancelButtonTag, cancelButton, saveView);

  Reset();
}

CQVLFretForgeCtrlBaseSet::~CQVLFretForgeCtrlBaseSet() {
  // Detach everything first: no view may still show a control when its reference goes.
  if (saveView) {
    // False keeps the reference with the set. With true the view would be released here and again
    // by the forget below.
    if (saveView->getParentView() == mainView && mainView) mainView->removeView(saveView, false);
    saveView->removeAll(false);
  }
  if (mainView) mainView->removeAll(false);
  forgetAllControls();
  if (saveView) saveView->forget();
  if (mainView) mainView->forget();
  saveView = nullptr;
  mainView = nullptr;
}

// This hook and the next two do nothing here; a derived set may override them. The editor calls
// them from idle, setParameter and valueChanged.
void CQVLFretForgeCtrlBaseSet::CustomIdle() {}

void CQVLFretForgeCtrlBaseSet::CustomSetParameter(long, float) {}

long CQVLFretForgeCtrlBaseSet::CustomValueChanged(CControl*) { return 0; }

bool CQVLFretForgeCtrlBaseSet::isSaveViewShown() const {
  return saveView && mainView && saveView->getParentView() == mainView;
}

void CQVLFretForgeCtrlBaseSet::ShowSaveView(bool) {
  if (!saveView || !mainView) return;
  // Shown once: a second request only resets the text.
  if (!isSaveViewShown()) mainView->addView(saveView);
  // The text is replaced at each call, so an earlier name or a refusal such as "Already Exists"
  // does not stay in the field.
  if (auto* field = dynamic_cast<CTextEdit*>(GetControl(Quorvale::kQVLNameFieldTag))) {
    field->setText("New Preset");
    field->invalid();
  }
}

void CQVLFretForgeCtrlBaseSet::HideSaveView(bool) {
  if (isSaveViewShown()) mainView->removeView(saveView, false);
}

void CQVLFretForgeCtrlBaseSet::setDefaultControlsValues() {
  if (!paramInfo) return;
  long id = 0;
  Reset();
  // The walk hands out the registered id, which serves as the parameter index. Ids without a
  // parameter are skipped, and the current value of a control is left alone.
  while (CControl* control = GetNextControl(id)) {
    if (CQVLAudioParameter* parameter = paramInfo->GetAudioParameter(id))
      control->setDefaultValue(static_cast<float>(parameter->defaultControlValue));
  }
  Reset();
}

void CQVLFretForgeCtrlBaseSet::setGlobalFontAndColor(CFontDesc* font, const CColor& colour) {
  if (!font) return;
  long id = 0;
  Reset();
  while (CControl* control = GetNextControl(id)) {
    // Option menus and text fields derive from CParamDisplay, so the menus and the name field are
    // restyled too.
    if (auto* display = dynamic_cast<CParamDisplay*>(control)) {
      display->setFont(font);
      display->setFontColor(colour);
      display->setHoriAlign(kLeftText);
    }
  }
  Reset();
}

CBitmap* CQVLFretForgeCtrlBaseSet::bitmap(long id) const {
  return container ? container->GetBitmap(id) : nullptr;
}

long CQVLFretForgeCtrlBaseSet::widthOf(CBitmap* bitmap) {
  return bitmap ? static_cast<long>(bitmap->getWidth()) : 0;
}

long CQVLFretForgeCtrlBaseSet::heightOf(CBitmap* bitmap) {
  return bitmap ? static_cast<long>(bitmap->getHeight()) : 0;
}

// An origin of (20, 30) and a bitmap of 100 x 40 give (20, 30, 120, 70). A missing bitmap gives an
// empty rectangle at the origin.
CRect CQVLFretForgeCtrlBaseSet::placeAt(long position, CBitmap* bitmap) const {
  const QVLRect origin = container ? container->getPosition(position) : QVLRect{0, 0, 0, 0};
  return CRect(origin.left, origin.top, origin.left + widthOf(bitmap),
               origin.top + heightOf(bitmap));
}

// Use a tag for one control only: AddControl forgets a different control already under the id,
// while a view could still be showing it.
void CQVLFretForgeCtrlBaseSet::registerAndShow(long id, CControl* control, CViewContainer* view) {
  AddControl(id, control);
  if (view) view->addView(control);
}

COptionMenu* CQVLFretForgeCtrlBaseSet::addMenu(long tag, long position, long bitmapId,
                                               long popupBitmapId, int32_t style) {
  CBitmap* menuBitmap = bitmap(bitmapId);
  auto* menu = new COptionMenu(placeAt(position, menuBitmap), listener, tag, menuBitmap,
                               bitmap(popupBitmapId), style);
  registerAndShow(tag, menu, mainView);
  return menu;
}

void CQVLFretForgeCtrlBaseSet::forgetAllControls() {
  // The last id is asked for again after each removal: ids 5, 9 and 12 go as 12, 9, 5, then -1
  // ends the loop. As -1 means an empty set, no control may be registered under it.
  for (long id = GetLastControlId(); id != -1; id = GetLastControlId()) RemoveControl(id);
}
