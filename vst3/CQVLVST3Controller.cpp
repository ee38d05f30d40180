/*
 * Carries the editor's actions to the edit controller, which reaches both host and processor. A
 * knob gesture runs as ParameterBeginEdit, setParamNormalized, ParameterEndEdit; a preset text is
 * matched to a request kind and leaves under that request's key. With no edit controller, values
 * and counts read as zero, sends do nothing and SetCustomFloatData answers 1.
 */
#include "vst3/CQVLVST3Controller.h"

#include <cmath>
#include <cstdint>

#include "editor/QVLEditorMessages.h"
#include "vst3/CQVLVST3EditController.h"
#include "vst3/QVLVST3Messages.h"

namespace Quorvale {

using Steinberg::Vst::IAttributeList;
using Steinberg::Vst::ParamID;

CQVLVST3Controller::CQVLVST3Controller(Steinberg::Vst::CQVLVST3EditController* controller)
    : editController(controller) {}

bool CQVLVST3Controller::IsParameter(long index) const {
  if (!editController || index < 0 || index > static_cast<long>(UINT32_MAX)) return false;
  return editController->getParameterObject(static_cast<ParamID>(index)) != nullptr;
}

double CQVLVST3Controller::GetParamNormalized(long index) {
  if (!editController || index < 0 || index > static_cast<long>(UINT32_MAX)) return 0.0;
  // There is no IsParameter check here: an ID without a parameter object still goes on, and the
  // edit controller may ask the processor for its value.
  return editController->getParamNormalized(static_cast<ParamID>(index));
}

void CQVLVST3Controller::setParamNormalized(long index, double value) {
  if (!IsParameter(index)) return;
  // NaN fails both comparisons of the clamp below and would pass through it, so it is dropped
  // first. Infinities are dropped too, while a finite 1.3 becomes 1.0.
  if (!std::isfinite(value)) return;
  const double v = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
  const ParamID id = static_cast<ParamID>(index);
  QVLSendMessage(*editController, kQVLMsgSetParameter, [&](IAttributeList& attributes) {
    attributes.setInt(kQVLAttrParameterIndex, index);
    attributes.setFloat(kQVLAttrParameterValue, v);
  });
  // The edit controller takes the value before performEdit, so a host that reads it back from
  // inside performEdit finds the new one.
  editController->setParamNormalized(id, v);
  // The host's answer is not the editor's concern: the value is set either way.
  editController->performEdit(id, v);
}

long CQVLVST3Controller::GetParameterCount() {
  return editController ? editController->getParameterCount() : 0;
}

bool CQVLVST3Controller::GetState(std::string&) { return true; }

void CQVLVST3Controller::SendMessage(const std::string& message) {
  if (!editController) return;
  // The list requests carry one byte; the commands the whole text under their key. The
  // parameter-text request, and anything else, is not the processor's.
  const QVLRequest request = QVLMatchRequest(message);
  const bool wholeText = request.kind != EQVLRequestKind::kGetFactoryPresets &&
                         request.kind != EQVLRequestKind::kGetUserPresets;
  const char* key =
      request.kind == EQVLRequestKind::kGetParameterText ? nullptr : QVLRequestKey(request.kind);
  // A null key ends the call before anything is sent. The size limit keeps the cast to uint32
  // below from cutting the length.
  if (!key || message.size() > UINT32_MAX) return;
  QVLSendMessage(*editController, kQVLMsgPresetHandling, [&](IAttributeList& attributes) {
    if (wholeText) {
      attributes.setBinary(key, message.data(), static_cast<Steinberg::uint32>(message.size()));
    } else {
      const unsigned char one = 1;
      attributes.setBinary(key, &one, 1);
    }
  });
}

// Message objects are ignored in both overloads; only text requests leave this class.
void CQVLVST3Controller::SendMessage(const Quorvale::IQVLMessage&) {}

void CQVLVST3Controller::SendMessage(boost::shared_ptr<Quorvale::IQVLMessage>) {}

long CQVLVST3Controller::GetCustomFloatData(long id, float** buffer, long& size, long count) {
  return editController ? editController->GetCustomFloatData(id, buffer, size, count) : 0;
}

long CQVLVST3Controller::SetCustomFloatData(long id, float* data, long count) {
  if (!data || !editController) return 1;
  // Any non-zero answer becomes 1, so the editor sees either 0 or 1.
  return editController->SetCustomFloatData(id, data, count) != 0 ? 1 : 0;
}

void CQVLVST3Controller::ParameterBeginEdit(long index) {
  // IsParameter is false without an edit controller, so the pointer needs no check of its own.
  if (IsParameter(index)) editController->beginEdit(static_cast<ParamID>(index));
}

void CQVLVST3Controller::ParameterEndEdit(long index) {
  if (IsParameter(index)) editController->endEdit(static_cast<ParamID>(index));
}

}  // namespace Quorvale
