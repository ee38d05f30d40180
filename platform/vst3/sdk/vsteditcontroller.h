// The edit controller base: the parameter objects, the host's component handler and the
// editor hooks.
//
// Threads: main thread.
#pragma once

#include "platform/vst3/iplugview.h"
#include "platform/vst3/ivsteditcontroller.h"
#include "platform/vst3/sdk/vstcomponentbase.h"
#include "platform/vst3/sdk/vstparameters.h"

namespace Steinberg {
namespace Vst {

class EditorView;

class EditController : public ComponentBase, public IEditController, public IEditController2 {
 public:
  EditController();

  QVL_VST3_FORWARD_REFCOUNT(ComponentBase)
  tresult initialize(FUnknown* context) override { return ComponentBase::initialize(context); }
  // Removes the parameters, releases the handler, then the base's terminate.
  tresult terminate() override;

  tresult setComponentState(IBStream*) override { return kNotImplemented; }
  tresult setState(IBStream*) override { return kNotImplemented; }
  tresult getState(IBStream*) override { return kNotImplemented; }
  int32 getParameterCount() override { return parameters.getParameterCount(); }
  tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                String128 string) override;
  tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
  ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue getParamNormalized(ParamID id) override;
  tresult setParamNormalized(ParamID id, ParamValue value) override;
  // Always kResultOk; keeps a counted reference and releases the old one.
  tresult setComponentHandler(IComponentHandler* handler) override;
  IPlugView* createView(FIDString) override { return nullptr; }

  tresult setKnobMode(KnobMode mode) override {
    knobMode = mode;
    return kResultOk;
  }
  tresult openHelp(TBool) override { return kResultFalse; }
  tresult openAboutBox(TBool) override { return kResultFalse; }

  // Gestures forwarded to the host's handler; kResultFalse without one.
  tresult beginEdit(ParamID id);
  tresult performEdit(ParamID id, ParamValue valueNormalized);
  tresult endEdit(ParamID id);

  // Editor hooks, called by the editor view base.
  virtual void editorAttached(EditorView*) {}
  virtual void editorRemoved(EditorView*) {}
  virtual void editorDestroyed(EditorView*) {}

  IComponentHandler* getComponentHandler() const { return componentHandler; }
  // The parameter object published under id, or null.
  Parameter* getParameterObject(ParamID id) const { return parameters.getParameter(id); }
  KnobMode getKnobMode() const { return knobMode; }

 protected:
  ParameterContainer parameters;
  IComponentHandler* componentHandler = nullptr;
  KnobMode knobMode = kCircularMode;
};

}  // namespace Vst
}  // namespace Steinberg
