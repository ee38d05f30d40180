// The message IDs and attribute names that the processor and the edit controller exchange, and
// small helpers that build, send and read those messages. Payloads are read with memcpy, never
// through a cast pointer; IDs and names are ASCII and compared exactly.
//
// Threads: main thread (both halves send and receive messages there).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/vst3/ivstmessage.h"
#include "platform/vst3/sdk/vstcomponentbase.h"

namespace Quorvale {

// Message IDs.
inline constexpr char kQVLMsgSetParameter[] = "WA_SP";      // int WA_PI, float WA_PV
inline constexpr char kQVLMsgSyncParameters[] = "WA_SY";    // int WA_SF, binary WA_SV
inline constexpr char kQVLMsgBinary[] = "Binary";           // GePaVa request / SePaVa reply
inline constexpr char kQVLMsgPresetHandling[] = "PrsHnd";   // one binary named after the key
inline constexpr char kQVLMsgDSPToUI[] = "DSP4UI";          // binary DSP4UI
inline constexpr char kQVLMsgGetCustomFloatData[] = "GeCuFD";
inline constexpr char kQVLMsgSetCustomFloatData[] = "SeCuFD";

// Attribute names.
inline constexpr char kQVLAttrParameterIndex[] = "WA_PI";
inline constexpr char kQVLAttrParameterValue[] = "WA_PV";
inline constexpr char kQVLAttrSyncFirst[] = "WA_SF";
inline constexpr char kQVLAttrSyncValues[] = "WA_SV";
inline constexpr char kQVLAttrGetParameterValue[] = "GePaVa";
inline constexpr char kQVLAttrSetParameterValue[] = "SePaVa";
inline constexpr char kQVLAttrDSPToUI[] = "DSP4UI";
inline constexpr char kQVLAttrGetCustomFloatData[] = "GeCuFD";
inline constexpr char kQVLAttrSetCustomFloatData[] = "SeCuFD";
inline constexpr char kQVLAttrCustomFloatDataId[] = "IDtag";

// Largest parameter ID a message may address (kNoParamId excluded).
inline constexpr std::int64_t kQVLMaxMessageParamId = 0xFFFFFFFELL;

// True when the message's ID equals id (a null ID equals nothing).
inline bool QVLIsMessage(Steinberg::FIDString messageId, const char* id) {
  return messageId != nullptr && std::strcmp(messageId, id) == 0;
}

// A binary attribute as bytes; false when absent. A null block reads as empty.
inline bool QVLGetBinary(Steinberg::Vst::IAttributeList* attributes, const char* name,
                         std::string& bytes) {
  const void* data = nullptr;
  Steinberg::uint32 size = 0;
  if (attributes->getBinary(name, data, size) != Steinberg::kResultOk) return false;
  if (data && size > 0)
    bytes.assign(static_cast<const char*>(data), size);
  else
    bytes.clear();
  return true;
}

// A finite control value clamped to [0, 1]; false for NaN and infinities (the value is dropped).
inline bool QVLSanitiseControlValue(double in, float& out) {
  if (!std::isfinite(in)) return false;
  out = static_cast<float>(in < 0.0 ? 0.0 : (in > 1.0 ? 1.0 : in));
  return true;
}

// Allocates, names, fills (fill receives the attribute list) and sends one message to the peer,
// then releases it. Nothing is sent when no message can be allocated.
template <class Fill>
void QVLSendMessage(Steinberg::Vst::ComponentBase& sender, const char* id, Fill fill) {
  Steinberg::Vst::IMessage* message = sender.allocateMessage();
  if (!message) return;
  struct Releaser {
    Steinberg::Vst::IMessage* m;
    ~Releaser() { m->release(); }
  } releaser{message};
  message->setMessageID(id);
  Steinberg::Vst::IAttributeList* attributes = message->getAttributes();
  if (!attributes) return;
  fill(*attributes);
  sender.sendMessage(message);
}

}  // namespace Quorvale
