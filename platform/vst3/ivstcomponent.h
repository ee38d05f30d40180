// The processor's component interface with buses and routing.
//
// Threads: main thread.
#pragma once

#include <cstddef>

#include "platform/vst3/ibstream.h"
#include "platform/vst3/ipluginbase.h"
#include "platform/vst3/ivstmessage.h"

namespace Steinberg {
namespace Vst {

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;

enum MediaTypes { kAudio = 0, kEvent, kNumMediaTypes };
enum BusDirections { kInput = 0, kOutput };
enum BusTypes { kMain = 0, kAux };
enum IoModes { kSimple = 0, kAdvanced, kOfflineProcessing };

// Three integers put name at 12, and its 128 two-byte characters end at 268, where busType starts.
struct BusInfo {
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
  // The nested enum adds no storage; its values are bits for flags.
  enum BusFlags { kDefaultActive = 1 << 0 };
};
static_assert(sizeof(BusInfo) == 276, "BusInfo layout");
static_assert(offsetof(BusInfo, name) == 12, "BusInfo layout");
static_assert(offsetof(BusInfo, busType) == 268, "BusInfo layout");
static_assert(offsetof(BusInfo, flags) == 272, "BusInfo layout");

struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};
static_assert(sizeof(RoutingInfo) == 12, "RoutingInfo layout");

// Slots continue after the base: queryInterface to release are 0 to 2, initialize and terminate 3
// and 4, getControllerClassId 5.
class IComponent : public IPluginBase {
 public:
  QVL_VST3_IID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802)
  virtual tresult getControllerClassId(TUID classId) = 0;
  virtual tresult setIoMode(IoMode mode) = 0;
  // Each pair of media type and direction has its own index range from 0, so input bus 0 and
  // output bus 0 are different buses.
  virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
  // The caller fills inInfo and the component answers in outInfo.
  virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  virtual tresult setActive(TBool state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  // The bytes written here return later through setState, and also reach the controller's
  // setComponentState, so all three must agree on the format.
  virtual tresult getState(IBStream* state) = 0;
};

}  // namespace Vst
}  // namespace Steinberg
