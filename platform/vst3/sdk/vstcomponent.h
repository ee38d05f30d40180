// The component part of a processor: audio bus lists, activation, controller class, state
// defaults.
//
// Threads: main thread; never while processing.
#pragma once

#include <string>
#include <vector>

#include "platform/vst3/ivstaudioprocessor.h"
#include "platform/vst3/ivstcomponent.h"
#include "platform/vst3/sdk/vstcomponentbase.h"

namespace Steinberg {
namespace Vst {

struct AudioBus {
  std::u16string name;
  BusType busType = kMain;
  int32 flags = BusInfo::kDefaultActive;
  bool active = false;
  SpeakerArrangement arrangement = 0;
};

class Component : public ComponentBase, public IComponent {
 public:
  Component();

  QVL_VST3_FORWARD_REFCOUNT(ComponentBase)
  tresult initialize(FUnknown* context) override { return ComponentBase::initialize(context); }
  // Removes all buses, then the base's terminate.
  tresult terminate() override;

  tresult getControllerClassId(TUID classId) override;
  tresult setIoMode(IoMode mode) override;
  int32 getBusCount(MediaType type, BusDirection dir) override;
  tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override;
  tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
  tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
  tresult setActive(TBool state) override;
  tresult setState(IBStream* state) override;
  tresult getState(IBStream* state) override;

  // Adds a bus with channel count = the arrangement's set bits; may throw std::bad_alloc.
  AudioBus* addAudioInput(const TChar* name, SpeakerArrangement arr, BusType type = kMain,
                          int32 flags = BusInfo::kDefaultActive);
  AudioBus* addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType type = kMain,
                           int32 flags = BusInfo::kDefaultActive);
  void removeAudioBusses();
  void setControllerClass(const FUID& cid) { controllerClass = cid; }
  bool isActive() const { return active; }

 protected:
  std::vector<AudioBus>* busList(MediaType type, BusDirection dir);

  std::vector<AudioBus> audioInputs;
  std::vector<AudioBus> audioOutputs;
  FUID controllerClass;
  bool active = false;
};

}  // namespace Vst
}  // namespace Steinberg
