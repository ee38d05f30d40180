/*
 * Answers parameter queries from a table that the constructor creates and the destructor deletes.
 * Keys run upward from the table's smallest key.
 */
#include "params/CQVLFretForgeParamInfo.h"

CQVLFretForgeParamInfo::CQVLFretForgeParamInfo(long id)
    : parameters(new Quorvale::QVLFretForgeAudioParameters(id)) {}

CQVLFretForgeParamInfo::~CQVLFretForgeParamInfo() { delete parameters; }

CQVLAudioParameter* CQVLFretForgeParamInfo::GetAudioParameter(long key) {
  // Checks the upper end only; a key below the first one is turned into null by the table's own
  // lookup.
  if (key >= GetFirstParameterIndex() + GetNumParameters()) return nullptr;
  return parameters->getParameter(key);
}

void CQVLFretForgeParamInfo::ModifyParametersAccordigTo(long model, float) {
  parameters->ModifyParameters(static_cast<int>(model));
}

long CQVLFretForgeParamInfo::GetNumParameters() {
  return static_cast<long>(parameters->parameters.size());
}

long CQVLFretForgeParamInfo::GetNumDSPParameters() { return 8; }

long CQVLFretForgeParamInfo::GetFirstParameterIndex() {
  return parameters->parameters.empty() ? 0 : parameters->parameters.begin()->first;
}
