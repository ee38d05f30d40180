/*
 * Plays the host's part around a plug-in editor: it owns a window, lends its port to the instance
 * between Open and Close, and feeds it mouse, paint and idle calls. The open flag decides whether
 * mouse calls and Drag's idle passes reach the instance, while the window itself gets mouse events
 * either way. Open must come before the instance can draw into this window.
 */
#include "tools/ptsim/CQVLPTSimWindow.h"

#include <cairo.h>

#include "platform/corefoundation/CFRunLoop.h"
#include "tools/ptsim/CQVLPTSimInstance.h"

CQVLPTSimWindow::CQVLPTSimWindow(CQVLPTSimInstance& instance, short width, short height)
    : instance_(instance) {
  // Rect runs top, left, bottom, right: width 600 and height 400 give {40, 40, 440, 640}.
  const Rect bounds{40, 40, static_cast<short>(40 + height), static_cast<short>(40 + width)};
  CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window_);
}

CQVLPTSimWindow::~CQVLPTSimWindow() {
  // The instance has to lose the port before the window that owns it is disposed.
  if (open_) Close();
  DisposeWindow(window_);
}

int32_t CQVLPTSimWindow::Open() {
  if (!window_) return -1;
  instance_.GetViewRect(&viewRect_);
  // A reopened window keeps its first view; only the view rectangle is asked for again.
  if (!viewMade_) {
    instance_.CreatePlugInView(&view_);
    viewMade_ = true;
  }
  open_ = true;
  return instance_.SetViewPort(GetWindowPort(window_));
}

int32_t CQVLPTSimWindow::Close() {
  open_ = false;
  return instance_.SetViewPort(nullptr);
}

int32_t CQVLPTSimWindow::Paint() {
  Rect content{0, 0, 0, 0};
  GetWindowBounds(window_, kWindowContentRgn, &content);
  // Shifts the bounds to content coordinates, with the origin at the top left corner.
  const Rect all{0, 0, static_cast<short>(content.bottom - content.top),
                 static_cast<short>(content.right - content.left)};
  return Paint(all);
}

int32_t CQVLPTSimWindow::Paint(const Rect& rect) { return instance_.Raw()->DrawContents(&rect); }

bool CQVLPTSimWindow::MouseDown(short x, short y) {
  EventRecord event{Point{y, x}};
  if (open_) {
    lastSetCursor_ = instance_.Raw()->DoSetCursor(&event);
    instance_.Raw()->MouseCommand(&event);
  }
  return QVLWindowMouseDown(window_, Point{y, x});
}

bool CQVLPTSimWindow::MouseMoved(short x, short y) {
  EventRecord event{Point{y, x}};
  if (open_) lastSetCursor_ = instance_.Raw()->DoSetCursor(&event);
  return QVLWindowMouseMoved(window_, Point{y, x});
}

bool CQVLPTSimWindow::MouseUp(short x, short y) { return QVLWindowMouseUp(window_, Point{y, x}); }

bool CQVLPTSimWindow::Drag(short x0, short y0, short x1, short y1, int steps) {
  bool taken = MouseDown(x0, y0);
  if (steps < 1) steps = 1;
  for (int i = 1; i <= steps; ++i) {
    // Each step is computed from the start point, so rounding never builds up and the last step
    // lands on x1: 10 to 20 in 8 steps gives 11, 12, 13, 15, 16, 17, 18, 20.
    const auto x = static_cast<short>(x0 + (x1 - x0) * i / steps);
    const auto y = static_cast<short>(y0 + (y1 - y0) * i / steps);
    // The move stands first so that it is still sent after an earlier event was not taken.
    taken = MouseMoved(x, y) && taken;
    if (open_) instance_.DoTokenIdle();
  }
  return MouseUp(x1, y1) && taken;
}

void CQVLPTSimWindow::RunIdle(int milliseconds, int idlePeriodMs) {
  if (idlePeriodMs < 1) idlePeriodMs = 1;
  // Whole periods only, rounded up: 120 ms at a period of 50 runs three passes, 150 ms.
  for (int t = 0; t < milliseconds; t += idlePeriodMs) {
    CFRunLoopRunInMode(kCFRunLoopCommonModes, idlePeriodMs / 1000.0, false);
    instance_.DoTokenIdle();
  }
}

bool CQVLPTSimWindow::SavePNG(const std::string& path) const {
  cairo_surface_t* s = Surface();
  return s && cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
}
