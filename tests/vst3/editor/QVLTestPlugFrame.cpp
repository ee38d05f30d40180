/*
 * Answers interface queries for the test hosts and runs timers on a clock that moves only when a
 * test calls advance(). A timer's first due time is taken from that clock, and advance() steps the
 * clock from one due time to the next. A handler that registers a timer while it runs therefore
 * counts from the moment of its own firing.
 */
#include "tests/vst3/editor/QVLTestPlugFrame.h"

namespace QVLTest {

using namespace Steinberg;

tresult QueryFrameInterface(IPlugFrame* frame, Linux::IRunLoop* runLoop, bool offersRunLoop,
                            const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // A host that is both frame and run loop has two FUnknown bases; FUnknown is answered with the
  // frame's, so the object keeps one identity.
  if (QVLSameIID(iid, FUnknown::iid) || QVLSameIID(iid, IPlugFrame::iid)) {
    frame->addRef();
    *obj = frame;
    return kResultOk;
  }
  if (offersRunLoop && QVLSameIID(iid, Linux::IRunLoop::iid)) {
    runLoop->addRef();
    *obj = runLoop;
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult TestPlugFrame::queryInterface(const TUID iid, void** obj) {
  return QueryFrameInterface(this, this, offersRunLoop, iid, obj);
}

tresult TestPlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
  if (!view || !newSize) return kInvalidArgument;
  // Recorded before onSize, so the request is kept whatever the view answers.
  resizes.push_back(Resize{view, *newSize});
  return view->onSize(newSize);
}

tresult TestPlugFrame::registerTimer(Linux::ITimerHandler* handler,
                                     Linux::TimerInterval milliseconds) {
  if (!handler || milliseconds == 0) return kInvalidArgument;
  timers.push_back(Timer{handler, milliseconds, now + milliseconds});
  return kResultOk;
}

tresult TestPlugFrame::unregisterTimer(Linux::ITimerHandler* handler) {
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    // Removes the first match only: a handler registered twice needs two calls.
    if (it->handler == handler) {
      timers.erase(it);
      return kResultOk;
    }
  }
  return kResultFalse;
}

void TestPlugFrame::advance(std::uint64_t milliseconds) {
  const std::uint64_t end = now + milliseconds;
  for (;;) {
    // The earliest due timer; a handler may register or unregister timers while it runs.
    Timer* due = nullptr;
    for (Timer& t : timers)
      if (t.next <= end && (!due || t.next < due->next)) due = &t;
    if (!due) break;
    now = due->next;
    // The next due time is set and the handler copied before the call, because onTimer may change
    // the vector and leave due dangling. Advancing by 250 with a period of 100 fires at 100 and
    // 200 and leaves 300 as the next time.
    due->next += due->period;
    Linux::ITimerHandler* handler = due->handler;
    handler->onTimer();
  }
  now = end;
}

}  // namespace QVLTest
