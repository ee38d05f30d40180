// The editor view of the toolkit: an EditorView that is also the frame's editor interface and a
// toolkit object, and drives a timer at the idle rate while it is attached to a host window.
// The derived editor builds its frame in open and tears it down in close.
//
// Window systems: an X11 window of the host (kPlatformTypeX11EmbedWindowID: the parent is the
// window's id) gets a child window through the toolkit's X11 back end, on a connection of the
// view's own; the own host's offscreen window (kPlatformTypeQVLOffscreen) draws nothing. Every
// other type is refused.
//
// Timer: through the host's Linux::IRunLoop (the frame's, else the host context's) when there is
// one, otherwise (offscreen only) a toolkit timer on the thread's run loop. Each firing calls
// notify(timer, CVSTGUITimer::kMsgTimer). In an X11 window the run loop also watches the X
// connection, so all drawing and input happen on the host's user-interface thread; without a run
// loop attached answers kResultFalse rather than showing a frozen editor.
//
// Threads: main thread.
#pragma once

#include "platform/vst3/sdk/pluginview.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CVSTGUITimer.h"

namespace VSTGUI {
class QVLX11Window;
}

namespace Steinberg {

// The own host's window type: the parent is any non-null token and the frame draws offscreen.
constexpr char8 kPlatformTypeQVLOffscreen[] = "QVLOffscreen";

namespace Vst {

class VSTGUIEditor : public EditorView,
                     public VSTGUI::VSTGUIEditorInterface,
                     public VSTGUI::CBaseObject {
 public:
  // controller: the EditController* the view belongs to (given as void*), or null.
  explicit VSTGUIEditor(void* controller, ViewRect* size = nullptr);
  // Still attached: removed() runs first (timer stopped, the controller told). Only the base's
  // close runs from here, so a derived editor with a frame of its own runs removed() in its own
  // destructor.
  ~VSTGUIEditor() override;

  // The editor's own frame in the host window; nothing in the base.
  virtual bool open(void* parent);
  virtual void close();

  // The timer period in ms (at least 1); applies at once when the timer runs.
  void setIdleRate(int32 milliseconds);
  int32 getIdleRate() const { return idleRate; }
  bool isTimerRunning() const { return runLoopTimer.registered || timer->isRunning(); }

  // IPlugView.
  tresult isPlatformTypeSupported(FIDString type) override;
  // Null parent: kInvalidArgument; an unsupported type or already attached: kResultFalse; in
  // X11 also no run loop, no display, or a parent window that does not exist. Otherwise: timer
  // started, open(parent), (X11: the child window shown and the connection watched) the view
  // takes the frame's size and asks the host's frame to resize to it, then the controller's
  // editorAttached.
  tresult attached(void* parent, FIDString type) override;
  // Timer stopped (X11: the connection unwatched, the windows destroyed and the connection
  // closed), close(), then the controller's editorRemoved; kResultOk without effect when not
  // attached. A lost X server does the same by itself: the audio side never notices.
  tresult removed() override;
  tresult onWheel(float) override { return kResultFalse; }
  tresult onKeyDown(char16, int16, int16) override { return kResultFalse; }
  tresult onKeyUp(char16, int16, int16) override { return kResultFalse; }
  // The new rectangle, and the frame takes its size.
  tresult onSize(ViewRect* newSize) override;
  tresult onFocus(TBool) override { return kResultOk; }

  // A mode of the editor's own, in place of the host's (IEditController2::setKnobMode).
  void setKnobMode(int mode) { ownKnobMode = mode; }

  // VSTGUIEditorInterface. Begin and end of an edit reach the host through the editor's own
  // control listener once per gesture; the frame's calls here are not passed on again.
  VSTGUI::int32 getKnobMode() const override;
  bool beginEdit(VSTGUI::int32) override { return false; }
  bool endEdit(VSTGUI::int32) override { return false; }
  VSTGUI::CFrame* getFrame() const override { return frame; }

  // CBaseObject: the timer's message idles the frame's editor interface in the base.
  VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, const char* message) override;

  // The toolkit timer, the sender of every timer notification.
  VSTGUI::CVSTGUITimer* getTimer() const { return timer; }
  // The X11 back end while attached to an X11 window, else null.
  VSTGUI::QVLX11Window* getX11Window() const { return x11Window; }

  using CPluginView::isAttached;

 protected:
  VSTGUI::CFrame* frame = nullptr;

 private:
  // The run loop's handler: owned by the editor, counts nothing.
  struct RunLoopTimer : public Linux::ITimerHandler {
    tresult queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    void onTimer() override;
    VSTGUIEditor* owner = nullptr;
    bool registered = false;
  };

  // The run loop's watch on the X connection: owned by the editor, counts nothing.
  struct RunLoopEvents : public Linux::IEventHandler {
    tresult queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    void onFDIsSet(Linux::FileDescriptor fd) override;
    VSTGUIEditor* owner = nullptr;
    bool registered = false;
  };

  // The host's run loop (counted reference) from the frame or the host context, or null.
  Linux::IRunLoop* findRunLoop(bool withHostContext) const;
  tresult attachX11(void* parent);
  void startTimer();
  void stopTimer();
  void closeX11();
  // After the X11 back end's events or a timer tick: a lost connection detaches the editor.
  void afterX11(bool connectionOk);

  VSTGUI::CVSTGUITimer* timer;
  RunLoopTimer runLoopTimer;
  RunLoopEvents runLoopEvents;
  Linux::IRunLoop* runLoop = nullptr;  // counted while the timer is registered with it
  Linux::IRunLoop* eventLoop = nullptr;  // counted while the connection is watched
  VSTGUI::QVLX11Window* x11Window = nullptr;
  int32 idleRate = 100;
  int ownKnobMode = -1;  // none
};

}  // namespace Vst
}  // namespace Steinberg
