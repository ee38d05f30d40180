/*
 * Runs the life of an attached editor: attached starts the timer, opens the frame and tells the
 * controller, and removed undoes this in the order timer, close, controller. Ticks come from the
 * host's run loop or from the toolkit timer, and both end in notify, which idles the frame. The
 * rectangle and the frame's size are kept in step from both sides, on attaching and in onSize.
 */
#include "platform/vst3/sdk/vstguieditor.h"

#include <cstring>

#include "platform/vst3/sdk/vsteditcontroller.h"

namespace Steinberg {
namespace Vst {

// The toolkit timer starts out with the same 100 ms as idleRate, so the rate does not depend on
// which timer source gets used.
VSTGUIEditor::VSTGUIEditor(void* controller, ViewRect* size)
    : EditorView(static_cast<EditController*>(controller), size),
      timer(new VSTGUI::CVSTGUITimer(this, 100)) {
  runLoopTimer.owner = this;
}

VSTGUIEditor::~VSTGUIEditor() {
  if (isAttached()) removed();
  // The run loop holds a pointer to a member of this object, so it must be unregistered before the
  // memory goes. stopTimer also uses timer, hence the forget comes after it.
  stopTimer();
  timer->forget();
  timer = nullptr;
}

bool VSTGUIEditor::open(void*) { return true; }

void VSTGUIEditor::close() {}

void VSTGUIEditor::setIdleRate(int32 milliseconds) {
  idleRate = milliseconds > 0 ? milliseconds : 1;
  timer->setFireTime(idleRate);
  // A run loop registration carries its interval from the moment it was made, so a new rate needs
  // a new registration. The toolkit timer has already been told.
  if (runLoopTimer.registered) {
    stopTimer();
    startTimer();
  }
}

tresult VSTGUIEditor::isPlatformTypeSupported(FIDString type) {
  if (type && std::strcmp(type, kPlatformTypeQVLOffscreen) == 0) return kResultOk;
  return kResultFalse;
}

tresult VSTGUIEditor::attached(void* parent, FIDString type) {
  if (!parent) return kInvalidArgument;
  if (isAttached() || isPlatformTypeSupported(type) != kResultOk) return kResultFalse;
  try {
    // The host's run loop is reached through plugFrame, so that must be set before attaching;
    // otherwise the toolkit timer is used.
    startTimer();
    systemWindow = parent;
    open(parent);
    if (frame) {
      const VSTGUI::CRect& size = frame->getViewSize();
      // The origin stays and only the far edges move: left 10 with a frame 300 wide gives right
      // 310. Fractions are cut off.
      rect.right = rect.left + static_cast<int32>(size.getWidth());
      rect.bottom = rect.top + static_cast<int32>(size.getHeight());
      if (plugFrame) plugFrame->resizeView(this, &rect);
    }
    attachedToParent();
    return kResultOk;
  } catch (...) {
    // Not shown: back to the detached state, the controller never heard of the view.
    stopTimer();
    try {
      close();
    } catch (...) {
    }
    systemWindow = nullptr;
    return kInternalError;
  }
}

tresult VSTGUIEditor::removed() {
  if (!isAttached()) return kResultOk;
  stopTimer();
  // An exception from close is swallowed so that the detaching still completes and the controller
  // is told.
  try {
    close();
  } catch (...) {
  }
  systemWindow = nullptr;
  removedFromParent();
  return kResultOk;
}

tresult VSTGUIEditor::onSize(ViewRect* newSize) {
  if (!newSize) return kInvalidArgument;
  rect = *newSize;
  try {
    if (frame) {
      VSTGUI::CRect size = frame->getViewSize();
      // The frame keeps its own origin and takes only the extent. Widening to double before
      // subtracting avoids int32 overflow with extreme coordinates.
      size.right = size.left + (static_cast<double>(rect.right) - rect.left);
      size.bottom = size.top + (static_cast<double>(rect.bottom) - rect.top);
      frame->setViewSize(size);
    }
    return kResultOk;
  } catch (...) {
    return kInternalError;
  }
}

VSTGUI::int32 VSTGUIEditor::getKnobMode() const {
  if (ownKnobMode >= 0) return ownKnobMode;
  return controller ? controller->getKnobMode() : kCircularMode;
}

VSTGUI::CMessageResult VSTGUIEditor::notify(VSTGUI::CBaseObject*, const char* message) {
  // Compares the pointer, not the text, so a sender has to pass the kMsgTimer constant itself.
  if (message == VSTGUI::CVSTGUITimer::kMsgTimer) {
    if (frame) doIdleStuff();
    return VSTGUI::kMessageNotified;
  }
  return VSTGUI::kMessageUnknown;
}

void VSTGUIEditor::startTimer() {
  stopTimer();
  Linux::IRunLoop* loop = nullptr;
  if (plugFrame &&
      plugFrame->queryInterface(Linux::IRunLoop::iid.toTUID(), reinterpret_cast<void**>(&loop)) ==
          kResultOk &&
      loop) {
    // On success the reference from queryInterface is kept in runLoop until stopTimer; on refusal
    // it is released and the toolkit timer takes over.
    if (loop->registerTimer(&runLoopTimer, static_cast<Linux::TimerInterval>(idleRate)) ==
        kResultOk) {
      runLoop = loop;
      runLoopTimer.registered = true;
      return;
    }
    loop->release();
  }
  timer->start();
}

void VSTGUIEditor::stopTimer() {
  if (runLoopTimer.registered) {
    // The flag and the pointer are cleared before calling out, so a tick delivered during
    // unregisterTimer is ignored and a nested stopTimer does not unregister twice.
    runLoopTimer.registered = false;
    Linux::IRunLoop* loop = runLoop;
    runLoop = nullptr;
    loop->unregisterTimer(&runLoopTimer);
    loop->release();
  }
  timer->stop();
}

tresult VSTGUIEditor::RunLoopTimer::queryInterface(const TUID iid, void** obj) {
  // Hands out the pointer without counting, because the handler lives exactly as long as the
  // editor that contains it.
  if (!obj) return kInvalidArgument;
  if (QVLSameIID(iid, FUnknown::iid) || QVLSameIID(iid, Linux::ITimerHandler::iid)) {
    *obj = static_cast<Linux::ITimerHandler*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

void VSTGUIEditor::RunLoopTimer::onTimer() {
  // A host may still deliver a firing it had queued before the timer was unregistered.
  if (!registered || !owner) return;
  // Exceptions stop here instead of unwinding into the host's run loop.
  try {
    owner->notify(owner->timer, VSTGUI::CVSTGUITimer::kMsgTimer);
  } catch (...) {
    // The next firing tries again.
  }
}

}  // namespace Vst
}  // namespace Steinberg
