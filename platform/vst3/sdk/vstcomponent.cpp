/*
 * Keeps the audio input and output buses of a component and answers the host's questions about
 * them. The add functions append to one of two lists, and a bus's position there is the index the
 * host uses. Lookups go through busList and BusAt, which turn an unknown media type, direction or
 * index into null. Reference counting, the host context and the peer connection come from
 * ComponentBase.
 */
#include "platform/vst3/sdk/vstcomponent.h"

#include <cstring>

namespace Steinberg {
namespace Vst {

namespace {

// The bus at `index` of a list, or null when there is no such list or no such bus.
AudioBus* BusAt(std::vector<AudioBus>* list, int32 index) {
  if (!list || index < 0 || index >= static_cast<int32>(list->size())) return nullptr;
  return &(*list)[static_cast<std::size_t>(index)];
}

// Appends a bus and returns a pointer into the list. That pointer is good only until the list next
// changes, since another push_back may move the elements and removeAudioBusses destroys them. The
// new bus starts inactive whatever its flags say; activateBus switches it on.
AudioBus* AddBus(std::vector<AudioBus>& list, const TChar* name, SpeakerArrangement arr,
                 BusType type, int32 flags) {
  AudioBus bus;
  // Building a string from null is undefined, so a null name becomes an empty one.
  bus.name = name ? std::u16string(name) : std::u16string();
  bus.busType = type;
  bus.flags = flags;
  bus.arrangement = arr;
  list.push_back(bus);
  return &list.back();
}

}  // namespace

Component::Component() = default;

tresult Component::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (QVLSameIID(iid, IComponent::iid)) {
    addRef();
    *obj = static_cast<IComponent*>(this);
    return kResultOk;
  }
  return ComponentBase::queryInterface(iid, obj);
}

tresult Component::terminate() {
  // The buses go as well as the references, so a component that is initialised again has to add
  // them anew.
  removeAudioBusses();
  return ComponentBase::terminate();
}

tresult Component::getControllerClassId(TUID classId) {
  if (!classId) return kInvalidArgument;
  // Until setControllerClass has supplied a valid ID, classId is left untouched and the answer is
  // kResultFalse.
  if (!controllerClass.isValid()) return kResultFalse;
  std::memcpy(classId, controllerClass.data, sizeof(TUID));
  return kResultOk;
}

tresult Component::setIoMode(IoMode) { return kNotImplemented; }

std::vector<AudioBus>* Component::busList(MediaType type, BusDirection dir) {
  // Only audio has lists here, so getBusCount answers 0 for other media types and the per-bus
  // calls answer kInvalidArgument.
  if (type != kAudio) return nullptr;
  if (dir == kInput) return &audioInputs;
  if (dir == kOutput) return &audioOutputs;
  return nullptr;
}

int32 Component::getBusCount(MediaType type, BusDirection dir) {
  std::vector<AudioBus>* list = busList(type, dir);
  return list ? static_cast<int32>(list->size()) : 0;
}

tresult Component::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
  const AudioBus* found = BusAt(busList(type, dir), index);
  if (!found) return kInvalidArgument;
  const AudioBus& b = *found;
  // Zeroing the structure also terminates the name, as the copy below writes at most 127 units.
  std::memset(&bus, 0, sizeof(BusInfo));
  bus.mediaType = type;
  bus.direction = dir;
  // The channel count is worked out from the arrangement on each call, so it follows a change made
  // by setBusArrangements.
  bus.channelCount = SpeakerArr::getChannelCount(b.arrangement);
  std::size_t n = b.name.size() < 127 ? b.name.size() : 127;
  for (std::size_t i = 0; i < n; ++i) bus.name[i] = b.name[i];
  bus.busType = b.busType;
  bus.flags = static_cast<uint32>(b.flags);
  return kResultOk;
}

tresult Component::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult Component::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
  AudioBus* bus = BusAt(busList(type, dir), index);
  if (!bus) return kInvalidArgument;
  bus->active = state != 0;
  return kResultOk;
}

tresult Component::setActive(TBool state) {
  // Only the component's own flag changes; the active state of each bus is separate.
  active = state != 0;
  return kResultOk;
}

tresult Component::setState(IBStream*) { return kNotImplemented; }
tresult Component::getState(IBStream*) { return kNotImplemented; }

AudioBus* Component::addAudioInput(const TChar* name, SpeakerArrangement arr, BusType type,
                                   int32 flags) {
  return AddBus(audioInputs, name, arr, type, flags);
}

AudioBus* Component::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType type,
                                    int32 flags) {
  return AddBus(audioOutputs, name, arr, type, flags);
}

void Component::removeAudioBusses() {
  audioInputs.clear();
  audioOutputs.clear();
}

}  // namespace Vst
}  // namespace Steinberg
