// Controls: views with a value that report to a listener.
//
// Value rules: setValueNormalized clamps to 0..1 and takes a non-finite value as 0, so no NaN
// ever reaches a frame index. A control holds a reference to itself while it reports, so the
// listener may release it inside the report. beginEdit and endEdit report to the listener only.
#pragma once

#include "platform/vstgui/CView.h"

namespace VSTGUI {

class CControl;

class CControlListener {
 public:
  virtual ~CControlListener() = default;
  virtual void valueChanged(CControl* control) = 0;
  // A mouse down with a modifier key asks here first; non-zero means handled (the click ends).
  virtual int32 controlModifierClicked(CControl* control, CButtonState button) {
    (void)control;
    (void)button;
    return 0;
  }
  virtual void controlBeginEdit(CControl* control) { (void)control; }
  virtual void controlEndEdit(CControl* control) { (void)control; }
};

class CControl : public CView {
 public:
  CControl(const CRect& size, CControlListener* listener = nullptr, int32 tag = 0,
           CBitmap* background = nullptr);

  virtual void setValue(float v);
  float getValue() const { return value; }
  virtual void setMin(float v) { vmin = v; }
  float getMin() const { return vmin; }
  virtual void setMax(float v) { vmax = v; }
  float getMax() const { return vmax; }
  virtual void setValueNormalized(float v);
  virtual float getValueNormalized() const;
  void setDefaultValue(float v) { defaultValue = v; }
  float getDefaultValue() const { return defaultValue; }
  void setOldValue(float v) { oldValue = v; }
  float getOldValue() const { return oldValue; }
  void setWheelInc(float v) { wheelInc = v; }
  float getWheelInc() const { return wheelInc; }

  void setTag(int32 t) { tag = t; }
  int32 getTag() const { return tag; }
  void setListener(CControlListener* l) { listener = l; }
  CControlListener* getListener() const { return listener; }

  // Report to the listener (if any) under a reference guard.
  virtual void beginEdit();
  virtual void endEdit();
  void reportValueChanged();
  bool isEditing() const { return editing; }

  // Clamps the value into min..max (a non-finite value becomes min).
  void bounceValue();
  // Asks the listener about a click with a modifier key; true when it handled the click.
  bool checkModifierClick(const CButtonState& buttons);

  void draw(CDrawContext* context) override;
  bool isTypeOf(const char* type) const override;

  // The frame index (int)(normalised value * (frames - 1) + 0.5), frames below 1 taken as 1.
  static int32 frameIndex(float normalized, int32 frames);

 protected:
  CControlListener* listener;
  int32 tag;
  float value = 0.f;
  float oldValue = 1.f;
  float vmin = 0.f;
  float vmax = 1.f;
  float defaultValue = 0.5f;
  float wheelInc = 0.1f;
  bool editing = false;
};

}  // namespace VSTGUI
