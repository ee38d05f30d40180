/*
 * Plays the host side of a VST3 session so tests can load a plug-in bundle, join its two halves,
 * drive parameters, state and audio, and inspect the results. Module opens the shared object and
 * yields the factory; Instance uses that factory to create component and controller, then links
 * them through a Connection whose two proxies log each message before they deliver, queue or
 * script it. Other classes are host objects handed to the plug-in that record calls or fail on
 * request. An Instance has to be destroyed before its Module, because its destructor still calls
 * into plug-in code.
 */
#include "tests/vst3/host/QVLTestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace QVLTestHost {

namespace {

template <class I, class Self>
tresult Answer(Self* self, const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (QVLSameIID(iid, FUnknown::iid) || QVLSameIID(iid, I::iid)) {
    self->addRef();
    *obj = static_cast<I*>(self);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

using EntryFn = bool (*)(void*);
using ExitFn = bool (*)();
using FactoryFn = IPluginFactory* (*)();

}  // namespace

// ---- Module -----------------------------------------------------------------------------------

std::string BundlePath() {
  // getenv returns null for an unset variable, and a std::string can't be built from null.
  const char* path = std::getenv("VG_VST3_BUNDLE");
  return path ? path : "";
}

// Stops at the first failing step with the reason in error, leaving the destructor to undo
// whatever had succeeded.
Module::Module(const std::string& bundlePath) {
  const std::string so = bundlePath + "/Contents/x86_64-linux/VelvetGrindVST3.so";
  // RTLD_NOW makes an unresolved function fail here instead of at its first call, and RTLD_LOCAL
  // keeps the plug-in's symbols out of later lookups by other libraries.
  handle = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    error = dlerror();
    return;
  }
  auto entry = reinterpret_cast<EntryFn>(Symbol("ModuleEntry"));
  auto get = reinterpret_cast<FactoryFn>(Symbol("GetPluginFactory"));
  if (!entry || !get) {
    error = "entry points missing";
    return;
  }
  // Has to succeed before the factory is requested; entered also records that a matching
  // ModuleExit is owed.
  entered = entry(handle);
  if (!entered) {
    error = "ModuleEntry failed";
    return;
  }
  factory = get();
  if (!factory) error = "no factory";
}

// The order matters: the factory is released while its code is still mapped, ModuleExit runs only
// after a successful entry, and dlclose comes last.
Module::~Module() {
  DropFactory();
  if (entered)
    if (auto exitFn = reinterpret_cast<ExitFn>(Symbol("ModuleExit"))) exitFn();
  if (handle) dlclose(handle);
}

// Clearing the pointer lets a test drop the factory early without the destructor releasing it
// again.
void Module::DropFactory() {
  if (factory) factory->release();
  factory = nullptr;
}

// With glibc a null handle means the default search scope, so dlsym could find a same-named symbol
// elsewhere in the process.
void* Module::Symbol(const char* name) const { return handle ? dlsym(handle, name) : nullptr; }

// ---- Attributes and messages ------------------------------------------------------------------

tresult HostAttributeList::queryInterface(const TUID iid, void** obj) {
  return Answer<IAttributeList>(this, iid, obj);
}

namespace {

using Value = HostAttributeList::Value;
using Values = std::map<std::string, Value>;

// Stores `content` in the `field` of a fresh value of `kind` under `id`.
template <class T>
tresult Put(Values& values, IAttributeList::AttrID id, Value::Kind kind, T Value::*field,
            T content) {
  if (!id) return kInvalidArgument;
  Value v;
  v.kind = kind;
  v.*field = std::move(content);
  // Replaces any earlier value, even of another kind: after setInt then setFloat under one id,
  // getInt returns kResultFalse.
  values[id] = std::move(v);
  return kResultOk;
}

// The value stored under `id` when it is of `kind`, else null.
const Value* Find(const Values& values, IAttributeList::AttrID id, Value::Kind kind) {
  // A null id counts as not found, since it can't be turned into a map key.
  auto it = id ? values.find(id) : values.end();
  return it == values.end() || it->second.kind != kind ? nullptr : &it->second;
}

// Copies the `field` of the value of `kind` under `id` to `content`.
template <class T>
tresult Take(const Values& values, IAttributeList::AttrID id, Value::Kind kind, T Value::*field,
             T& content) {
  const Value* v = Find(values, id, kind);
  // On a missing id or wrong kind, the caller's variable keeps its old value.
  if (!v) return kResultFalse;
  content = v->*field;
  return kResultOk;
}

}  // namespace

tresult HostAttributeList::setInt(AttrID id, int64 value) {
  return Put(values, id, Value::kInt, &Value::i, value);
}

tresult HostAttributeList::getInt(AttrID id, int64& value) {
  return Take(values, id, Value::kInt, &Value::i, value);
}

tresult HostAttributeList::setFloat(AttrID id, double value) {
  return Put(values, id, Value::kFloat, &Value::f, value);
}

tresult HostAttributeList::getFloat(AttrID id, double& value) {
  return Take(values, id, Value::kFloat, &Value::f, value);
}

tresult HostAttributeList::setString(AttrID id, const TChar* string) {
  if (!string) return kInvalidArgument;
  return Put(values, id, Value::kString, &Value::s, std::u16string(string));
}

tresult HostAttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes) {
  const Value* v = Find(values, id, Value::kString);
  if (!v || !string) return kResultFalse;
  // The size is in bytes, not characters: a 10-byte buffer holds 5 units, so at most 4 are copied
  // and the last is the terminator. Longer strings are cut short and still report kResultOk.
  const uint32 units = sizeInBytes / sizeof(TChar);
  if (units == 0) return kResultFalse;
  const size_t n = std::min<size_t>(v->s.size(), units - 1);
  std::memcpy(string, v->s.data(), n * sizeof(TChar));
  string[n] = 0;
  return kResultOk;
}

tresult HostAttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes) {
  std::string bytes;
  // Null or zero-length data stores an empty value, which getBinary then finds with size 0.
  if (data && sizeInBytes) bytes.assign(static_cast<const char*>(data), sizeInBytes);
  return Put(values, id, Value::kBinary, &Value::bytes, std::move(bytes));
}

tresult HostAttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes) {
  const Value* v = Find(values, id, Value::kBinary);
  if (!v) return kResultFalse;
  // Hands out a pointer into the stored value, valid only until that id is set again or the list
  // is destroyed.
  data = v->bytes.data();
  sizeInBytes = static_cast<uint32>(v->bytes.size());
  return kResultOk;
}

HostMessage::HostMessage() : attributes(new HostAttributeList) {}
// Gives up only the message's own reference, so a list that someone else has retained outlives the
// message.
HostMessage::~HostMessage() { attributes->release(); }

tresult HostMessage::queryInterface(const TUID iid, void** obj) {
  return Answer<IMessage>(this, iid, obj);
}

void HostMessage::setMessageID(FIDString newId) {
  // Null and "" both leave id empty; hasId tells them apart.
  hasId = newId != nullptr;
  id = newId ? newId : "";
}

// The caller owns the returned message and must release it.
HostMessage* MakeMessage(const char* id) {
  HostMessage* m = new HostMessage;
  m->setMessageID(id);
  return m;
}

std::string LoggedMessage::Binary(const std::string& name) const {
  auto it = attributes.find(name);
  return it == attributes.end() ? std::string() : it->second.bytes;
}

// Bytes that don't fill a whole float are dropped, so 10 bytes give 2 floats. Copying with memcpy
// avoids reading floats from a possibly misaligned string buffer.
std::vector<float> LoggedMessage::Floats(const std::string& name) const {
  const std::string bytes = Binary(name);
  std::vector<float> out(bytes.size() / sizeof(float));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

tresult HostApplication::queryInterface(const TUID iid, void** obj) {
  return Answer<IHostApplication>(this, iid, obj);
}

tresult HostApplication::getName(String128 name) {
  const char16_t text[] = u"Velvet Grind test host";
  // sizeof includes the terminator: 22 characters plus one make 23 units, well within the 128 of
  // String128.
  std::memcpy(name, text, sizeof(text));
  return kResultOk;
}

tresult HostApplication::createInstance(TUID cid, TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  // Lets a test see how the plug-in copes with a host that can't supply messages.
  if (refuseCreation) return kResultFalse;
  // Class id and interface id must name the same interface. The caller receives the reference that
  // came with new.
  if (QVLSameIID(cid, IMessage::iid) && QVLSameIID(iid, IMessage::iid)) {
    *obj = static_cast<IMessage*>(new HostMessage);
    return kResultOk;
  }
  if (QVLSameIID(cid, IAttributeList::iid) && QVLSameIID(iid, IAttributeList::iid)) {
    *obj = static_cast<IAttributeList*>(new HostAttributeList);
    return kResultOk;
  }
  return kResultFalse;
}

// ---- Connection -------------------------------------------------------------------------------

namespace {

// Takes a snapshot, so later changes to the message or its release don't alter the log.
LoggedMessage Copy(IMessage* message) {
  LoggedMessage logged;
  FIDString id = message->getMessageID();
  logged.id = id ? id : "(null)";
  // Only our own attribute lists can be copied whole; that is all a plug-in gets from us.
  if (auto* list = dynamic_cast<HostAttributeList*>(message->getAttributes()))
    logged.attributes = list->values;
  return logged;
}

}  // namespace

tresult ConnectionProxy::queryInterface(const TUID iid, void** obj) {
  return Answer<IConnectionPoint>(this, iid, obj);
}

// Logs before acting on the mode, so a message appears in the log even if its receiver rejects it.
// The mode is read through a pointer to the Connection's field, so changing that one field
// switches both directions.
tresult ConnectionProxy::notify(IMessage* message) {
  if (!message) return kInvalidArgument;
  log.push_back(Copy(message));
  switch (*mode) {
    case DeliveryMode::kSynchronous:
      // The receiver runs inside the sender's call, and its result goes straight back to the
      // sender.
      return target ? target->notify(message) : kResultFalse;
    case DeliveryMode::kQueued:
      // The sender may release the message once notify returns, so the queue needs its own
      // reference, given up in DeliverQueued or the Connection destructor.
      message->addRef();
      queued.push_back(message);
      return kResultOk;
    case DeliveryMode::kScripted:
      // The script stands in for the receiver: the target isn't called, and the sender sees
      // success even without a script.
      if (script && *script) (*script)(message);
      return kResultOk;
  }
  return kResultFalse;
}

Connection::Connection(IConnectionPoint* componentPoint, IConnectionPoint* controllerPoint)
    : component(componentPoint), controller(controllerPoint),
      toController(new ConnectionProxy), toComponent(new ConnectionProxy) {
  // Proxies are named by destination: the component is handed toController, so componentScript
  // sees what the component sends. All fields are set before either connect call, because a
  // plug-in may send a message from inside connect.
  toController->target = controller;
  toController->mode = &mode;
  toController->script = &componentScript;
  toComponent->target = component;
  toComponent->mode = &mode;
  toComponent->script = &controllerScript;
  component->connect(toController);
  controller->connect(toComponent);
  connected = true;
}

// Disconnects first so the plug-in lets go of the proxies, then releases undelivered messages
// without delivering them, and the proxies last.
Connection::~Connection() {
  Disconnect();
  for (ConnectionProxy* p : {toController, toComponent}) {
    for (IMessage* m : p->queued) m->release();
    p->queued.clear();
    p->release();
  }
}

void Connection::Disconnect() {
  // Lets a test disconnect explicitly without the destructor doing it a second time.
  if (!connected) return;
  component->disconnect(toController);
  controller->disconnect(toComponent);
  connected = false;
}

// Drains everything bound for the controller before anything bound for the component, so send
// order across directions isn't kept. If the mode is still queued, a controller's reply goes out
// in this same call, while a component's reply waits for the next one.
void Connection::DeliverQueued() {
  for (ConnectionProxy* p : {toController, toComponent}) {
    while (!p->queued.empty()) {
      IMessage* m = p->queued.front();
      // Popped before delivery because notify may append to this queue; the reference is held
      // until notify has returned.
      p->queued.pop_front();
      if (p->target) p->target->notify(m);
      m->release();
    }
  }
}

void Connection::ClearLogs() {
  toController->log.clear();
  toComponent->log.clear();
}

// ---- Component handler ------------------------------------------------------------------------

tresult ComponentHandler::queryInterface(const TUID iid, void** obj) {
  return Answer<IComponentHandler>(this, iid, obj);
}
tresult ComponentHandler::beginEdit(ParamID id) {
  calls.push_back({"begin", id, 0.0});
  return kResultOk;
}
tresult ComponentHandler::performEdit(ParamID id, ParamValue value) {
  calls.push_back({"perform", id, value});
  return kResultOk;
}
tresult ComponentHandler::endEdit(ParamID id) {
  calls.push_back({"end", id, 0.0});
  return kResultOk;
}
tresult ComponentHandler::restartComponent(int32 flags) {
  // A double holds any int32 exactly, so Restarts can cast the flags back without loss.
  calls.push_back({"restart", 0, static_cast<double>(flags)});
  return kResultOk;
}
// Counts exact matches, not shared bits: a call with flags 3 isn't counted for 1.
int ComponentHandler::Restarts(int32 flags) const {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [flags](const Call& c) {
    return c.what == "restart" && static_cast<int32>(c.value) == flags;
  }));
}

// ---- Parameter changes ------------------------------------------------------------------------

tresult ParamValueQueue::queryInterface(const TUID, void** obj) {
  if (obj) *obj = nullptr;
  return kNoInterface;
}

tresult ParamValueQueue::getPoint(int32 index, int32& offset, ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return kResultFalse;
  offset = points[static_cast<size_t>(index)].first;
  value = points[static_cast<size_t>(index)].second;
  return kResultOk;
}

tresult ParamValueQueue::addPoint(int32 offset, ParamValue value, int32& index) {
  // Points stay in call order and aren't sorted by offset, so the new index is always the last.
  points.emplace_back(offset, value);
  index = getPointCount() - 1;
  return kResultOk;
}

tresult ParameterChanges::queryInterface(const TUID, void** obj) {
  if (obj) *obj = nullptr;
  return kNoInterface;
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
  // nullQueue makes even a valid index return null, to exercise the reader's null handling.
  if (nullQueue || index < 0 || index >= getParameterCount()) return nullptr;
  return &queues[static_cast<size_t>(index)];
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  // An id already present gets its existing queue, even at full capacity; the limit applies only
  // to new ids.
  for (size_t i = 0; i < queues.size(); ++i)
    if (queues[i].id == id) {
      index = static_cast<int32>(i);
      return &queues[i];
    }
  if (getParameterCount() >= capacity) return nullptr;
  queues.emplace_back();
  queues.back().id = id;
  index = getParameterCount() - 1;
  return &queues.back();
}

// Skips the capacity check and the duplicate lookup, so a test can set up several queues for one
// id.
void ParameterChanges::Add(ParamID id, std::vector<std::pair<int32, double>> points) {
  queues.emplace_back();
  queues.back().id = id;
  queues.back().points = std::move(points);
}

// ---- Memory stream ----------------------------------------------------------------------------

tresult MemoryStream::queryInterface(const TUID, void** obj) {
  if (obj) *obj = nullptr;
  return kNoInterface;
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  ++reads;
  if (numBytesRead) *numBytesRead = 0;
  // reads is counted from 1 and includes rejected calls: failReadAt of 3 fails the third call, and
  // 0 disables the failure.
  if (failReadAt && reads == failReadAt) return kResultFalse;
  if (numBytes < 0 || !buffer) return kInvalidArgument;
  // With 10 bytes stored and position 8, a request for 4 reads 2. A seek to 12 makes left -2,
  // which is clamped to 0, so reading at or past the end gives kResultOk with a count of 0.
  const int64 left = static_cast<int64>(data.size()) - position;
  const int32 n = static_cast<int32>(std::max<int64>(0, std::min<int64>(left, numBytes)));
  if (n > 0) std::memcpy(buffer, data.data() + position, static_cast<size_t>(n));
  position += n;
  if (numBytesRead) *numBytesRead = n;
  return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytesWritten) *numBytesWritten = 0;
  if (failWrites) return kResultFalse;
  if (numBytes < 0 || !buffer) return kInvalidArgument;
  // Simulates a partial write that still returns kResultOk: of 9 bytes only 4 are stored, and only
  // numBytesWritten shows it.
  const int32 n = shortWrites ? numBytes / 2 : numBytes;
  // Grows only when the write passes the end, so overwriting in the middle keeps the tail. A gap
  // left by seeking past the end is filled with zeros.
  if (static_cast<size_t>(position) + static_cast<size_t>(n) > data.size())
    data.resize(static_cast<size_t>(position) + static_cast<size_t>(n));
  std::memcpy(&data[static_cast<size_t>(position)], buffer, static_cast<size_t>(n));
  position += n;
  if (numBytesWritten) *numBytesWritten = n;
  return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
  // A mode other than set or current counts from the end. Positions past the end are accepted;
  // negative ones are refused and leave the position unchanged.
  int64 base = mode == IBStream::kIBSeekSet ? 0 : (mode == IBStream::kIBSeekCur ? position : static_cast<int64>(data.size()));
  if (base + pos < 0) return kInvalidArgument;
  position = base + pos;
  if (result) *result = position;
  return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
  if (!pos) return kInvalidArgument;
  *pos = position;
  return kResultOk;
}

// ---- Process data -----------------------------------------------------------------------------

ProcessBlock::ProcessBlock(int32 inChannels, int32 outChannels, int32 frames, bool inPlace) {
  auto make = [&](int32 channels, std::vector<std::vector<float>>& store, std::vector<float*>& ptrs) {
    // Each channel gets guard extra samples after its audio: with 64 frames, indices 0 to 63
    // become silence and kGuard values start at 64.
    store.assign(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames + guard), kGuard));
    for (auto& ch : store) std::fill(ch.begin(), ch.begin() + frames, 0.0f);
    ptrs.clear();
    for (auto& ch : store) ptrs.push_back(ch.data());
  };
  make(inChannels, inStore, inPtrs);
  if (inPlace) {
    // Outputs share the input buffers. Surplus pointers are dropped and missing ones become null:
    // 1 input and 2 outputs leave the second output null.
    outPtrs = inPtrs;
    outPtrs.resize(static_cast<size_t>(outChannels), nullptr);
  } else {
    make(outChannels, outStore, outPtrs);
  }
  inBus.numChannels = inChannels;
  inBus.silenceFlags = 0;
  // The buses and data hold raw pointers into this object's own members, so the block must stay at
  // its address and its vectors must not be resized while in use.
  inBus.channelBuffers32 = inPtrs.data();
  outBus.numChannels = outChannels;
  outBus.silenceFlags = 0;
  outBus.channelBuffers32 = outPtrs.data();
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = &inChanges;
  data.outputParameterChanges = &outChanges;
}

// Detects writes past the end of a channel, not before its start. In-place blocks have an empty
// outStore, so just the shared input buffers are checked.
bool ProcessBlock::GuardsIntact() const {
  for (const auto* store : {&inStore, &outStore})
    for (const auto& ch : *store)
      for (size_t i = ch.size() - static_cast<size_t>(guard); i < ch.size(); ++i)
        if (ch[i] != kGuard) return false;
  return true;
}

// The thread starts during construction, so body may run before the constructor returns. body is
// copied, but whatever it refers to must outlive the thread.
AudioRunner::AudioRunner(std::function<void()> body)
    : thread([this, body] {
        while (!stop.load()) {
          body();
          ++iterations;
        }
      }) {}

AudioRunner::~AudioRunner() { Stop(); }

// Waits for the current body call to finish. The joinable check makes a second call, such as the
// destructor's, harmless.
void AudioRunner::Stop() {
  stop = true;
  if (thread.joinable()) thread.join();
}

// ---- Instance ---------------------------------------------------------------------------------

Instance::Instance(IPluginFactory* factory, const FUID& processorCid) {
  // An early return leaves ok unset and keeps the pointers obtained so far for the destructor to
  // release.
  if (!factory) return;
  if (factory->createInstance(processorCid.data, IComponent::iid.data,
                              reinterpret_cast<void**>(&component)) != kResultOk)
    return;
  TUID controllerCid;
  // The component names its own controller class, so the test needs only the processor's id.
  if (component->getControllerClassId(controllerCid) != kResultOk) return;
  if (factory->createInstance(controllerCid, IEditController::iid.data,
                              reinterpret_cast<void**>(&controller)) != kResultOk)
    return;
  // Each successful query adds a reference beyond the one from creation, so the destructor
  // releases every pointer separately.
  component->queryInterface(IAudioProcessor::iid.data, reinterpret_cast<void**>(&processor));
  component->queryInterface(IConnectionPoint::iid.data, reinterpret_cast<void**>(&componentPoint));
  controller->queryInterface(IConnectionPoint::iid.data, reinterpret_cast<void**>(&controllerPoint));
  if (!processor || !componentPoint || !controllerPoint) return;
  host = new HostApplication;
  handler = new ComponentHandler;
  if (component->initialize(host) != kResultOk || controller->initialize(host) != kResultOk) return;
  controller->setComponentHandler(handler);
  // Connecting comes last because connect may already trigger messages, and both halves must be
  // initialized to handle them.
  connection = std::make_unique<Connection>(componentPoint, controllerPoint);
  ok = true;
}

// Undoes construction in reverse: the connection goes while both halves are alive, and the handler
// is detached before terminate. The handler and host are released last because the plug-in may use
// them until its own objects are gone.
Instance::~Instance() {
  connection.reset();
  if (controller) {
    controller->setComponentHandler(nullptr);
    controller->terminate();
  }
  if (component) component->terminate();
  for (FUnknown* u : std::initializer_list<FUnknown*>{controllerPoint, componentPoint, processor,
                                                      controller, component})
    if (u) u->release();
  if (handler) handler->release();
  if (host) host->release();
}

}  // namespace QVLTestHost
