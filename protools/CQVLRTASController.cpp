/*
 * Answers the editor's calls from the process and its engine. Parameter writes and program
 * selection pass through the process, while custom data and most text requests go to the engine
 * directly. A text message is matched to a request kind, and any answer returns to the editor
 * through reply before SendMessage ends. Each path first checks that the process and its engine
 * exist, and without them does nothing or returns zero.
 */
#include "protools/CQVLRTASController.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "editor/CQVLGuiEditor.h"
#include "editor/QVLEditorMessages.h"
#include "editor/QVLFloatBuffer.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "engine/QVLPresetActions.h"
#include "protools/CQVLAudioPlugInPT.h"

namespace Quorvale {

namespace {
// The key of the parameter-text request stands first in every sender's message; the index
// follows it.
constexpr std::size_t kParameterTextKeyLength = sizeof(kQVLGetParameterTextMessage) - 1;
}  // namespace

// Both pointers are borrowed and must outlive their use here; nothing in this class deletes them.
CQVLRTASController::CQVLRTASController(void* p, CQVLGuiEditor* e)
    : process(static_cast<CQVLAudioPlugInPT*>(p)), editor(e) {}

// Also the null check for the two edit calls below. The upper end is exclusive: with first index 0
// and 8 parameters, 7 passes and 8 does not.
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
  // The index is not checked here. In CQVLFretForgePT the value becomes a control value and goes
  // to SetControlValue, which sets nothing on the host when the engine refuses the index.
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
  // From here on n, not count, sets the growth, the copy and the result, so the three agree.
  const float* data = process->dsp->GetCustomFloatDataFromDSP(id, n);
  if (!data || n <= 0) return 0;
  // The caller's buffer may be replaced here, so the copy below reads the pointer again through
  // buffer. A failed growth returns 0 with nothing copied.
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
  // Without an editor the answer is dropped, though the request has already taken effect.
  if (editor) editor->ProcessMessage(text);
}

void CQVLRTASController::SendMessage(const std::string& message) {
  if (!process || !process->dsp) return;
  CQVLFretForgePlugInDSP* engine = process->dsp;
  CQVLPresetActions actions(*engine, QVLIsValidPresetName);
  QVLRequest request = QVLMatchRequest(message);
  if (request.kind == EQVLRequestKind::kSetPresetDelete) {
    // A delete goes on to the later keys (and, with none, to the engine's answer).
    actions.Delete(request.payload);
    // Searches the same message again, so one text can delete a preset and then, for example, ask
    // for the user list, which no longer comes from before the delete.
    request = QVLMatchLaterRequest(message, EQVLRequestKind::kSetPresetDelete);
  }
  switch (request.kind) {
    case EQVLRequestKind::kGetFactoryPresets:
      reply(QVLWritePresetList(kQVLSetFactoryPresetsMessage, engine->factoryPresetNames,
                               engine->factoryPresetAlgorithms));
      return;
    case EQVLRequestKind::kGetUserPresets:
      reply(QVLWritePresetList(kQVLSetUserPresetsMessage, engine->userPresetNames,
                               engine->userPresetAlgorithms));
      return;
    case EQVLRequestKind::kSetPresetAsSaveAs: actions.SaveAs(request.payload); return;
    case EQVLRequestKind::kSetPresetSave: actions.Save(request.payload); return;
    case EQVLRequestKind::kSetPresetDelete: break;  // handled above
    case EQVLRequestKind::kSetSelectedPresetNumber:
      // Goes through the process because CQVLFretForgePT also writes the new values to the host
      // controls and lists their echoes; selecting on the engine alone would leave the controls at
      // the old preset. No reply is sent.
      process->SetPlugInProgram(QVLReadNumber(request.payload));
      return;
    case EQVLRequestKind::kGetSelectedPresetNumber:
      reply(QVLMakeNumberMessage(kQVLSetSelectedPresetNumber,
                                 static_cast<std::int32_t>(engine->GetPlugInProgram())));
      return;
    case EQVLRequestKind::kGetParameterText: {
      // Read from the whole message at a fixed offset, not from request.payload. The key length
      // leaves out the terminating zero, so reading starts directly after the key.
      const long index = QVLReadNumber(message, kParameterTextKeyLength);
      reply(QVLMakeMessage(kQVLSetParameterTextMessage, engine->GetParameterString(index, true, true)));
      return;
    }
    case EQVLRequestKind::kOther: break;
  }
  // The engine gets the message unchanged, including a delete key already acted on above.
  std::string answer = engine->ProcessMessage(message);
  // Runs after the engine has handled the message and before the editor hears the answer, so
  // changes the message caused are looked at first.
  process->checkChangesInDSP();
  reply(std::move(answer));
}

}  // namespace Quorvale
