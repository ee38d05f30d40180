#include "protools/CQVLRTASController.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "editor/CQVLGuiEditor.h"
#include "editor/QVLEditorMessages.h"
#include "editor/QVLFloatBuffer.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "protools/CQVLAudioPlugInPT.h"

namespace Quorvale {

namespace {
// The key of the parameter-text request stands first in every sender's message; the index
// follows it.
constexpr std::size_t kParameterTextKeyLength = sizeof(kQVLGetParameterTextMessage) - 1;

std::string PresetList(const char* key, const std::vector<std::string>& names,
                       const std::vector<std::string>& algorithms) {
  std::string list(key);
  const std::size_t n = std::min(names.size(), algorithms.size());
  for (std::size_t i = 0; i < n; ++i) QVLAppendPresetGroup(list, algorithms[i], names[i]);
  return list;
}
}  // namespace

CQVLRTASController::CQVLRTASController(void* p, CQVLGuiEditor* e)
    : process(static_cast<CQVLAudioPlugInPT*>(p)), editor(e) {}

bool CQVLRTASController::isParameter(long index) const {
  if (!process || !process->dsp) return false;
  const long first = process->dsp->GetFirstParameterIndex();
  return index >= first && index < first + process->dsp->GetNumParameters();
}

double CQVLRTASController::GetParamNormalized(long index) {
  if (!process || !process->dsp) return 0.0;
  return static_cast<double>(process->GetPlugInParameter(index));
}

void CQVLRTASController::setParamNormalized(long index, double value) {
  if (!process || !process->dsp) return;
  process->SetPlugInParameter(index, static_cast<float>(value));
}

long CQVLRTASController::GetParameterCount() {
  return process && process->dsp ? process->dsp->GetNumParameters() : 0;
}

long CQVLRTASController::GetFirstParameterIndex() {
  return process && process->dsp ? process->dsp->GetFirstParameterIndex() : 0;
}

bool CQVLRTASController::GetState(std::string&) { return true; }

void CQVLRTASController::SendMessage(const IQVLMessage&) {}

void CQVLRTASController::SendMessage(boost::shared_ptr<IQVLMessage>) {}

long CQVLRTASController::GetCustomFloatData(long id, float** buffer, long& capacity, long count) {
  if (!buffer || !process || !process->dsp) return 0;
  long n = count;
  const float* data = process->dsp->GetCustomFloatDataFromDSP(id, n);
  if (!data || n <= 0) return 0;
  if (!QVLGrowFloatBuffer(buffer, capacity, n)) return 0;
  std::memcpy(*buffer, data, static_cast<std::size_t>(n) * sizeof(float));
  return n;
}

long CQVLRTASController::SetCustomFloatData(long id, float* data, long count) {
  if (!process || !process->dsp) return 0;
  return process->dsp->SetCustomFloatDataToDSP(id, data, count);
}

void CQVLRTASController::ParameterBeginEdit(long index) {
  if (isParameter(index)) process->ProcessTouchControl(index);
}

void CQVLRTASController::ParameterEndEdit(long index) {
  if (isParameter(index)) process->ProcessReleaseControl(index);
}

void CQVLRTASController::reply(std::string text) {
  if (editor) editor->ProcessMessage(text);
}

void CQVLRTASController::saveAs(const std::string& name) {
  CQVLFretForgePlugInDSP* engine = process->dsp;
  CQVLDSPAlgInterface* algorithm = engine->currentAlgorithm;
  const std::size_t before = algorithm ? algorithm->presets.size() : 0;
  engine->SavePresetToXML(name, false);
  // The preset this save added becomes current by its key: a load by name would find an older
  // preset of the same name, and without a store nothing was added to load.
  if (algorithm && algorithm->presets.size() > before)
    algorithm->LoadAudioPreset(algorithm->presets.rbegin()->first);
  engine->UpdatePresets();
}

void CQVLRTASController::SendMessage(const std::string& message) {
  if (!process || !process->dsp) return;
  CQVLFretForgePlugInDSP* engine = process->dsp;
  if (message == kQVLGetFactoryPresetsMessage) {
    reply(PresetList(kQVLSetFactoryPresetsMessage, engine->factoryPresetNames,
                     engine->factoryPresetAlgorithms));
    return;
  }
  if (message == kQVLGetUserPresetsMessage) {
    reply(PresetList(kQVLSetUserPresetsMessage, engine->userPresetNames,
                     engine->userPresetAlgorithms));
    return;
  }
  std::string rest;
  if (QVLFindKey(message, kQVLSetPresetAsSaveAs, &rest)) {
    saveAs(rest);
    return;
  }
  if (QVLFindKey(message, kQVLSetPresetSave, &rest)) {
    engine->SaveUserPresetByName(rest);
    engine->UpdatePresets();
    return;
  }
  // A delete goes on to the later keys (and, with none, to the engine).
  if (QVLFindKey(message, kQVLSetPresetDelete, &rest)) {
    engine->DeleteUserPresetByName(rest);
    engine->UpdatePresets();
  }
  if (QVLFindKey(message, kQVLSetSelectedPresetNumber, &rest)) {
    process->SetPlugInProgram(QVLReadNumber(rest));
    return;
  }
  if (QVLFindKey(message, kQVLGetSelectedPresetNumber)) {
    reply(QVLMakeNumberMessage(kQVLSetSelectedPresetNumber,
                               static_cast<std::int32_t>(engine->GetPlugInProgram())));
    return;
  }
  if (QVLFindKey(message, kQVLGetParameterTextMessage)) {
    const long index = QVLReadNumber(message, kParameterTextKeyLength);
    reply(QVLMakeMessage(kQVLSetParameterTextMessage, engine->GetParameterString(index, true, true)));
    return;
  }
  std::string answer = engine->ProcessMessage(message);
  process->checkChangesInDSP();
  reply(std::move(answer));
}

}  // namespace Quorvale
