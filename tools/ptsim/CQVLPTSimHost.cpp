/*
 * Plays the host for a plug-in reached through its entry function. Both loaders end in Start,
 * which passes this object to the entry as the callback interface and keeps the plug-in it
 * returns. CreateInstance wraps each raw instance in an object owned by instances_, and the
 * control callbacks use Find to get from the raw pointer back to that wrapper. A control write is
 * noted on the wrapper, then goes back to the plug-in at once or waits in pending_ for Pump. Queue
 * entries hold bare wrapper pointers, so teardown clears the queue before the instances.
 */
#include "tools/ptsim/CQVLPTSimHost.h"

#include <dlfcn.h>

#include <algorithm>

#include "tools/ptsim/CQVLPTSimInstance.h"

std::unique_ptr<CQVLPTSimHost> CQVLPTSimHost::LoadBundle(const std::string& path,
                                                         std::string* error,
                                                         int32_t* entryResult) {
  // RTLD_NOW resolves the bundle's symbols here, so an unresolved one fails the load instead of a
  // later call. RTLD_LOCAL keeps its symbols out of the lookup for libraries loaded afterwards.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    if (error) *error = std::string("cannot load the bundle: ") + dlerror();
    return nullptr;
  }
  auto entry = reinterpret_cast<QVLNewMachOPlugInProc>(dlsym(library, "NewMachOPlugIn"));
  if (!entry) {
    if (error) *error = "the bundle has no NewMachOPlugIn";
    dlclose(library);
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot be used.
  std::unique_ptr<CQVLPTSimHost> host(new CQVLPTSimHost);
  // Stored before Start, because from here on the host's destructor is what closes the bundle if
  // the entry fails.
  host->library_ = library;
  return Start(std::move(host), entry, error, entryResult);
}

std::unique_ptr<CQVLPTSimHost> CQVLPTSimHost::LoadEntry(QVLNewMachOPlugInProc entry,
                                                        std::string* error,
                                                        int32_t* entryResult) {
  if (!entry) {
    if (error) *error = "no entry";
    return nullptr;
  }
  return Start(std::unique_ptr<CQVLPTSimHost>(new CQVLPTSimHost), entry, error, entryResult);
}

std::unique_ptr<CQVLPTSimHost> CQVLPTSimHost::Start(std::unique_ptr<CQVLPTSimHost> host,
                                                    QVLNewMachOPlugInProc entry,
                                                    std::string* error, int32_t* entryResult) {
  IQVLDigiPlugIn* plugIn = nullptr;
  // Moving the unique_ptr does not move the host, so the callback pointer given to the entry stays
  // valid after Start returns.
  const int32_t result = entry(host.get(), &plugIn);
  if (entryResult) *entryResult = result;
  // A zero result without a plug-in counts as a failure too; entryResult then holds 0 although the
  // returned host is null.
  if (result != 0 || !plugIn) {
    if (error) *error = "NewMachOPlugIn failed with " + std::to_string(result);
    return nullptr;  // the destructor closes the bundle
  }
  host->plugIn_ = plugIn;
  return host;
}

CQVLPTSimHost::~CQVLPTSimHost() {
  pending_.clear();
  // plugIn_ is null when the entry failed, and then only the bundle is left to close. Otherwise
  // the bundle has to go last, since the code behind DestroyInstance and Unload lives in it.
  if (plugIn_) {
    for (auto& instance : instances_) plugIn_->DestroyInstance(instance->Raw());
    instances_.clear();
    plugIn_->Unload();
    plugIn_ = nullptr;
  }
  if (library_) dlclose(library_);
}

SQVLPTSimGroup CQVLPTSimHost::Group() {
  QVLDigiGroupInfo info{};
  plugIn_->GetGroupInfo(&info);
  SQVLPTSimGroup group;
  group.manufacturerName = info.manufacturerName;
  group.manufacturerID = info.manufacturerID;
  group.plugInName = info.plugInName;
  group.version = info.version;
  group.gestalts.assign(info.gestalts, info.gestalts + info.numGestalts);
  return group;
}

std::vector<SQVLPTSimType> CQVLPTSimHost::Types() {
  QVLDigiGroupInfo group{};
  plugIn_->GetGroupInfo(&group);
  std::vector<SQVLPTSimType> types;
  for (int32_t i = 0; i < group.numTypes; ++i) {
    QVLDigiTypeInfo info{};
    // A type whose info call fails is left out, so later positions shift: if index 1 of 3 fails,
    // element 1 of the result describes type 2. CreateInstance takes the plug-in's index, not the
    // position in this list.
    if (plugIn_->GetTypeInfo(i, &info) != 0) continue;
    SQVLPTSimType type;
    type.typeID = info.typeID;
    type.productID = info.productID;
    type.category = info.category;
    type.sampleRateSupport = info.sampleRateSupport;
    type.gestalts.assign(info.gestalts, info.gestalts + info.numGestalts);
    type.plugInType = info.plugInType;
    type.inputStem = info.inputStem;
    type.outputStem = info.outputStem;
    type.stemReserved = info.stemReserved;
    type.numInputs = info.numInputs;
    type.numOutputs = info.numOutputs;
    type.hasCreator = info.hasCreator != 0;
    type.name = info.name;
    types.push_back(type);
  }
  return types;
}

bool CQVLPTSimHost::IsViewRegistered(const std::string& name) {
  return plugIn_->IsViewRegistered(name.c_str()) != 0;
}

CQVLPTSimInstance* CQVLPTSimHost::CreateInstance(int32_t typeIndex, int32_t sampleRate,
                                                 int32_t* status) {
  IQVLDigiInstance* raw = nullptr;
  const int32_t result = plugIn_->CreateInstance(typeIndex, sampleRate, &raw);
  if (status) *status = result;
  if (result != 0 || !raw) return nullptr;
  // The vector holds unique_ptrs, so the pointer returned to the caller stays valid when later
  // instances make the vector grow.
  instances_.push_back(std::make_unique<CQVLPTSimInstance>(*this, raw, typeIndex));
  return instances_.back().get();
}

void CQVLPTSimHost::DestroyInstance(CQVLPTSimInstance* instance) {
  auto it = std::find_if(instances_.begin(), instances_.end(),
                         [&](const auto& p) { return p.get() == instance; });
  // A pointer that is not in the list, null included, is ignored.
  if (it == instances_.end()) return;
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [&](const SPending& p) { return p.instance == instance; }),
                 pending_.end());
  plugIn_->DestroyInstance(instance->Raw());
  instances_.erase(it);
}

void CQVLPTSimHost::SetMIDIAcceptedLevel(int32_t level) { plugIn_->SetMIDIAcceptedLevel(level); }
void CQVLPTSimHost::SetMIDIFreeClientFails(bool fails) {
  plugIn_->SetMIDIFreeClientFails(fails ? 1 : 0);
}
void CQVLPTSimHost::SetHostTempo(double tempo) { plugIn_->SetHostTempo(tempo); }
void CQVLPTSimHost::SetAddView2Throws(bool throws) {
  plugIn_->SetFault(kQVLDigiFaultAddView2Throws, throws ? 1 : 0);
}
void CQVLPTSimHost::GetResourceFileCalls(int32_t* use, int32_t* restore) {
  plugIn_->GetResourceFileCalls(use, restore);
}

// Applies to later writes only; notifications already queued stay until the next Pump.
void CQVLPTSimHost::SetDelivery(EQVLPTSimDelivery delivery, EQVLPTSimEcho echo) {
  delivery_ = delivery;
  echo_ = echo;
}

void CQVLPTSimHost::SetDeliveryHook(std::function<void(CQVLPTSimInstance&, int32_t, int32_t)> hook) {
  hook_ = std::move(hook);
}

void CQVLPTSimHost::Pump() {
  // A hook or a delivery may call Pump again. The nested call returns at once, and the outer loop
  // picks up whatever was queued meanwhile.
  if (pumping_) return;
  pumping_ = true;
  // The host delivers each control once, with the value it holds, in the order the controls were
  // first written; deliveries may cause new writes, which the same pump delivers.
  while (!pending_.empty()) {
    std::vector<SPending> batch;
    // Taking the queue away first lets deliveries append to pending_ without disturbing the list
    // being walked. The loop ends after a round that queues nothing new.
    batch.swap(pending_);
    std::vector<SPending> merged;
    for (const SPending& p : batch) {
      // Overwriting the value in place keeps the first-written order: writes of control 3 = 10,
      // control 4 = 7, control 3 = 12 are delivered as 3 = 12, then 4 = 7.
      auto same = std::find_if(merged.begin(), merged.end(), [&](const SPending& m) {
        return m.instance == p.instance && m.index == p.index;
      });
      if (same == merged.end())
        merged.push_back(p);
      else
        same->value = p.value;
    }
    for (const SPending& p : merged) Deliver(p.instance, p.index, p.value);
  }
  pumping_ = false;
}

CQVLPTSimInstance* CQVLPTSimHost::Find(IQVLDigiInstance* raw) {
  for (auto& instance : instances_)
    if (instance->Raw() == raw) return instance.get();
  return nullptr;
}

void CQVLPTSimHost::Deliver(CQVLPTSimInstance* instance, int32_t index, int32_t value) {
  if (hook_) hook_(*instance, index, value);
  instance->Raw()->SetControlValueFromHost(index, value);
}

void CQVLPTSimHost::ControlWritten(IQVLDigiInstance* raw, int32_t index, int32_t previous,
                                   int32_t value) {
  CQVLPTSimInstance* instance = Find(raw);
  if (!instance) return;  // a write while the instance is being created
  // Noted ahead of the echo filter, so a write that repeats the held value still reaches the
  // instance's record.
  instance->NoteWrite(index, value);
  // Changed-only: the host does not notify a value it already held.
  if (echo_ == EQVLPTSimEcho::kChangedOnly && previous == value) return;
  // Immediate delivery runs inside the plug-in's own write call, so the notification arrives
  // before that write returns, and a write made in response nests another delivery.
  if (delivery_ == EQVLPTSimDelivery::kImmediate)
    Deliver(instance, index, value);
  else
    pending_.push_back(SPending{instance, index, value});
}

// As with writes, a touch made before the wrapper is in the list finds no instance and is dropped.
void CQVLPTSimHost::ControlTouched(IQVLDigiInstance* raw, int32_t index, int32_t touching) {
  if (CQVLPTSimInstance* instance = Find(raw)) instance->NoteTouch(index, touching != 0);
}
