/*
 * Builds the host's parameter objects from the paramInfo table, keeps table, objects and attached
 * editors on the same value, and exchanges messages with the processor. New values from the host,
 * a component state or a message meet in setParamNormalized. Two questions to the processor, for a
 * parameter value and for a block of floats, count on the answer arriving through notify before
 * the send returns; a pending flag and some reply fields join the two ends. initialize must run
 * before setComponentState, because it sets the count of values to read.
 */
#include "vst3/CQVLVST3EditController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "editor/CQVLGuiEditor.h"
#include "editor/QVLEditorMessages.h"
#include "editor/QVLFloatBuffer.h"
#include "platform/vst3/sdk/ustring.h"
#include "vst3/QVLVST3Guarded.h"
#include "vst3/QVLVST3Messages.h"

namespace Steinberg {
namespace Vst {

using namespace Quorvale;

CQVLVST3EditController::CQVLVST3EditController() = default;

CQVLVST3EditController::~CQVLVST3EditController() = default;

tresult CQVLVST3EditController::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (QVLSameIID(iid, IMidiMapping::iid)) {
    // The caller receives a counted reference, as with the interfaces the base class answers.
    addRef();
    *obj = static_cast<IMidiMapping*>(this);
    return kResultOk;
  }
  return EditController::queryInterface(iid, obj);
}

tresult CQVLVST3EditController::receiveText(const char*) { return kResultOk; }

tresult CQVLVST3EditController::initialize(FUnknown* context) {
  try {
    tresult result = EditController::initialize(context);
    if (result != kResultOk) return result;
    if (RefuseInitialize()) return kResultFalse;
    CreateParameters();
    return kResultOk;
  } catch (const std::bad_alloc&) {
    // CreateParameters may have stopped partway, so the objects added so far are removed and a
    // failed start leaves no partial list.
    parameters.removeAll();
    return kOutOfMemory;
  } catch (...) {
    parameters.removeAll();
    return kInternalError;
  }
}

tresult CQVLVST3EditController::terminate() {
  try {
    attachedEditors.clear();  // the editors are not told
    return EditController::terminate();
  } catch (...) {
    return kInternalError;
  }
}

// Adds one host parameter for each table position, in table order. The ID is the table key, first
// + i, so with first = 0 the third entry has ID 2. A list entry becomes a StringListParameter, a
// missing one a placeholder and the rest RangeParameters.
void CQVLVST3EditController::CreateParameters() {
  if (!paramInfo) return;
  const long count = std::max(0L, paramInfo->GetNumParameters());
  const long first = paramInfo->GetFirstParameterIndex();
  parameterCount = static_cast<uint32>(count);
  for (long i = 0; i < count; ++i) {
    const long key = first + i;
    ParameterInfo info;
    std::memset(&info, 0, sizeof(info));
    info.id = static_cast<ParamID>(key);
    info.unitId = kRootUnitId;
    CQVLAudioParameter* p = paramInfo->GetAudioParameter(key);
    // A gap in the table still gets a read-only "n/a" parameter, so later parameters keep their
    // position in the host's list.
    if (!p) {
      QVLWidenToUTF16("n/a", info.title, 128);
      QVLWidenToUTF16("n/a", info.shortTitle, 128);
      QVLWidenToUTF16("n/a", info.units, 128);
      info.stepCount = 1;
      info.defaultNormalizedValue = 0.0;
      info.flags = ParameterInfo::kIsReadOnly;
      Parameter* placeholder = parameters.addParameter(new Parameter(info));
      placeholder->setNormalized(0.0);
      continue;
    }
    info.defaultNormalizedValue = p->defaultControlValue;
    info.flags = p->readOnly ? ParameterInfo::kIsReadOnly : ParameterInfo::kCanAutomate;
    // The bypass test takes the position i, not the key; the two differ when the first index is
    // not 0.
    if (IsBypassParameter(i)) info.flags |= ParameterInfo::kIsBypass;
    QVLWidenToUTF16(p->name, info.title, 128);
    QVLWidenToUTF16(p->name, info.shortTitle, 128);
    if (p->type == kQVLParamType_List) {
      info.flags |= ParameterInfo::kIsList;
      // appendString raises the step count by one per label, so counting starts at -1: three
      // labels end at 2 steps, which is three positions.
      info.stepCount = -1;
      StringListParameter* list = new StringListParameter(info);
      parameters.addParameter(list);
      for (const std::string& label : p->physUnits) {
        // Each byte becomes one UTF-16 unit. The cast through unsigned char prevents sign
        // extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
        std::u16string wide(label.size(), u'\0');
        for (std::size_t k = 0; k < label.size(); ++k)
          wide[k] = static_cast<char16_t>(static_cast<unsigned char>(label[k]));
        list->appendString(wide.c_str());
      }
    } else {
      QVLWidenToUTF16(p->physUnits.empty() ? std::string() : p->physUnits[0], info.units, 128);
      const int32 steps = p->GetStepCount();
      // Up to 20 steps are published as they are; 21 or more become 0, which VST3 hosts treat as a
      // continuous parameter.
      info.stepCount = steps <= 20 ? steps : 0;
      parameters.addParameter(new RangeParameter(info, p->minValue, p->maxValue));
    }
  }
}

// By default initialization goes ahead and no parameter is the bypass; a product class overrides
// these two to decide otherwise.
bool CQVLVST3EditController::RefuseInitialize() { return false; }
bool CQVLVST3EditController::IsBypassParameter(long) { return false; }

// The interface is offered, but no MIDI controller is assigned to a parameter.
tresult CQVLVST3EditController::getMidiControllerAssignment(int32, int16, CtrlNumber, ParamID&) {
  return kResultFalse;
}

// ---- State ------------------------------------------------------------------------------------

tresult CQVLVST3EditController::setComponentState(IBStream* state) {
  if (!state) return kResultOk;
  // Reads one four-byte float per parameter, in index order, and sets it through
  // setParamNormalized so attached editors follow. A state that ends early answers kResultFalse,
  // and the values read before that point stay set.
  return QVLGuarded([&]() -> tresult {
    const long first = paramInfo ? paramInfo->GetFirstParameterIndex() : 0;
    for (uint32 i = 0; i < parameterCount; ++i) {
      unsigned char bytes[4] = {0, 0, 0, 0};
      int32 read = 0;
      if (state->read(bytes, 4, &read) != kResultOk || read != 4) return kResultFalse;
      float value = 0.0f;
      std::memcpy(&value, bytes, sizeof(value));
      float control = 0.0f;
      // The four bytes are already consumed, so skipping a refused value does not shift the ones
      // after it.
      if (!QVLSanitiseControlValue(value, control)) continue;  // dropped, as the processor does
      setParamNormalized(static_cast<ParamID>(first + static_cast<long>(i)), control);
    }
    return kResultOk;
  });
}

// The controller's own state is the single byte that getState writes. It is read and discarded,
// since parameter values come through setComponentState; an empty stream answers kResultFalse.
tresult CQVLVST3EditController::setState(IBStream* state) {
  if (!state) return kInvalidArgument;
  try {
    unsigned char byte = 0;
    int32 read = 0;
    tresult result = state->read(&byte, 1, &read);
    if (result == kResultOk && read != 1) return kResultFalse;
    return result;
  } catch (...) {
    return kInternalError;
  }
}

tresult CQVLVST3EditController::getState(IBStream* state) {
  if (!state) return kInvalidArgument;
  try {
    unsigned char byte = 0;
    int32 written = 0;
    return state->write(&byte, 1, &written) == kResultOk && written == 1 ? kResultOk
                                                                          : kResultFalse;
  } catch (...) {
    return kInternalError;
  }
}

// ---- Parameters -------------------------------------------------------------------------------

tresult CQVLVST3EditController::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                      String128 string) {
  try {
    return EditController::getParamStringByValue(id, valueNormalized, string);
  } catch (...) {
    return kInternalError;
  }
}

tresult CQVLVST3EditController::getParamValueByString(ParamID id, TChar* string,
                                                      ParamValue& valueNormalized) {
  try {
    return EditController::getParamValueByString(id, string, valueNormalized);
  } catch (...) {
    return kInternalError;
  }
}

// The table answers first, without a message. For other IDs the processor is asked, and if no
// reply has come when the send returns, the base class's value is used.
ParamValue CQVLVST3EditController::getParamNormalized(ParamID id) {
  try {
    if (paramInfo)
      if (CQVLAudioParameter* p = paramInfo->GetAudioParameter(static_cast<long>(id)))
        return p->controlValue.load();
    // Not in the table: ask the processor; its reply arrives inside the send.
    const uint32 parameter = id;
    // Cleared before the send so that a reply left from an earlier query cannot pass for this one.
    valueReplyReady = false;
    valueQueryPending = true;
    QVLSendMessage(*this, kQVLMsgBinary, [&](IAttributeList& attributes) {
      attributes.setBinary(kQVLAttrGetParameterValue, &parameter, sizeof(parameter));
    });
    valueQueryPending = false;
    if (valueReplyReady) {
      valueReplyReady = false;
      return valueReply[0];
    }
    return EditController::getParamNormalized(id);
  } catch (...) {
    // A flag left set would let notify accept a reply that nobody is waiting for.
    valueQueryPending = false;
    return 0.0;
  }
}

tresult CQVLVST3EditController::setParamNormalized(ParamID id, ParamValue value) {
  try {
    float control = 0.0f;
    // This call serves as the test of whether the value is usable. What is stored is the clamped
    // double v, which keeps the precision the float would lose.
    if (!QVLSanitiseControlValue(value, control)) return kInvalidArgument;
    const double v = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
    if (paramInfo)
      if (CQVLAudioParameter* p = paramInfo->GetAudioParameter(static_cast<long>(id)))
        p->SetControlValue(v);
    // The table is written before the base class and the editors, so an editor that reads the
    // value during UpdateView gets the new one. The base's result is returned, but the editors are
    // told whatever it is.
    const tresult result = EditController::setParamNormalized(id, v);
    // By index: an editor may only mark and show the value, but the list is read afresh.
    if (id <= static_cast<ParamID>(INT32_MAX))
      for (std::size_t i = 0; i < attachedEditors.size(); ++i)
        attachedEditors[i].editor->UpdateView(static_cast<int>(id), v);
    return result;
  } catch (...) {
    return kInternalError;
  }
}

// ---- Attached editors -------------------------------------------------------------------------

void CQVLVST3EditController::editorDestroyed(EditorView* view) { RemoveEditor(view); }

void CQVLVST3EditController::editorAttached(EditorView* view) {
  try {
    // A view that is not a CQVLGuiEditor stays out of the list and gets no values or texts.
    auto* editor = dynamic_cast<CQVLGuiEditor*>(view);
    if (!editor) return;
    // The entry is added before EditorAttached runs, so values set during that call already reach
    // this editor.
    attachedEditors.push_back(AttachedEditor{view, editor});
    editor->EditorAttached();
  } catch (...) {
  }
}

void CQVLVST3EditController::editorRemoved(EditorView* view) { RemoveEditor(view); }

// Serves both removal and destruction, so a view may come twice; the second call finds nothing and
// changes nothing. The view pointer is only compared, never dereferenced, which allows a call from
// a view that is already being destroyed.
void CQVLVST3EditController::RemoveEditor(EditorView* view) {
  for (auto it = attachedEditors.begin(); it != attachedEditors.end(); ++it) {
    if (it->view == view) {
      attachedEditors.erase(it);
      return;
    }
  }
}

std::vector<CQVLGuiEditor*> CQVLVST3EditController::GetAttachedEditors() const {
  std::vector<CQVLGuiEditor*> editors;
  for (const AttachedEditor& entry : attachedEditors) editors.push_back(entry.editor);
  return editors;
}

void CQVLVST3EditController::ForwardToEditors(const std::string& text) {
  // Index and size are read afresh each turn, because an editor's reaction may attach another view
  // and reallocate the vector.
  for (std::size_t i = 0; i < attachedEditors.size(); ++i) {
    std::string copy = text;  // ProcessMessage may change its argument
    attachedEditors[i].editor->ProcessMessage(copy);
  }
}

// ---- Float data -------------------------------------------------------------------------------

long CQVLVST3EditController::GetCustomFloatData(long id, float** buffer, long& size, long count) {
  if (!buffer) return 0;
  try {
    // The probe shows whether a message can be created at all. It is released at once, as the send
    // below does not use it.
    IMessage* probe = allocateMessage();
    if (!probe) return 0;
    probe->release();
    // From here until the send returns, HandleFloatReply writes through these fields into the
    // caller's array. A negative size counts as capacity 0.
    floatBuffer = buffer;
    floatCapacity = size < 0 ? 0 : size;
    floatSizeToReport = size;
    floatReceived = 0;
    floatReady = false;
    floatQueryPending = true;
    // Two int64 values make the request 16 bytes long, whatever the width of long.
    const int64 payload[2] = {static_cast<int64>(id), static_cast<int64>(count)};
    QVLSendMessage(*this, kQVLMsgGetCustomFloatData, [&](IAttributeList& attributes) {
      attributes.setBinary(kQVLAttrGetCustomFloatData, payload, sizeof(payload));
    });
    floatQueryPending = false;
    // The pointer belongs to the caller and is dropped once the exchange ends, so a later reply
    // cannot write through it.
    floatBuffer = nullptr;
    // Without a reply the answer is 0 and size keeps the caller's value.
    if (!floatReady) return 0;
    floatReady = false;
    size = floatSizeToReport;
    return floatReceived;
  } catch (...) {
    floatQueryPending = false;
    floatBuffer = nullptr;
    return 0;
  }
}

long CQVLVST3EditController::SetCustomFloatData(long id, float* data, long count) {
  if (!data) return 1;
  try {
    // The byte count must fit the attribute's uint32 size: with four-byte floats, 1073741823 is
    // the largest count accepted.
    if (count < 0 || static_cast<unsigned long>(count) > UINT32_MAX / sizeof(float)) return 1;
    IMessage* message = allocateMessage();
    if (!message) return 1;
    message->release();
    QVLSendMessage(*this, kQVLMsgSetCustomFloatData, [&](IAttributeList& attributes) {
      attributes.setInt(kQVLAttrCustomFloatDataId, id);
      attributes.setBinary(kQVLAttrSetCustomFloatData, data,
                           static_cast<uint32>(count * sizeof(float)));
    });
    return 0;
  } catch (...) {
    return 1;
  }
}

// Runs inside GetCustomFloatData's send and fills the caller's array. A reply without the expected
// attribute answers kResultFalse, while one that no query waits for is accepted and ignored.
tresult CQVLVST3EditController::HandleFloatReply(IAttributeList& attributes) {
  std::string payload;
  if (!QVLGetBinary(&attributes, kQVLAttrGetCustomFloatData, payload)) return kResultFalse;
  if (!floatQueryPending || !floatBuffer) return kResultOk;  // late or echoed: ignored
  // Trailing bytes that make no whole float are ignored: 10 bytes give 2 floats.
  const long k = static_cast<long>(payload.size() / sizeof(float));
  // The array is replaced only when it is null or too small. With room for 4 and a reply of 6, it
  // grows and the reported size becomes 6; with room for 8 and a reply of 3, the size stays 8 and
  // 3 is the count received. If growing fails, floatReady stays false and the query answers 0.
  if (!*floatBuffer || floatCapacity < k) {
    if (!QVLGrowFloatBuffer(floatBuffer, floatCapacity, k)) throw std::bad_alloc();
    floatSizeToReport = k;
  }
  if (k > 0) std::memcpy(*floatBuffer, payload.data(), static_cast<std::size_t>(k) * sizeof(float));
  floatReceived = k;
  floatReady = true;
  return kResultOk;
}

// ---- Messages ---------------------------------------------------------------------------------

tresult CQVLVST3EditController::HandleSync(IAttributeList& attributes) {
  int64 first = 0;
  std::string payload;
  if (attributes.getInt(kQVLAttrSyncFirst, first) != kResultOk ||
      !QVLGetBinary(&attributes, kQVLAttrSyncValues, payload))
    return kResultFalse;
  const std::size_t n = payload.size() / sizeof(float);
  bool changed = false;
  for (std::size_t i = 0; i < n; ++i) {
    // Subtracting i from the limit, rather than adding it to first, keeps the check from
    // overflowing when first is very large.
    if (first < 0 || first > kQVLMaxMessageParamId - static_cast<int64>(i)) break;
    const ParamID id = static_cast<ParamID>(first + static_cast<int64>(i));
    float value = 0.0f;
    std::memcpy(&value, payload.data() + i * sizeof(float), sizeof(value));
    float control = 0.0f;
    if (!QVLSanitiseControlValue(value, control)) continue;
    // The base class is asked directly, because the override would send the processor a query for
    // an ID that is not in the table. Reading again after the set counts only a value that really
    // changed in the host's object.
    const ParamValue before = EditController::getParamNormalized(id);
    setParamNormalized(id, control);
    if (EditController::getParamNormalized(id) != before) changed = true;
  }
  // A program change: the host re-reads every value (automation lanes, generic editors).
  if (changed && componentHandler) componentHandler->restartComponent(kParamValuesChanged);
  return kResultOk;
}

// Sorts the processor's messages by ID. An unknown ID or a missing attribute answers kResultFalse;
// replies that nobody waits for and values that are refused answer kResultOk, since the message
// itself was well formed.
tresult CQVLVST3EditController::notify(IMessage* message) {
  if (!message) return kInvalidArgument;
  return QVLGuarded([&]() -> tresult {
    FIDString id = message->getMessageID();
    IAttributeList* attributes = message->getAttributes();
    if (!id || !attributes) return kResultFalse;
    if (QVLIsMessage(id, kQVLMsgBinary)) {
      std::string payload;
      if (!QVLGetBinary(attributes, kQVLAttrSetParameterValue, payload)) return kResultFalse;
      if (!valueQueryPending) return kResultOk;  // late or echoed: ignored
      // At most 32 floats are kept and the rest of the array is zeroed, so an empty payload still
      // counts as a reply and makes getParamNormalized answer 0.
      const std::size_t n = std::min<std::size_t>(payload.size() / sizeof(float), 32);
      std::fill(std::begin(valueReply), std::end(valueReply), 0.0f);
      if (n > 0) std::memcpy(valueReply, payload.data(), n * sizeof(float));
      valueReplyCount = static_cast<long>(n);
      valueReplyReady = true;
      return kResultOk;
    }
    if (QVLIsMessage(id, kQVLMsgSetParameter)) {
      int64 index = 0;
      double value = 0.0;
      if (attributes->getInt(kQVLAttrParameterIndex, index) != kResultOk ||
          attributes->getFloat(kQVLAttrParameterValue, value) != kResultOk)
        return kResultFalse;
      float control = 0.0f;
      // This updates table, host object and editors but does not call performEdit, so a value
      // coming from the processor is not reported to the host as a user's edit.
      if (index >= 0 && index <= kQVLMaxMessageParamId && QVLSanitiseControlValue(value, control))
        setParamNormalized(static_cast<ParamID>(index), control);
      return kResultOk;
    }
    if (QVLIsMessage(id, kQVLMsgSyncParameters)) return HandleSync(*attributes);
    if (QVLIsMessage(id, kQVLMsgPresetHandling)) {
      std::string text;
      // The first of the three keys found supplies the text, and the editors get that text whole.
      if (QVLGetBinary(attributes, kQVLSetFactoryPresetsMessage, text) ||
          QVLGetBinary(attributes, kQVLSetUserPresetsMessage, text) ||
          QVLGetBinary(attributes, kQVLSetSelectedPresetNumber, text)) {
        ForwardToEditors(text);
        return kResultOk;
      }
      return kResultFalse;
    }
    if (QVLIsMessage(id, kQVLMsgDSPToUI)) {
      std::string text;
      if (!QVLGetBinary(attributes, kQVLAttrDSPToUI, text)) return kResultFalse;
      ForwardToEditors(text);
      return kResultOk;
    }
    if (QVLIsMessage(id, kQVLMsgGetCustomFloatData)) return HandleFloatReply(*attributes);
    return kResultFalse;
  });
}

}  // namespace Vst
}  // namespace Steinberg
