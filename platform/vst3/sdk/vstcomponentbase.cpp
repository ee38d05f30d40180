/*
 * Provides what both halves of a plug-in instance share: one reference count, the host context and
 * a link to the other half. initialize stores the context, which allocateMessage needs in order to
 * ask the host for a message. connect stores the peer, to which sendMessage delivers. Incoming
 * messages arrive at notify, which unpacks text and hands it to receiveText. terminate gives up
 * both references, and the destructor does so if they are still held.
 */
#include "platform/vst3/sdk/vstcomponentbase.h"

#include <cstring>
#include <vector>

#include "platform/vst3/sdk/ustring.h"

namespace Steinberg {
namespace Vst {

ComponentBase::ComponentBase() = default;

ComponentBase::~ComponentBase() {
  if (peerConnection) peerConnection->release();
  if (hostContext) hostContext->release();
}

tresult ComponentBase::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // FUnknown is reachable through both interface bases, so the cast goes through IPluginBase each
  // time to give the object a single identity.
  if (QVLSameIID(iid, FUnknown::iid) || QVLSameIID(iid, IPluginBase::iid)) {
    addRef();
    *obj = static_cast<IPluginBase*>(this);
    return kResultOk;
  }
  if (QVLSameIID(iid, IConnectionPoint::iid)) {
    addRef();
    *obj = static_cast<IConnectionPoint*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 ComponentBase::addRef() { return static_cast<uint32>(++refCount); }

uint32 ComponentBase::release() {
  int32 left = --refCount;
  if (left == 0) {
    delete this;
    return 0;
  }
  return static_cast<uint32>(left);
}

tresult ComponentBase::initialize(FUnknown* context) {
  if (hostContext) return kResultFalse;
  hostContext = context;
  if (hostContext) hostContext->addRef();
  return kResultOk;
}

tresult ComponentBase::terminate() {
  if (peerConnection) {
    // The member is emptied before the release, so a call that comes back into this object
    // meanwhile finds no peer. The context below is handled the same way.
    IConnectionPoint* peer = peerConnection;
    peerConnection = nullptr;
    peer->release();
  }
  if (hostContext) {
    FUnknown* context = hostContext;
    hostContext = nullptr;
    context->release();
  }
  return kResultOk;
}

tresult ComponentBase::connect(IConnectionPoint* other) {
  if (!other) return kInvalidArgument;
  // One peer at a time: the current one must be disconnected before another can be connected.
  if (peerConnection) return kResultFalse;
  peerConnection = other;
  peerConnection->addRef();
  return kResultOk;
}

tresult ComponentBase::disconnect(IConnectionPoint* other) {
  // Only the connected peer itself can end the link; another pointer, or a call with no peer,
  // gives kResultFalse.
  if (peerConnection && other == peerConnection) {
    IConnectionPoint* peer = peerConnection;
    peerConnection = nullptr;
    peer->release();
    return kResultOk;
  }
  return kResultFalse;
}

tresult ComponentBase::notify(IMessage* message) {
  if (!message) return kInvalidArgument;
  try {
    FIDString id = message->getMessageID();
    if (!id || std::strcmp(id, "TextMessage") != 0) return kResultFalse;
    IAttributeList* attributes = message->getAttributes();
    if (!attributes) return kResultFalse;
    // Hosts disagree on whether the size is in bytes or in characters: a buffer of twice the
    // characters passed with the byte size is safe under both readings.
    constexpr uint32 kChars = 256;
    // With 2-byte characters the size passed is 512. Read as bytes it fills 256 units, read as
    // characters 512, and the buffer has 513.
    std::vector<TChar> text(2 * kChars + 1, 0);
    if (attributes->getString("Text", text.data(), kChars * sizeof(TChar)) != kResultOk)
      return kResultFalse;
    // The last unit is set again so that the text ends even if the host filled everything before
    // it.
    text[2 * kChars] = 0;
    // The UTF-8 string is a temporary, so receiveText must copy the text if it needs it after
    // returning.
    return receiveText(QVLUTF16ToUTF8(text.data(), 2 * kChars).c_str());
  } catch (...) {
    // Exceptions stop here and become a result code instead of passing through the interface to
    // the caller.
    return kInternalError;
  }
}

tresult ComponentBase::receiveText(const char*) { return kResultOk; }

IMessage* ComponentBase::allocateMessage() {
  if (!hostContext) return nullptr;
  void* app = nullptr;
  if (hostContext->queryInterface(IHostApplication::iid.data, &app) != kResultOk || !app)
    return nullptr;
  IHostApplication* host = static_cast<IHostApplication*>(app);
  TUID cid;
  TUID iid;
  // The ID is copied into local arrays so that the call gets writable buffers and not the shared
  // constant.
  std::memcpy(cid, IMessage::iid.data, sizeof(TUID));
  std::memcpy(iid, IMessage::iid.data, sizeof(TUID));
  void* message = nullptr;
  if (host->createInstance(cid, iid, &message) != kResultOk) message = nullptr;
  // This returns the reference that queryInterface added; the message has its own, which passes to
  // the caller.
  host->release();
  return static_cast<IMessage*>(message);
}

tresult ComponentBase::sendMessage(IMessage* message) {
  if (!message || !peerConnection) return kResultFalse;
  // The peer handles the message within this call and its result is returned. The message is not
  // released here, so it remains the caller's to release.
  return peerConnection->notify(message);
}

}  // namespace Vst
}  // namespace Steinberg
