// The own X11 test host: an Xvfb of its own on a free display, and a host window on it that
// offers a view IPlugFrame and Linux::IRunLoop through a poll loop, as a Linux VST3 host does.
// Every wait is bounded in time.
//
// Threads: the test's thread only.
#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vst3/iplugview.h"

namespace QVLTest {

// An X server of the test's own: Xvfb on the first free display (-displayfd), killed when done.
class Xvfb {
 public:
  Xvfb(int width = 800, int height = 600);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  bool Ok() const { return !display.empty(); }
  const std::string& Display() const { return display; }
  const std::string& Error() const { return error; }
  // Ends the server at once (the clients' connections break).
  void Kill();

 private:
  pid_t pid = -1;
  std::string display;
  std::string error;
};

// A top-level window on the display and the host's side of an editor view in it.
class X11Host final : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop {
 public:
  // withRunLoop false: the frame answers no IRunLoop.
  X11Host(const std::string& display, int x, int y, int width, int height,
          bool withRunLoop = true);
  ~X11Host();
  X11Host(const X11Host&) = delete;
  X11Host& operator=(const X11Host&) = delete;
  bool Ok() const { return window != 0; }

  Steinberg::tresult queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 addRef() override { return ++references; }
  Steinberg::uint32 release() override { return --references; }
  Steinberg::tresult resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
  Steinberg::tresult registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                          Steinberg::Linux::FileDescriptor fd) override;
  Steinberg::tresult unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
  Steinberg::tresult registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                   Steinberg::Linux::TimerInterval milliseconds) override;
  Steinberg::tresult unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

  // The window id as a view's parent.
  void* Parent() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }
  xcb_window_t Window() const { return window; }
  xcb_connection_t* Connection() const { return connection; }
  int X() const { return x; }
  int Y() const { return y; }

  // Runs the loop (file descriptors and timers) for ms milliseconds.
  void Run(int ms);
  // Runs the loop until done() answers true or ms pass; answers done().
  bool RunUntil(const std::function<bool()>& done, int ms);
  // Runs a program with DISPLAY set to this host's display while the loop runs; false when it
  // fails or does not end within ms (it is killed then).
  bool RunProgram(const std::vector<std::string>& argv, int ms);
  // xdotool with the given arguments (pointer and keyboard through the server's test extension).
  bool XDoTool(const std::vector<std::string>& args, int ms = 5000);

  // The window's pixels as 0xRRGGBB, row by row; empty when it cannot be read.
  std::vector<std::uint32_t> Pixels(xcb_window_t w, int width, int height);
  // The children of a window (bottom to top), and whether a window is mapped and its geometry on
  // the root window.
  std::vector<xcb_window_t> Children(xcb_window_t w);
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool mapped = false;
    bool overrideRedirect = false;
  };
  bool Query(xcb_window_t w, Geometry* g);
  // The mapped override-redirect top-level windows (popups), bottom to top.
  std::vector<xcb_window_t> Popups();

  std::size_t HandlerCount() const { return handlers.size(); }
  std::size_t TimerCount() const { return timers.size(); }
  std::vector<Steinberg::ViewRect> resizes;
  Steinberg::uint32 references = 1;

 private:
  struct Handler {
    Steinberg::Linux::IEventHandler* handler;
    int fd;
  };
  struct Timer {
    Steinberg::Linux::ITimerHandler* handler;
    std::uint64_t period;
    std::uint64_t next;
  };
  void Step(int maxWaitMs);

  std::string display;
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  xcb_window_t window = 0;
  int x, y;
  bool offersRunLoop;
  std::vector<Handler> handlers;
  std::vector<Timer> timers;
};

// Milliseconds on a monotonic clock.
std::uint64_t NowMs();

}  // namespace QVLTest
