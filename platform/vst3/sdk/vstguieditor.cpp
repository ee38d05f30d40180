#include "platform/vst3/sdk/vstguieditor.h"

#include <cstdint>
#include <cstring>

#include "platform/vst3/sdk/vsteditcontroller.h"
#include "platform/vstgui/QVLX11Window.h"

namespace Steinberg {
namespace Vst {

VSTGUIEditor::VSTGUIEditor(void* controller, ViewRect* size)
    : EditorView(static_cast<EditController*>(controller), size),
      timer(new VSTGUI::CVSTGUITimer(this, 100)) {
  runLoopTimer.owner = this;
  runLoopEvents.owner = this;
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
  if (type && (std::strcmp(type, kPlatformTypeQVLOffscreen) == 0 ||
               std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0))
    return kResultOk;
  return kResultFalse;
}

tresult VSTGUIEditor::attached(void* parent, FIDString type) {
  if (!parent) return kInvalidArgument;
  if (isAttached() || isPlatformTypeSupported(type) != kResultOk) return kResultFalse;
  if (std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0) return attachX11(parent);
  try {
    startTimer();
    systemWindow = parent;
    open(parent);
    if (frame) {
      const VSTGUI::CRect& size = frame->getViewSize();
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

tresult VSTGUIEditor::attachX11(void* parent) {
  // The editor lives only on the host's user-interface thread, so a host without a run loop
  // gets no editor rather than a frozen one.
  Linux::IRunLoop* loop = findRunLoop(true);
  if (!loop) return kResultFalse;
  const auto parentWindow = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(parent));
  VSTGUI::QVLX11Window* window = VSTGUI::QVLX11Window::create(parentWindow);
  if (!window) {
    loop->release();
    return kResultFalse;
  }
  x11Window = window;
  tresult result = kResultFalse;
  try {
    startTimer();
    if (runLoopTimer.registered) {
      systemWindow = parent;
      open(parent);
      if (frame && window->show(frame) &&
          loop->registerEventHandler(&runLoopEvents, window->getFileDescriptor()) == kResultOk) {
        eventLoop = loop;
        loop = nullptr;
        runLoopEvents.registered = true;
        const VSTGUI::CRect& size = frame->getViewSize();
        rect.right = rect.left + static_cast<int32>(size.getWidth());
        rect.bottom = rect.top + static_cast<int32>(size.getHeight());
        if (plugFrame) plugFrame->resizeView(this, &rect);
        attachedToParent();
        return kResultOk;
      }
    }
  } catch (...) {
    result = kInternalError;
  }
  // Not shown: back to the detached state, the controller never heard of the view.
  stopTimer();
  closeX11();
  try {
    if (systemWindow) close();
  } catch (...) {
  }
  systemWindow = nullptr;
  if (loop) loop->release();
  return result;
}

void VSTGUIEditor::closeX11() {
  if (runLoopEvents.registered) {
    runLoopEvents.registered = false;
    Linux::IRunLoop* loop = eventLoop;
    eventLoop = nullptr;
    loop->unregisterEventHandler(&runLoopEvents);
    loop->release();
  }
  VSTGUI::QVLX11Window* window = x11Window;
  x11Window = nullptr;
  delete window;
}

void VSTGUIEditor::afterX11(bool connectionOk) {
  // The X server went away: the editor goes quietly, the host's later removed finds it gone.
  if (!connectionOk && isAttached()) removed();
}

Linux::IRunLoop* VSTGUIEditor::findRunLoop(bool withHostContext) const {
  Linux::IRunLoop* loop = nullptr;
  if (plugFrame &&
      plugFrame->queryInterface(Linux::IRunLoop::iid.toTUID(), reinterpret_cast<void**>(&loop)) ==
          kResultOk &&
      loop)
    return loop;
  loop = nullptr;
  FUnknown* context = withHostContext && controller ? controller->getHostContext() : nullptr;
  if (context &&
      context->queryInterface(Linux::IRunLoop::iid.toTUID(), reinterpret_cast<void**>(&loop)) ==
          kResultOk &&
      loop)
    return loop;
  return nullptr;
}

tresult VSTGUIEditor::removed() {
  if (!isAttached()) return kResultOk;
  stopTimer();
  closeX11();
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
      size.right = size.left + (static_cast<double>(rect.right) - rect.left);
      size.bottom = size.top + (static_cast<double>(rect.bottom) - rect.top);
      frame->setViewSize(size);
    }
    // The window follows at once; a lost connection is left to the next event or tick, so that
    // a resize inside attached never detaches the view half-way.
    if (x11Window) x11Window->update();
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
  if (Linux::IRunLoop* loop = findRunLoop(true)) {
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
  try {
    owner->notify(owner->timer, VSTGUI::CVSTGUITimer::kMsgTimer);
    // What the idle changed reaches the X11 window in the same tick (with any queued events).
    if (owner->x11Window) owner->afterX11(owner->x11Window->processEvents());
  } catch (...) {
    // The next firing tries again.
  }
}

tresult VSTGUIEditor::RunLoopEvents::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (QVLSameIID(iid, FUnknown::iid) || QVLSameIID(iid, Linux::IEventHandler::iid)) {
    *obj = static_cast<Linux::IEventHandler*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

void VSTGUIEditor::RunLoopEvents::onFDIsSet(Linux::FileDescriptor) {
  // A host may still deliver a call it had queued before the watch ended.
  if (!registered || !owner || !owner->x11Window) return;
  try {
    owner->afterX11(owner->x11Window->processEvents());
  } catch (...) {
    // The next call tries again.
  }
}

}  // namespace Vst
}  // namespace Steinberg
