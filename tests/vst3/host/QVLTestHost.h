// The tests' own VST3 host: loads a bundle, offers the host objects a plug-in asks for
// (application context, messages and attribute lists, a recording component handler, parameter
// queues, a host-like memory stream), connects processor and controller through proxies as real
// hosts do (delivering inside the send, on request, or only to the test), and builds process
// data. Everything is main-thread only except the audio runner.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst3/ipluginbase.h"
#include "platform/vst3/ivstaudioprocessor.h"
#include "platform/vst3/ivsteditcontroller.h"
#include "platform/vst3/ivstmessage.h"

namespace QVLTestHost {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Reference counting for the host objects (count starts at 1).
class RefCounted {
 public:
  virtual ~RefCounted() = default;
  uint32 Add() { return static_cast<uint32>(++count); }
  uint32 Drop() {
    int32 left = --count;
    if (left == 0) delete this;
    return static_cast<uint32>(left);
  }
  int32 Count() const { return count.load(); }

 private:
  std::atomic<int32> count{1};
};

#define QVL_HOST_REFCOUNT                           \
  uint32 addRef() override { return Add(); }        \
  uint32 release() override { return Drop(); }

// ---- Module -----------------------------------------------------------------------------------

class Module {
 public:
  // dlopen of the bundle's .so, ModuleEntry(handle), GetPluginFactory. Check Ok() and Error().
  explicit Module(const std::string& bundlePath);
  // Releases nothing it did not get; calls ModuleExit and dlclose.
  ~Module();
  bool Ok() const { return factory != nullptr; }
  const std::string& Error() const { return error; }
  IPluginFactory* Factory() const { return factory; }
  void* Symbol(const char* name) const;
  void* Handle() const { return handle; }
  // Releases the factory reference this object holds (tests of the factory's lifetime).
  void DropFactory();
  bool entered = false;

 private:
  void* handle = nullptr;
  IPluginFactory* factory = nullptr;
  std::string error;
};

// The bundle of the build tree, from the environment variable VG_VST3_BUNDLE.
std::string BundlePath();

// ---- Attributes and messages ------------------------------------------------------------------

class HostAttributeList : public RefCounted, public IAttributeList {
 public:
  struct Value {
    enum Kind { kInt, kFloat, kString, kBinary } kind = kInt;
    int64 i = 0;
    double f = 0.0;
    std::u16string s;
    std::string bytes;
  };
  tresult queryInterface(const TUID iid, void** obj) override;
  QVL_HOST_REFCOUNT
  tresult setInt(AttrID id, int64 value) override;
  tresult getInt(AttrID id, int64& value) override;
  tresult setFloat(AttrID id, double value) override;
  tresult getFloat(AttrID id, double& value) override;
  tresult setString(AttrID id, const TChar* string) override;
  // Bounded by sizeInBytes; always terminated.
  tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) override;
  tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) override;
  tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) override;

  std::map<std::string, Value> values;
};

class HostMessage : public RefCounted, public IMessage {
 public:
  HostMessage();
  ~HostMessage() override;
  tresult queryInterface(const TUID iid, void** obj) override;
  QVL_HOST_REFCOUNT
  FIDString getMessageID() override { return hasId ? id.c_str() : nullptr; }
  void setMessageID(FIDString newId) override;
  IAttributeList* getAttributes() override { return attributes; }

  HostAttributeList* attributes;
  std::string id;
  bool hasId = false;
};

// A logged message: its ID and a copy of its attributes.
struct LoggedMessage {
  std::string id;
  std::map<std::string, HostAttributeList::Value> attributes;
  bool Has(const std::string& name) const { return attributes.count(name) != 0; }
  std::string Binary(const std::string& name) const;
  std::vector<float> Floats(const std::string& name) const;
};

class HostApplication : public RefCounted, public IHostApplication {
 public:
  tresult queryInterface(const TUID iid, void** obj) override;
  QVL_HOST_REFCOUNT
  tresult getName(String128 name) override;
  // IMessage and IAttributeList only; refused while refuseCreation is set.
  tresult createInstance(TUID cid, TUID iid, void** obj) override;
  bool refuseCreation = false;
};

// ---- Connection -------------------------------------------------------------------------------

enum class DeliveryMode { kSynchronous, kQueued, kScripted };

// One side's proxy: what the plug-in side sends arrives here and goes on to the other side.
class ConnectionProxy : public RefCounted, public IConnectionPoint {
 public:
  tresult queryInterface(const TUID iid, void** obj) override;
  QVL_HOST_REFCOUNT
  tresult connect(IConnectionPoint*) override { return kResultOk; }
  tresult disconnect(IConnectionPoint*) override { return kResultOk; }
  tresult notify(IMessage* message) override;

  IConnectionPoint* target = nullptr;  // not counted
  DeliveryMode* mode = nullptr;
  // Scripted mode: called with every message, inside the sender's send.
  std::function<void(IMessage*)>* script = nullptr;
  std::vector<LoggedMessage> log;
  std::deque<IMessage*> queued;
};

// component <-> proxy <-> controller, as a host connects the two halves.
class Connection {
 public:
  Connection(IConnectionPoint* component, IConnectionPoint* controller);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // Delivers every queued message (both directions, in arrival order per side).
  void DeliverQueued();
  void Disconnect();
  DeliveryMode mode = DeliveryMode::kSynchronous;
  // Scripted peers: they see what the component or the controller sends and may answer (by
  // calling the sender's notify) before the send returns.
  std::function<void(IMessage*)> componentScript;
  std::function<void(IMessage*)> controllerScript;
  // Messages the component sent (to the controller), and the controller sent.
  const std::vector<LoggedMessage>& FromComponent() const { return toController->log; }
  const std::vector<LoggedMessage>& FromController() const { return toComponent->log; }
  void ClearLogs();

 private:
  IConnectionPoint* component;
  IConnectionPoint* controller;
  ConnectionProxy* toController;  // the component's peer
  ConnectionProxy* toComponent;   // the controller's peer
  bool connected = false;
};

// Builds a message the test sends itself (the caller releases it).
HostMessage* MakeMessage(const char* id);

// ---- Component handler ------------------------------------------------------------------------

class ComponentHandler : public RefCounted, public IComponentHandler {
 public:
  struct Call {
    std::string what;
    ParamID id;
    double value;
  };
  tresult queryInterface(const TUID iid, void** obj) override;
  QVL_HOST_REFCOUNT
  tresult beginEdit(ParamID id) override;
  tresult performEdit(ParamID id, ParamValue value) override;
  tresult endEdit(ParamID id) override;
  tresult restartComponent(int32 flags) override;
  std::vector<Call> calls;
  int Restarts(int32 flags) const;
};

// ---- Parameter changes ------------------------------------------------------------------------

class ParamValueQueue final : public IParamValueQueue {
 public:
  tresult queryInterface(const TUID, void** obj) override;
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  ParamID getParameterId() override { return id; }
  int32 getPointCount() override { return static_cast<int32>(points.size()); }
  tresult getPoint(int32 index, int32& offset, ParamValue& value) override;
  tresult addPoint(int32 offset, ParamValue value, int32& index) override;
  ParamID id = 0;
  std::vector<std::pair<int32, double>> points;
};

// Queues owned by value; addParameterData answers null once `capacity` queues exist.
class ParameterChanges : public IParameterChanges {
 public:
  explicit ParameterChanges(int32 capacity = 64) : capacity(capacity) {}
  tresult queryInterface(const TUID, void** obj) override;
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  int32 getParameterCount() override { return static_cast<int32>(queues.size()); }
  IParamValueQueue* getParameterData(int32 index) override;
  IParamValueQueue* addParameterData(const ParamID& id, int32& index) override;
  // Test side: a queue with the given points.
  void Add(ParamID id, std::vector<std::pair<int32, double>> points);
  void Clear() { queues.clear(); }
  int32 capacity;
  std::deque<ParamValueQueue> queues;
  bool nullQueue = false;  // getParameterData answers null for every index
};

// ---- Memory stream ----------------------------------------------------------------------------

class MemoryStream : public IBStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) : data(std::move(bytes)) {}
  tresult queryInterface(const TUID, void** obj) override;
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  // As hosts do: a short read answers kResultOk with fewer bytes.
  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  tresult seek(int64 pos, int32 mode, int64* result) override;
  tresult tell(int64* pos) override;
  std::string data;
  int64 position = 0;
  int failReadAt = 0;      // the n-th read (from 1) answers kResultFalse; 0: never
  bool failWrites = false;
  bool shortWrites = false;
  int reads = 0;
};

// ---- Process data -----------------------------------------------------------------------------

// Owns the buffers of one block: one input and one output bus.
class ProcessBlock {
 public:
  ProcessBlock(int32 inChannels, int32 outChannels, int32 frames, bool inPlace = false);
  float* In(int32 ch) { return inPtrs[static_cast<size_t>(ch)]; }
  float* Out(int32 ch) { return outPtrs[static_cast<size_t>(ch)]; }
  ProcessData data{};
  AudioBusBuffers inBus{};
  AudioBusBuffers outBus{};
  ParameterChanges inChanges;
  ParameterChanges outChanges;
  std::vector<std::vector<float>> inStore, outStore;
  std::vector<float*> inPtrs, outPtrs;
  int32 guard = 16;  // samples after each channel that nothing may write (filled with a marker)
  bool GuardsIntact() const;
  static constexpr float kGuard = 12345.0f;
};

// Runs `body` repeatedly on its own thread until Stop.
class AudioRunner {
 public:
  explicit AudioRunner(std::function<void()> body);
  ~AudioRunner();
  void Stop();
  long Iterations() const { return iterations.load(); }

 private:
  std::atomic<bool> stop{false};
  std::atomic<long> iterations{0};
  std::thread thread;
};

// Two halves of one instance created through a factory, initialised with a host context and
// connected; released in the reverse order.
class Instance {
 public:
  Instance(IPluginFactory* factory, const FUID& processorCid);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;
  IConnectionPoint* componentPoint = nullptr;
  IConnectionPoint* controllerPoint = nullptr;
  HostApplication* host = nullptr;
  ComponentHandler* handler = nullptr;
  std::unique_ptr<Connection> connection;
  bool ok = false;
};

}  // namespace QVLTestHost
