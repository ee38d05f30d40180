// The own host's window side for editor views: an IPlugFrame that records resize requests and
// offers a Linux::IRunLoop whose timers fire only when a test advances its clock.
//
// Threads: the test's thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vst3/iplugview.h"

namespace QVLTest {

// queryInterface of a test host that is both the IPlugFrame and (when offersRunLoop) the
// Linux::IRunLoop: the answer every test host gives, kept in one place.
Steinberg::tresult QueryFrameInterface(Steinberg::IPlugFrame* frame,
                                       Steinberg::Linux::IRunLoop* runLoop, bool offersRunLoop,
                                       const Steinberg::TUID iid, void** obj);

class TestPlugFrame : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop {
 public:
  struct Resize {
    Steinberg::IPlugView* view;
    Steinberg::ViewRect size;
  };

  // withRunLoop false: the frame answers no IRunLoop (the view then falls back to its own timer).
  explicit TestPlugFrame(bool withRunLoop = true) : offersRunLoop(withRunLoop) {}

  Steinberg::tresult queryInterface(const Steinberg::TUID iid, void** obj) override;
  // The test owns the frame; counts are kept only to check that views balance them.
  Steinberg::uint32 addRef() override { return ++references; }
  Steinberg::uint32 release() override { return --references; }

  Steinberg::tresult resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

  Steinberg::tresult registerEventHandler(Steinberg::Linux::IEventHandler*,
                                          Steinberg::Linux::FileDescriptor) override {
    return Steinberg::kNotImplemented;
  }
  Steinberg::tresult unregisterEventHandler(Steinberg::Linux::IEventHandler*) override {
    return Steinberg::kNotImplemented;
  }
  Steinberg::tresult registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                   Steinberg::Linux::TimerInterval milliseconds) override;
  Steinberg::tresult unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

  // Moves the clock on by ms, firing every timer as often as its period passes, in time order.
  void advance(std::uint64_t milliseconds);

  std::vector<Resize> resizes;
  std::size_t timerCount() const { return timers.size(); }
  std::uint64_t now = 0;
  Steinberg::uint32 references = 1;

 private:
  struct Timer {
    Steinberg::Linux::ITimerHandler* handler;
    std::uint64_t period;
    std::uint64_t next;
  };
  bool offersRunLoop;
  std::vector<Timer> timers;
};

}  // namespace QVLTest
