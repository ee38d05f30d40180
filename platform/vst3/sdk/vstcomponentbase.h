// Common base of the processor and the edit controller: reference counting, the host context,
// the connection to the other half of the instance, message allocation and sending.
//
// Threads: main thread; addRef and release on any thread.
#pragma once

#include <atomic>

#include "platform/vst3/ipluginbase.h"
#include "platform/vst3/ivstmessage.h"

namespace Steinberg {
namespace Vst {

// Forwards the three FUnknown slots of an interface base to the one reference count.
#define QVL_VST3_FORWARD_REFCOUNT(Base)                                             \
  ::Steinberg::tresult queryInterface(const ::Steinberg::TUID iid, void** obj) override; \
  ::Steinberg::uint32 addRef() override { return Base::addRef(); }                  \
  ::Steinberg::uint32 release() override { return Base::release(); }

class ComponentBase : public IPluginBase, public IConnectionPoint {
 public:
  ComponentBase();
  virtual ~ComponentBase();
  ComponentBase(const ComponentBase&) = delete;
  ComponentBase& operator=(const ComponentBase&) = delete;

  // One count for the object (starts at 1); the release to 0 deletes it. queryInterface answers
  // the same FUnknown for every base, adds a reference on success, and on failure sets *obj to
  // null and answers kNoInterface.
  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;

  // Keeps a counted reference to the context; kResultFalse when already initialised.
  tresult initialize(FUnknown* context) override;
  // Releases the peer and the context.
  tresult terminate() override;

  tresult connect(IConnectionPoint* other) override;
  tresult disconnect(IConnectionPoint* other) override;
  // The SDK's own text message ("TextMessage" with string "Text") goes to receiveText.
  tresult notify(IMessage* message) override;

  // Text of a "TextMessage", as UTF-8.
  virtual tresult receiveText(const char* text);

  // A new message from the host's application context (the caller releases it), or null.
  IMessage* allocateMessage();
  // Delivers to the connected peer's notify; kResultFalse without one.
  tresult sendMessage(IMessage* message);

  FUnknown* getHostContext() const { return hostContext; }
  IConnectionPoint* getPeer() const { return peerConnection; }
  int32 getRefCount() const { return refCount.load(); }

 protected:
  FUnknown* hostContext = nullptr;
  IConnectionPoint* peerConnection = nullptr;

 private:
  std::atomic<int32> refCount{1};
};

}  // namespace Vst
}  // namespace Steinberg
