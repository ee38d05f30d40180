// The editor view interfaces, the host's frame, and the Linux run loop through which a view gets
// timers and file-descriptor callbacks.
//
// Threads: main thread.
#pragma once

#include "platform/vst3/funknown.h"

namespace Steinberg {

// The right and bottom edges lie outside the area, so a size is a plain difference: left 10 and
// right 810 give a width of 800.
struct ViewRect {
  int32 left = 0;
  int32 top = 0;
  int32 right = 0;
  int32 bottom = 0;
  int32 getWidth() const { return right - left; }
  int32 getHeight() const { return bottom - top; }
};
static_assert(sizeof(ViewRect) == 16, "ViewRect layout");

// The host passes the type as its own string, so compare the text and not the pointer.
constexpr char8 kPlatformTypeX11EmbedWindowID[] = "X11EmbedWindowID";
constexpr char8 kPlatformTypeNSView[] = "NSView";
constexpr char8 kPlatformTypeHWND[] = "HWND";
constexpr char8 kPlatformTypeHIView[] = "HIView";

class IPlugFrame;

class IPlugView : public FUnknown {
 public:
  QVL_VST3_IID(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29)
  virtual tresult isPlatformTypeSupported(FIDString type) = 0;
  // For the X11 type, parent carries the window ID itself in the pointer's bits and must not be
  // dereferenced.
  virtual tresult attached(void* parent, FIDString type) = 0;
  virtual tresult removed() = 0;
  virtual tresult onWheel(float distance) = 0;
  virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult getSize(ViewRect* size) = 0;
  virtual tresult onSize(ViewRect* newSize) = 0;
  virtual tresult onFocus(TBool state) = 0;
  virtual tresult setFrame(IPlugFrame* frame) = 0;
  virtual tresult canResize() = 0;
  // The rectangle goes both ways: the view changes it in place to the nearest size it accepts.
  virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
};

// Lets the view ask for a new size; the host resizes its window and then calls onSize on the view.
class IPlugFrame : public FUnknown {
 public:
  QVL_VST3_IID(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3)
  virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

namespace Linux {

using FileDescriptor = int;
using TimerInterval = uint64;

// The descriptor is passed in, so one handler registered for several can tell which is ready.
class IEventHandler : public FUnknown {
 public:
  QVL_VST3_IID(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983)
  virtual void onFDIsSet(FileDescriptor fd) = 0;
};

class ITimerHandler : public FUnknown {
 public:
  QVL_VST3_IID(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9)
  virtual void onTimer() = 0;
};

// A view gets this by queryInterface on its frame. Handlers are unregistered by the same pointer
// they were registered with, before they are destroyed, or the loop would call a dead object.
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
