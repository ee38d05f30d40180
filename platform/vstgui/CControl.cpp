/*
 * Stores a control's value, maps it between its own min..max and 0..1, and tells the listener
 * about edits. Setting a value reports nothing by itself: the caller brackets the change with
 * beginEdit and endEdit and calls reportValueChanged between them.
 */
#include "platform/vstgui/CControl.h"

#include <cmath>
#include <cstring>

namespace VSTGUI {

CControl::CControl(const CRect& s, CControlListener* l, int32 t, CBitmap* bg)
    : CView(s), listener(l), tag(t) {
  setBackground(bg);
}

void CControl::setValue(float v) {
  // Finite input is stored unclamped; bounceValue is the step that brings it into range.
  value = std::isfinite(v) ? v : vmin;
}

void CControl::setValueNormalized(float v) {
  if (!std::isfinite(v) || v < 0.f) v = 0.f;
  if (v > 1.f) v = 1.f;
  // With min -10 and max 10, 0.75 stores -10 + 0.75 * 20 = 5.
  setValue(vmin + v * (vmax - vmin));
}

float CControl::getValueNormalized() const {
  const float range = vmax - vmin;
  // An empty or reversed range gives 0 instead of dividing by zero.
  if (!(range > 0.f) || !std::isfinite(value)) return 0.f;
  float v = (value - vmin) / range;
  if (!(v >= 0.f)) v = 0.f;
  if (v > 1.f) v = 1.f;
  return v;
}

void CControl::bounceValue() {
  if (!std::isfinite(value) || value < vmin) value = vmin;
  if (value > vmax) value = vmax;
}

void CControl::beginEdit() {
  QVLReferenceGuard guard(this);
  // The flag changes before the report, so a listener that asks isEditing gets the new state.
  editing = true;
  if (listener) listener->controlBeginEdit(this);
}

void CControl::endEdit() {
  QVLReferenceGuard guard(this);
  editing = false;
  if (listener) listener->controlEndEdit(this);
}

void CControl::reportValueChanged() {
  QVLReferenceGuard guard(this);
  if (listener) listener->valueChanged(this);
}

bool CControl::checkModifierClick(const CButtonState& buttons) {
  if (!(buttons & kModifierMask) || !listener) return false;
  QVLReferenceGuard guard(this);
  return listener->controlModifierClicked(this, buttons) != 0;
}

void CControl::draw(CDrawContext* context) {
  if (background) background->draw(context, size, CPoint(0, 0), alphaValue);
  setDirty(false);
}

bool CControl::isTypeOf(const char* type) const {
  return (type && std::strcmp(type, "CControl") == 0) || CView::isTypeOf(type);
}

int32 CControl::frameIndex(float normalized, int32 frames) {
  if (frames < 1) frames = 1;
  if (!(normalized >= 0.f)) normalized = 0.f;  // NaN too
  if (normalized > 1.f) normalized = 1.f;
  // Adding 0.5 rounds to the nearest frame: 0.6 over 5 frames gives 2.9, so frame 2.
  return static_cast<int32>(normalized * static_cast<float>(frames - 1) + 0.5f);
}

}  // namespace VSTGUI
