// Carbon window and QuickDraw port stand-in: the rectangle, point and event types, windows
// with a content rectangle and one graphics port each, and the current-port calls. Nothing is
// drawn here; the editor's drawing into a window is added beside it.
// Threads: user-interface thread only.
#pragma once

#include <cstdint>

using OSStatus = int32_t;
using WindowClass = uint32_t;
using WindowAttributes = uint32_t;
using WindowRegionCode = uint16_t;

enum : OSStatus { noErr = 0, paramErr = -50 };
// Region code of a window's content area.
enum : WindowRegionCode { kWindowContentRgn = 33 };
enum : WindowClass { kDocumentWindowClass = 6 };

struct Rect {
  short top;
  short left;
  short bottom;
  short right;
};

struct Point {
  short v;
  short h;
};

struct EventRecord {
  Point where;
};

struct OpaqueWindowPtr;

// A graphics port: the port's bounds (top-left at 0, 0, the window's content size) and the
// window it belongs to.
struct OpaqueGrafPtr {
  Rect portBounds;
  OpaqueWindowPtr* window;
};

// A window: its content rectangle in screen coordinates and its port.
struct OpaqueWindowPtr {
  Rect contentBounds;
  OpaqueGrafPtr port;
};

using WindowRef = OpaqueWindowPtr*;
using CGrafPtr = OpaqueGrafPtr*;
using GrafPtr = OpaqueGrafPtr*;

// A window whose content area is `bounds`; its port covers the content area. The window is
// never shown: there is no screen here.
OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect* bounds,
                         WindowRef* outWindow);
void DisposeWindow(WindowRef window);

WindowRef GetWindowFromPort(CGrafPtr port);
CGrafPtr GetWindowPort(WindowRef window);
// Only the content region is known; any other region code gives paramErr.
OSStatus GetWindowBounds(WindowRef window, WindowRegionCode region, Rect* outBounds);

// The current port (null at start). SetPort with the port that is already current does nothing.
void GetPort(GrafPtr* outPort);
void SetPort(GrafPtr port);
