// The Linux run loop of a VST3 host: a view registers file descriptors to watch and timers, and
// the host calls them back on its user-interface thread.
//
// Threads: the host's user-interface thread.
#pragma once

#include "platform/vst3/funknown.h"

namespace Steinberg {
namespace Linux {

using FileDescriptor = int;
using TimerInterval = uint64;
static_assert(sizeof(FileDescriptor) == 4, "FileDescriptor is a C int");
static_assert(sizeof(TimerInterval) == 8, "TimerInterval is 64 bits");

// Slots after FUnknown's: onFDIsSet.
class IEventHandler : public FUnknown {
 public:
  QVL_VST3_IID(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983)
  virtual void onFDIsSet(FileDescriptor fd) = 0;
};

// Slots after FUnknown's: onTimer.
class ITimerHandler : public FUnknown {
 public:
  QVL_VST3_IID(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9)
  virtual void onTimer() = 0;
};

// Slots after FUnknown's: registerEventHandler, unregisterEventHandler, registerTimer,
// unregisterTimer. A host offers it through its IPlugFrame (some also through the host context).
class IRunLoop : public FUnknown {
 public:
  QVL_VST3_IID(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389)
  virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
  virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
};

}  // namespace Linux
}  // namespace Steinberg
