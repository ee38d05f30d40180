/*
 * Carries parameter values in both directions between controls and controller. A host change
 * enters at UpdateView, which only sets flags; the timer's idle collects them, reads the current
 * values and hands them to setParameter. A user's change takes the direct way through valueChanged
 * to setValueToSKDController. In the Audio Unit build the controller deals in physical units, so
 * each direction converts.
 */
#include "editor/CQVLGuiEditor.h"

#include "editor/QVLSDKControllerFactory.h"

using Quorvale::kQVLIsAudioUnitBuild;
using Quorvale::kQVLIsProToolsBuild;
using Quorvale::kQVLIsVST3Build;

CQVLGuiEditor::CQVLGuiEditor(void* effect, long slots)
    : CQVLGuiEditorBinding(effect), slotCount(slots > 0 ? slots : 0) {
  // A negative slot count was already turned into 0, so the size is valid. The flags are then
  // stored one by one because new alone does not guarantee their starting value.
  dirty = new std::atomic<unsigned char>[static_cast<std::size_t>(slotCount)];
  for (long i = 0; i < slotCount; ++i) dirty[i].store(0, std::memory_order_relaxed);
  if constexpr (kQVLIsAudioUnitBuild) setKnobMode(VSTGUI::kLinearMode);
  // The timer keeps its owner as void* and casts it back to CQVLGuiEditor*. With several base
  // classes the addresses can differ, so exactly this pointer type must be passed.
  timer = new CQVLTimer(static_cast<CQVLGuiEditor*>(this), 100);
  // Last, so a controller that talks to the editor while it is made finds it complete.
  if constexpr (!kQVLIsAudioUnitBuild) controller = QVLCreateSDKController(effect, this);
}

CQVLGuiEditor::~CQVLGuiEditor() {
  delete[] dirty;
  dirty = nullptr;
  if (timer) {
    timer->stop();
    delete timer;
    timer = nullptr;
  }
  // Only a controller made by the constructor is destroyed here; the Audio Unit build received its
  // own from outside and just forgets the pointer.
  if constexpr (!kQVLIsAudioUnitBuild) {
    if (controller) QVLDestroySDKController(controller);
  }
  controller = nullptr;
}

void CQVLGuiEditor::setParameter(int, float) {}

bool CQVLGuiEditor::getRect(ERect** out) {
  if (!out) return false;
  *out = &rect;
  return true;
}

bool CQVLGuiEditor::open(void* parent) {
  CQVLGuiEditorBinding::open(parent);
  if (timer) timer->start();
  if constexpr (kQVLIsProToolsBuild) EditorAttached();
  return true;
}

void CQVLGuiEditor::close() {
  // The reverse of open: the timer stops before the binding closes, so no idle falls into the
  // closing of the views.
  if (timer) timer->stop();
  CQVLGuiEditorBinding::close();
}

void CQVLGuiEditor::idle() {
  if (!controller) return;  // every mark stays for the first idle with a controller
  // Take the flags by exchange before reading, so a mark set during the scan is kept for the
  // next idle instead of being cleared with the ones just shown.
  if (!anyDirty.exchange(false, std::memory_order_acq_rel)) return;
  // If slot 3 changes twice before an idle, it is shown once, with the value the controller holds
  // now. If it changes after the scan passed it, its flag and anyDirty are both set again for the
  // next idle.
  for (long i = 0; i < slotCount; ++i) {
    if (!dirty[i].exchange(0, std::memory_order_acq_rel)) continue;
    double value = controller->GetParamNormalized(i);
    if constexpr (kQVLIsAudioUnitBuild) value = ConvertPhysValueToControl(i, value);
    setParameter(static_cast<int>(i), static_cast<float>(value));
  }
}

void CQVLGuiEditor::valueChanged(VSTGUI::CControl* control) {
  // A control's tag is used as the parameter index, so tags and parameter numbering must agree.
  if (control) setValueToSKDController(control->getTag(), control->getValueNormalized());
}

VSTGUI::int32 CQVLGuiEditor::controlModifierClicked(VSTGUI::CControl*, VSTGUI::CButtonState) {
  return 0;
}

void CQVLGuiEditor::controlBeginEdit(VSTGUI::CControl* control) {
  if (control && controller) controller->ParameterBeginEdit(control->getTag());
}

void CQVLGuiEditor::controlEndEdit(VSTGUI::CControl* control) {
  if (control && controller) controller->ParameterEndEdit(control->getTag());
}

void CQVLGuiEditor::ProcessMessage(std::string&) {}

void CQVLGuiEditor::EditorAttached() {}

double CQVLGuiEditor::ConvertControlValueToPhys(long index, double value) {
  CQVLAudioParameter* parameter = paramInfo ? paramInfo->GetAudioParameter(index) : nullptr;
  return parameter ? parameter->FromControlToPhys(value) : value;
}

double CQVLGuiEditor::ConvertPhysValueToControl(long index, double value) {
  CQVLAudioParameter* parameter = paramInfo ? paramInfo->GetAudioParameter(index) : nullptr;
  return parameter ? parameter->FromPhysToControl(value) : value;
}

void CQVLGuiEditor::UpdateView(int index, double value) {
  if (index < 0 || index >= slotCount) return;
  // The slot is marked before anyDirty. In the opposite order an idle could take anyDirty, find
  // the slot still clear, and leave the change unshown until another one arrives.
  dirty[index].store(1, std::memory_order_release);
  anyDirty.store(true, std::memory_order_release);
  if constexpr (kQVLIsVST3Build) setParameter(index, static_cast<float>(value));
}

void CQVLGuiEditor::setValueToSKDController(long index, float value) {
  if (!controller) return;
  double sent = value;
  // The inverse of the conversion in idle; both must stay paired, or a control would jump when its
  // own value comes back.
  if constexpr (kQVLIsAudioUnitBuild) sent = ConvertControlValueToPhys(index, value);
  controller->setParamNormalized(index, sent);
}
