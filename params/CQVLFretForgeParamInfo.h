// Parameter info over one product table that it owns.
#pragma once

#include "params/IQVLParamInfoInterface.h"
#include "params/QVLFretForgeAudioParameters.h"

// Owns its table through a raw pointer, which is why copying is deleted: two copies would free the
// same table twice.
class CQVLFretForgeParamInfo final : public IQVLParamInfoInterface {
 public:
  explicit CQVLFretForgeParamInfo(long id);
  ~CQVLFretForgeParamInfo();
  CQVLFretForgeParamInfo(const CQVLFretForgeParamInfo&) = delete;
  CQVLFretForgeParamInfo& operator=(const CQVLFretForgeParamInfo&) = delete;

  CQVLAudioParameter* GetAudioParameter(long key) override;
  void ModifyParametersAccordigTo(long model, float value) override;
  long GetNumParameters() override;
  long GetNumDSPParameters() override;
  long GetFirstParameterIndex() override;

  // Parameters handed out by GetAudioParameter live inside this table and become invalid when this
  // object is destroyed.
  Quorvale::QVLFretForgeAudioParameters* parameters;
};
