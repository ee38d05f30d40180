/*
 * Builds the pedal part of the editor and lays it out again when the model changes. The
 * constructor creates the skin, foot switch, LED and model menu once; setSubType then empties the
 * pedal view and refills it with these kept pieces and new knobs from the layout table. Later
 * model changes arrive through CustomSetParameter, and currentModel lets a repeated model skip the
 * layout. New knobs hold only defaults, so a layout ends by reading the controller's values back
 * into the controls.
 */
#include "editor/CQVLVelvetGrindCtrlSet.h"

#include <cmath>
#include <limits>

#include "editor/QVLBitmapIds.h"
#include "editor/QVLEditorTags.h"
#include "editor/QVLVelvetGrindLayout.h"
#include "params/QVLBuildFlavour.h"
#include "params/QVLFretForgeModels.h"

using namespace VSTGUI;

namespace {

constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;
constexpr long kEffectStateIndex = kFirst + 0;
constexpr long kModelIndex = kFirst + 1;
// The controls that show parameters and are resynchronised after a model change.
constexpr long kSyncFirst = Quorvale::kQVLModelMenuTag;
constexpr long kSyncLast = kFirst + 9;

constexpr int kSkinFrames = Quorvale::kQVLNumModels;  // one skin per model
constexpr int kLEDFrames = 4;
constexpr float kLEDOn = 1.0f / 3.0f;  // frame 1 of 4
constexpr double kDefaultModelMaximum = Quorvale::kQVLNumModels - 1;

}  // namespace

CQVLVelvetGrindCtrlSet::CQVLVelvetGrindCtrlSet(CControlListener* listener,
                                               Quorvale::IQVLSDKController* controller,
                                               CQVLGUIContainerInterface* container,
                                               IQVLParamInfoInterface* paramInfo, long unused)
    : CQVLFretForgeCtrlBaseSet(listener, controller, container, paramInfo, unused),
      skin(nullptr),
      pedalView(nullptr),
      currentModel(-1) {
  CBitmap* skinBitmap = bitmap(Quorvale::kQVLBitmapPedalSkins);
  const long pedalWidth = widthOf(skinBitmap);
  // The skins lie one above another in a single bitmap; the pedal is as high as one of them.
  const long pedalHeight = heightOf(skinBitmap) / kSkinFrames;
  CRect pedalRect(0, 0, pedalWidth, pedalHeight);
  pedalRect.offset(Quorvale::kQVLPedalViewLeft, Quorvale::kQVLPedalViewTop);
  pedalView = new CViewContainer(pedalRect, nullptr, nullptr);
  pedalView->setTransparency(true);
  mainView->addView(pedalView);

  // Tag -1 and no listener: the skin is only a picture. It is not registered like the other
  // controls, so the destructor releases it separately.
  skin = new CMovieBitmap(CRect(0, 0, pedalWidth, pedalHeight), nullptr, -1, kSkinFrames,
                          static_cast<CCoord>(pedalHeight), skinBitmap, CPoint(0, 0));
  skin->setValue(0);
  pedalView->addView(skin);

  CBitmap* switchBitmap = bitmap(Quorvale::kQVLBitmapFootSwitch0);
  const CCoord switchHeight = static_cast<CCoord>(heightOf(switchBitmap) / 2);
  auto* footSwitch = new CKickButton(CRect(0, 0, widthOf(switchBitmap), switchHeight), listener,
                                     Quorvale::kQVLFootSwitchTag, switchHeight, switchBitmap,
                                     CPoint(0, 0));
  // Starts at the origin with the type 0 bitmap; addBypassPedal sets its picture and place for the
  // model shown.
  registerAndShow(Quorvale::kQVLFootSwitchTag, footSwitch, pedalView);

  CBitmap* ledBitmap = bitmap(Quorvale::kQVLBitmapLED);
  const QVLRect ledOrigin = container ? container->getPosition(1) : QVLRect{0, 0, 0, 0};
  const CCoord ledHeight = static_cast<CCoord>(heightOf(ledBitmap) / kLEDFrames);
  auto* led = new CMovieBitmap(CRect(ledOrigin.left, ledOrigin.top,
                                     ledOrigin.left + widthOf(ledBitmap), ledOrigin.top + ledHeight),
                               nullptr, Quorvale::kQVLLEDTag, kLEDFrames, ledHeight, ledBitmap,
                               CPoint(0, 0));
  registerAndShow(Quorvale::kQVLLEDTag, led, pedalView);

  COptionMenu* modelMenu = addMenu(Quorvale::kQVLModelMenuTag, 9, Quorvale::kQVLBitmapMenu,
                                   Quorvale::kQVLBitmapMenuOpen, 1024);
  // Filled before setSubType runs, because showModelInMenu scales by the number of entries.
  if (paramInfo) {
    if (CQVLAudioParameter* model = paramInfo->GetAudioParameter(kModelIndex)) {
      for (const std::string& label : model->physUnits) modelMenu->addEntry(label.c_str());
    }
  }
  modelMenu->setTextInset(CPoint(5, 0));

  auto* font = new CFontDesc("Tahoma", 11, kNormalFace);
  setGlobalFontAndColor(font, kWhiteCColor);
  font->forget();  // the controls keep their own references
  setDefaultControlsValues();
  // Comes last because it uses the skin, LED, foot switch and menu made above. Value 0 gives model
  // 0, which differs from the initial currentModel of -1, so the first layout is not skipped.
  setSubType(0);
}

CQVLVelvetGrindCtrlSet::~CQVLVelvetGrindCtrlSet() {
  // The pedal view lends its knobs, switch, LED and skin; hand them back before anything goes.
  if (pedalView) {
    pedalView->removeAll(false);
    if (mainView && pedalView->getParentView() == mainView) mainView->removeView(pedalView, false);
  }
  if (skin) skin->forget();
  if (pedalView) pedalView->forget();
  skin = nullptr;
  pedalView = nullptr;
}

void CQVLVelvetGrindCtrlSet::CustomSetParameter(long index, float value) {
  if (index == kEffectStateIndex) {
    if (!controller) return;
    // The LED shows the state the controller reports, not the value passed in.
    const double state = controller->GetParamNormalized(kEffectStateIndex);
    if (CControl* led = GetControl(Quorvale::kQVLLEDTag)) {
      led->setValueNormalized(static_cast<float>(state) >= 0.5f ? kLEDOn : 0.0f);
      led->invalid();
    }
    if (CControl* footSwitch = GetControl(Quorvale::kQVLFootSwitchTag)) {
      footSwitch->setValue(0);
      footSwitch->invalid();
    }
  } else if (index == kModelIndex) {
    setSubType(value);
  }
}

long CQVLVelvetGrindCtrlSet::CustomValueChanged(CControl*) { return 0; }

// Rounds the scaled control value to the nearest model: with a maximum of 6, 0.34 becomes 2.04,
// plus 0.5 is 2.54, cut to 2. The cut goes toward zero, so a value slightly below 0 still gives
// model 0.
int CQVLVelvetGrindCtrlSet::modelOf(float modelValue, double modelMaximum) {
  const double scaled = static_cast<double>(modelValue) * modelMaximum + 0.5;
  // Truncation as an integer conversion does it, for the values that have one.
  if (!std::isfinite(scaled) || scaled <= static_cast<double>(std::numeric_limits<int>::min()) - 1.0 ||
      scaled >= static_cast<double>(std::numeric_limits<int>::max()) + 1.0)
    return kNoModel;
  // Converting a double outside the int range is undefined behaviour, hence the test above.
  return static_cast<int>(scaled);
}

void CQVLVelvetGrindCtrlSet::showModelInMenu(int model) {
  auto* menu = dynamic_cast<COptionMenu*>(GetControl(Quorvale::kQVLModelMenuTag));
  if (!menu) return;
  const int32_t entries = menu->getNbEntries();
  // The menu takes its entry as a fraction of the last index: model 3 of 7 entries is 3 / 6 = 0.5.
  // One entry or none would divide by zero or less, so 0 is used.
  menu->setValueNormalized(entries > 1 ? static_cast<float>(model) / static_cast<float>(entries - 1)
                                       : 0.0f);
  menu->invalid();
}

void CQVLVelvetGrindCtrlSet::setSubType(float modelValue) {
  double modelMaximum = kDefaultModelMaximum;
  if (paramInfo) {
    if (CQVLAudioParameter* parameter = paramInfo->GetAudioParameter(kModelIndex))
      modelMaximum = parameter->maxValue;
  }
  const int model = modelOf(modelValue, modelMaximum);
  // Placed before the early return, so the menu is refreshed even when the model stays the same.
  showModelInMenu(model);
  if (model == currentModel) return;

  // The views are only detached, not released, so the skin, LED and foot switch can be added
  // again. The skin goes in first because later views are drawn over it.
  pedalView->removeAll(false);
  pedalView->addView(skin);
  if (CControl* led = GetControl(Quorvale::kQVLLEDTag)) pedalView->addView(led);
  skin->setValueNormalized(modelValue);

  // A model outside the table, kNoModel included, leaves the pedal with just its skin and LED.
  if (model >= 0 && model < Quorvale::kQVLPedalModelCount) {
    const Quorvale::QVLPedalLayout& layout = Quorvale::kQVLPedalLayouts[model];
    addBypassPedal(layout.switchX, layout.switchY, layout.switchType);
    CBitmap* strip = layout.strip ? bitmap(layout.strip) : nullptr;
    for (int k = 0; k < layout.knobCount; ++k) {
      const Quorvale::QVLKnobPlace& knob = layout.knobs[k];
      addKnob(Quorvale::QVLEditorTag(knob.tagOffset), knob.position, knob.dx, knob.dy, strip);
    }
  }

  synchronizeChangedControls();
  // The synchronisation also writes the controller's value into the menu. That can be another
  // model than the one laid out here, as when the constructor passes 0, so the menu is set again.
  showModelInMenu(model);
  currentModel = model;
}

void CQVLVelvetGrindCtrlSet::addKnob(long tag, long position, long dx, long dy, CBitmap* strip) {
  const long w = widthOf(strip);
  // A missing or empty strip makes no knob; the tag keeps whatever knob it had.
  if (w < 1) return;
  // Frames are square, so the width is also the height of one frame: 40 by 4000 pixels gives 100
  // frames. A strip lower than it is wide counts as one frame.
  const long frames = heightOf(strip) / w;
  const QVLRect origin = container ? container->getPosition(position) : QVLRect{0, 0, 0, 0};
  const CRect rect(origin.left + dx, origin.top + dy, origin.left + dx + w, origin.top + dy + w);
  auto* knob = new CAnimKnob(rect, listener, tag, static_cast<int32_t>(frames > 0 ? frames : 1),
                             static_cast<CCoord>(w), strip, CPoint(0, 0));
  if (paramInfo) {
    if (CQVLAudioParameter* parameter = paramInfo->GetAudioParameter(tag))
      knob->setDefaultValue(static_cast<float>(parameter->defaultControlValue));
  }
  registerAndShow(tag, knob, pedalView);
}

// Reuses the one registered foot switch, so its tag and listener stay the same. It expects the
// pedal view to have been emptied, since it adds the switch again at the end.
void CQVLVelvetGrindCtrlSet::addBypassPedal(long x, long y, long type) {
  CBitmap* switchBitmap = bitmap(Quorvale::QVLFootSwitchBitmap(type));
  const long height = heightOf(switchBitmap) / 2;
  const CRect rect(x, y, x + widthOf(switchBitmap), y + height);
  auto* footSwitch = dynamic_cast<CKickButton*>(GetControl(Quorvale::kQVLFootSwitchTag));
  if (!footSwitch) return;
  footSwitch->setHeightOfOneImage(static_cast<CCoord>(height));
  footSwitch->setBackground(switchBitmap);
  footSwitch->setViewSize(rect, true);
  // The mouse area is separate from the view size; without this line clicks would still be taken
  // at the old place.
  footSwitch->setMouseableArea(rect);
  footSwitch->invalid();
  pedalView->addView(footSwitch);
}

void CQVLVelvetGrindCtrlSet::synchronizeChangedControls() {
  if (!controller) return;
  for (long index = kSyncFirst; index <= kSyncLast; ++index) {
    CControl* control = GetControl(index);
    if (!control) continue;
    double value = controller->GetParamNormalized(index);
    // The Audio Unit controller answers in physical units, while the controls take 0..1.
    if (Quorvale::kQVLIsAudioUnitBuild && paramInfo)
      value = paramInfo->ConvertPhysParValue2Control(index, static_cast<float>(value));
    control->setValueNormalized(static_cast<float>(value));
    control->invalid();
  }
}
