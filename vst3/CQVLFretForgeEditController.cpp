/*
 * Supplies the product's parameter table to the base edit controller, keeps the knob names in step
 * with the Model parameter and creates the editor view. A new value enters at setParamNormalized,
 * where a changed model number renames the parameters in the table before the base class stores
 * and shows the value. getParameterInfo then reads the names from that table, so the host sees the
 * current ones.
 */
#include "vst3/CQVLFretForgeEditController.h"

#include <cmath>
#include <cstring>

#include "params/CQVLFretForgeParamInfo.h"
#include "platform/vst3/sdk/ustring.h"
#include "vst3/CQVLFretForgeGUIEditorVST3.h"
#include "vst3/QVLVST3BundleResources.h"
#include "vst3/QVLVST3Messages.h"

namespace Steinberg {
namespace Vst {

namespace {

// The model number a Model parameter shows: its physical value rounded half up.
long ModelNumber(const CQVLAudioParameter& model) {
  // Adding 0.5 before floor turns 1.4 into 1 and 1.5 into 2. A physical value that is not finite
  // counts as model 0, because casting it to long would be undefined.
  const double physical = model.physValue.load();
  return std::isfinite(physical) ? static_cast<long>(std::floor(physical + 0.5)) : 0;
}

}  // namespace

CQVLFretForgeEditController::CQVLFretForgeEditController() {
  paramInfo = new CQVLFretForgeParamInfo(0);
}

CQVLFretForgeEditController::~CQVLFretForgeEditController() {
  delete static_cast<CQVLFretForgeParamInfo*>(paramInfo);
  paramInfo = nullptr;
}

FUnknown* CQVLFretForgeEditController::createInstance(void*) {
  return static_cast<IEditController*>(new CQVLFretForgeEditController());
}

tresult CQVLFretForgeEditController::setParamNormalized(ParamID id, ParamValue value) {
  try {
    float control = 0.0f;
    // Only the verdict is used; v below keeps the double precision that control would lose.
    if (!Quorvale::QVLSanitiseControlValue(value, control)) return kInvalidArgument;
    const double v = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
    const long modelKey = paramInfo->GetFirstParameterIndex() + 1;
    if (static_cast<long>(id) == modelKey) {
      if (CQVLAudioParameter* model = paramInfo->GetAudioParameter(modelKey)) {
        // Rounded numbers are compared, so a move from 1.1 to 1.3 renames nothing, while 1.4 to
        // 1.6 goes from model 1 to 2.
        const long before = ModelNumber(*model);
        model->SetControlValue(v);
        const long after = ModelNumber(*model);
        // The knob names follow the model also without a handler; only telling the host
        // needs one.
        if (after != before) {
          // The names must change before restartComponent, since the host may read the titles
          // during that call.
          paramInfo->ModifyParametersAccordigTo(after, 0.0f);
          if (componentHandler) componentHandler->restartComponent(kParamTitlesChanged);
        }
      }
    }
    return CQVLVST3EditController::setParamNormalized(id, v);
  } catch (...) {
    return kInternalError;
  }
}

IPlugView* CQVLFretForgeEditController::createView(FIDString name) {
  if (!name || std::strcmp(name, "editor") != 0) return nullptr;
  try {
    Quorvale::QVLUseBundleResources();  // before the first editor loads the artwork
    auto* editor = new CQVLFretForgeGUIEditorVST3(static_cast<EditController*>(this));
    return static_cast<IPlugView*>(editor);
  } catch (...) {
    return nullptr;
  }
}

tresult CQVLFretForgeEditController::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  try {
    tresult result = EditController::getParameterInfo(paramIndex, info);
    if (result != kResultOk) return result;
    // paramIndex counts from 0, while the table's keys start at its first index.
    const long key = paramInfo->GetFirstParameterIndex() + paramIndex;
    if (CQVLAudioParameter* p = paramInfo->GetAudioParameter(key)) {
      QVLWidenToUTF16(p->name, info.title, 128);
      QVLWidenToUTF16(p->name, info.shortTitle, 128);
    }
    return result;
  } catch (...) {
    return kInternalError;
  }
}

bool CQVLFretForgeEditController::RefuseInitialize() { return false; }
bool CQVLFretForgeEditController::IsBypassParameter(long) { return false; }

}  // namespace Vst
}  // namespace Steinberg
