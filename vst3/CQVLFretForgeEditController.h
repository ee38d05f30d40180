// The product's VST3 edit controller: owns the product parameter table and performs the model
// switch (a new pedal model renames the six knobs and tells the host that titles changed). The
// host always reads the current model's knob names from getParameterInfo.
//
// Threads: main thread only.
#pragma once

#include "vst3/CQVLVST3EditController.h"

namespace Steinberg {
namespace Vst {

class CQVLFretForgeEditController : public CQVLVST3EditController {
 public:
  CQVLFretForgeEditController();
  ~CQVLFretForgeEditController() override;

  // The factory's create function: a new controller as IEditController (one reference).
  static FUnknown* createInstance(void* context);

  tresult setParamNormalized(ParamID id, ParamValue value) override;
  IPlugView* createView(FIDString name) override;
  tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
  bool RefuseInitialize() override;
  bool IsBypassParameter(long index) override;
};

}  // namespace Vst
}  // namespace Steinberg
