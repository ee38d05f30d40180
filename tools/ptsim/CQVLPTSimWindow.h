// The host simulator's plug-in window: an offscreen Carbon window of a given content size that
// shows one instance's editor. Opening hands the window's port to the instance, closing takes
// it away; the window repaints through the library (DrawContents), passes mouse events to
// whatever the plug-in shows in it, runs the library idle at a period and the run loop (common
// modes) on the simulated clock, and gives back its pixels.
// Threads: user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/carbon/Carbon.h"

class CQVLPTSimInstance;

class CQVLPTSimWindow {
 public:
  // A window whose content area is width x height; nothing is open yet.
  CQVLPTSimWindow(CQVLPTSimInstance& instance, short width, short height);
  // Closes (SetViewPort(null)) when open.
  ~CQVLPTSimWindow();
  CQVLPTSimWindow(const CQVLPTSimWindow&) = delete;
  CQVLPTSimWindow& operator=(const CQVLPTSimWindow&) = delete;

  // The host's window-open sequence: GetViewRect, CreatePlugInView (once per window), then
  // SetViewPort(port). Returns the SetViewPort result.
  int32_t Open();
  int32_t Close();
  bool IsOpen() const { return open_; }
  // The instance was destroyed with the window open: nothing is handed to it any more.
  void InstanceDestroyed() { open_ = false; }

  // Repaints the whole content area or a part of it (content coordinates).
  int32_t Paint();
  int32_t Paint(const Rect& rect);

  // Mouse in content coordinates: to the handler the plug-in installed, and (while open) each
  // down also as the library's MouseCommand and DoSetCursor. False when nothing took the event.
  bool MouseDown(short x, short y);
  bool MouseMoved(short x, short y);
  bool MouseUp(short x, short y);
  // A press at (x0, y0), moves in `steps` steps to (x1, y1), a release there; an idle pass
  // between the steps as the host gives one.
  bool Drag(short x0, short y0, short x1, short y1, int steps = 8);
  int32_t LastSetCursorResult() const { return lastSetCursor_; }

  // Runs `milliseconds` of simulated time: the run loop in its common modes in steps of
  // `idlePeriodMs`, each followed by one DoTokenIdle. Needs the manual clock
  // (QVLRunLoopUseManualClock).
  void RunIdle(int milliseconds, int idlePeriodMs = 50);

  // Read-back.
  uint32_t Pixel(int x, int y) const { return QVLGetWindowPixel(window_, x, y); }
  cairo_surface_t* Surface() const { return QVLGetWindowSurface(window_); }
  bool SavePNG(const std::string& path) const;

  WindowRef Window() const { return window_; }
  CGrafPtr Port() const { return GetWindowPort(window_); }
  // The rectangle GetViewRect gave and the library view CreatePlugInView made (or null).
  const Rect& ViewRect() const { return viewRect_; }
  void* PlugInView() const { return view_; }

 private:
  CQVLPTSimInstance& instance_;
  WindowRef window_ = nullptr;
  Rect viewRect_{0, 0, 0, 0};
  void* view_ = nullptr;
  bool viewMade_ = false;
  bool open_ = false;
  int32_t lastSetCursor_ = 0;
};
