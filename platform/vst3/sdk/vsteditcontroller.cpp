/*
 * Answers a host's questions about parameters by finding the parameter object, by ID or by index,
 * and leaving conversion, text and storage to it. Edits made in the plug-in go the other way,
 * through the counted component handler. Both the container and the handler are dropped in
 * terminate, after which ID lookups take their not-found path.
 */
#include "platform/vst3/sdk/vsteditcontroller.h"

#include <cstring>

namespace Steinberg {
namespace Vst {

EditController::EditController() = default;

tresult EditController::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (QVLSameIID(iid, IEditController::iid)) {
    // The interface bases are separate subobjects, so the cast chooses the pointer whose method
    // table matches the requested ID.
    addRef();
    *obj = static_cast<IEditController*>(this);
    return kResultOk;
  }
  if (QVLSameIID(iid, IEditController2::iid)) {
    addRef();
    *obj = static_cast<IEditController2*>(this);
    return kResultOk;
  }
  return ComponentBase::queryInterface(iid, obj);
}

tresult EditController::terminate() {
  parameters.removeAll();
  if (componentHandler) {
    IComponentHandler* handler = componentHandler;
    // Cleared before the release, so a call coming back in while the handler lets go finds null
    // rather than a dying pointer.
    componentHandler = nullptr;
    handler->release();
  }
  return ComponentBase::terminate();
}

tresult EditController::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  // The index is the position in order of adding, not the parameter's ID.
  Parameter* p = parameters.getParameterByIndex(paramIndex);
  if (!p) return kResultFalse;
  std::memcpy(&info, &p->getInfo(), sizeof(ParameterInfo));
  return kResultOk;
}

tresult EditController::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                              String128 string) {
  Parameter* p = parameters.getParameter(id);
  if (!p || !string) return kResultFalse;
  p->toString(valueNormalized, string);
  return kResultOk;
}

tresult EditController::getParamValueByString(ParamID id, TChar* string,
                                              ParamValue& valueNormalized) {
  Parameter* p = parameters.getParameter(id);
  if (!p || !string) return kResultFalse;
  return p->fromString(string, valueNormalized) ? kResultOk : kResultFalse;
}

ParamValue EditController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  Parameter* p = parameters.getParameter(id);
  // An unknown ID hands the input back unchanged: 0.25 stays 0.25.
  return p ? p->toPlain(valueNormalized) : valueNormalized;
}

ParamValue EditController::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  Parameter* p = parameters.getParameter(id);
  return p ? p->toNormalized(plainValue) : plainValue;
}

ParamValue EditController::getParamNormalized(ParamID id) {
  Parameter* p = parameters.getParameter(id);
  return p ? p->getNormalized() : 0.0;
}

tresult EditController::setParamNormalized(ParamID id, ParamValue value) {
  Parameter* p = parameters.getParameter(id);
  if (!p) return kResultFalse;
  // A NaN or an unchanged value still gives kResultOk, since the parameter's own result is
  // dropped. Nothing is sent to the handler from here.
  p->setNormalized(value);
  return kResultOk;
}

tresult EditController::setComponentHandler(IComponentHandler* handler) {
  if (handler == componentHandler) return kResultOk;
  // The new handler is counted before the old one is released. Setting the same handler again
  // returned above and leaves its count alone.
  if (handler) handler->addRef();
  IComponentHandler* old = componentHandler;
  componentHandler = handler;
  if (old) old->release();
  return kResultOk;
}

tresult EditController::beginEdit(ParamID id) {
  return componentHandler ? componentHandler->beginEdit(id) : kResultFalse;
}

tresult EditController::performEdit(ParamID id, ParamValue valueNormalized) {
  return componentHandler ? componentHandler->performEdit(id, valueNormalized) : kResultFalse;
}

tresult EditController::endEdit(ParamID id) {
  return componentHandler ? componentHandler->endEdit(id) : kResultFalse;
}

}  // namespace Vst
}  // namespace Steinberg
