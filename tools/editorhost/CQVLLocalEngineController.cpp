/*
 * Serves an editor's parameter and message calls from an engine held by pointer. Parameter reads
 * and writes are checked by isParameter first, and text messages are logged, matched to a request
 * kind, then handled by preset actions, answered from the engine's data or handed to the engine's
 * own ProcessMessage. Both pointers are borrowed and may be null: without an engine the logs still
 * fill, and without an editor replies are dropped.
 */
#include "tools/editorhost/CQVLLocalEngineController.h"

#include "editor/QVLEditorMessages.h"
#include "engine/QVLPresetActions.h"
#include "params/QVLBuildFlavour.h"

namespace Quorvale {

CQVLLocalEngineController::CQVLLocalEngineController(CQVLFretForgePlugInDSP* engine,
                                                     CQVLGuiEditor* editor)
    : engine(engine), editor(editor) {
  // The engine's user presets as a binding starting over it offers them.
  if (engine) CQVLPresetActions(*engine, QVLIsValidPresetName).DropRefusedUserPresets();
}

// The range is half open, and a null engine has no parameters: with a first index of 1 and 10
// parameters, 1 to 10 pass while 0 and 11 do not.
bool CQVLLocalEngineController::isParameter(long index) const {
  const long first = kQVLFirstParameterIndex;
  return engine && index >= first && index < first + engine->GetNumParameters();
}

double CQVLLocalEngineController::GetParamNormalized(long index) {
  if (!isParameter(index)) return 0.0;
  if (kQVLIsAudioUnitBuild) return engine->GetAUParameter(index);
  return engine->GetPlugInParameter(index);
}

void CQVLLocalEngineController::setParamNormalized(long index, double value) {
  // Logged before the index check, so a refused write is recorded too. std::to_string gives six
  // decimals: 0.5 for index 3 becomes "3 0.500000".
  writes.push_back(std::to_string(index) + " " + std::to_string(value));
  if (!isParameter(index)) return;
  if (kQVLIsAudioUnitBuild) {
    long changedCount = 0;
    engine->SetAUParameter(index, static_cast<float>(value), nullptr, changedCount);
  } else {
    engine->SetPlugInParameter(index, static_cast<float>(value));
  }
  // Sends the engine's own value rather than the argument, so the editor shows what the engine
  // holds after the narrowing to float.
  if (editor) editor->UpdateView(static_cast<int>(index), GetParamNormalized(index));
}

long CQVLLocalEngineController::GetParameterCount() {
  return engine ? engine->GetNumParameters() : 0;
}

long CQVLLocalEngineController::GetFirstParameterIndex() { return kQVLFirstParameterIndex; }

bool CQVLLocalEngineController::GetState(std::string&) { return true; }

void CQVLLocalEngineController::SendMessage(const IQVLMessage&) {}

void CQVLLocalEngineController::SendMessage(boost::shared_ptr<IQVLMessage>) {}

void CQVLLocalEngineController::ParameterBeginEdit(long index) {
  edits.push_back("begin " + std::to_string(index));
}

void CQVLLocalEngineController::ParameterEndEdit(long index) {
  edits.push_back("end " + std::to_string(index));
}

void CQVLLocalEngineController::reply(std::string text) {
  if (editor) editor->ProcessMessage(text);
}

// Selecting a preset changes engine values without passing through setParamNormalized, so each
// parameter is read again and sent to the editor.
void CQVLLocalEngineController::showAllParameters() {
  if (!editor || !engine) return;
  const long first = kQVLFirstParameterIndex;
  for (long index = first; index < first + engine->GetNumParameters(); ++index)
    editor->UpdateView(static_cast<int>(index), GetParamNormalized(index));
}

void CQVLLocalEngineController::SendMessage(const std::string& message) {
  messages.push_back(message);
  if (!engine) return;
  CQVLPresetActions actions(*engine, QVLIsValidPresetName);
  const QVLRequest request = QVLMatchRequest(message);
  switch (request.kind) {
    case EQVLRequestKind::kGetFactoryPresets:
      reply(QVLWritePresetList(kQVLSetFactoryPresetsMessage, engine->factoryPresetNames,
                               engine->factoryPresetAlgorithms));
      break;
    case EQVLRequestKind::kGetUserPresets:
      reply(QVLWritePresetList(kQVLSetUserPresetsMessage, engine->userPresetNames,
                               engine->userPresetAlgorithms));
      break;
    case EQVLRequestKind::kSetPresetAsSaveAs:
      actions.SaveAs(request.payload);
      break;
    case EQVLRequestKind::kSetPresetSave:
      actions.Save(request.payload);
      break;
    case EQVLRequestKind::kSetPresetDelete:
      actions.Delete(request.payload);
      // The preset action runs first; the engine then gets the unchanged message, and its answer
      // goes to the editor. Save and Save As send no reply from here.
      reply(engine->ProcessMessage(message));
      break;
    case EQVLRequestKind::kSetSelectedPresetNumber:
      actions.Select(QVLReadNumber(request.payload));
      showAllParameters();
      break;
    case EQVLRequestKind::kGetSelectedPresetNumber:
      reply(QVLMakeNumberMessage(kQVLSetSelectedPresetNumber,
                                 static_cast<std::int32_t>(engine->GetPlugInProgram())));
      break;
    case EQVLRequestKind::kGetParameterText:
      reply(QVLMakeMessage(kQVLSetParameterTextMessage,
                           engine->GetParameterString(QVLReadNumber(request.payload), true, true)));
      break;
    default:
      // Request kinds without a case above are left to the engine, which gets the whole message
      // and not just the payload.
      reply(engine->ProcessMessage(message));
      break;
  }
}

}  // namespace Quorvale
