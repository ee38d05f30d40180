// Carbon window and QuickDraw port stand-in: the rectangle, point and event types, windows
// with a content rectangle and one graphics port each, the current-port calls, and drawing into
// a window through a Core Graphics context over the window's own image (cairo).
//
// A window owns an image of its content size. QDBeginCGContext gives a context on it whose
// origin is the bottom left of the content area, y up, as Core Graphics has it; CGContextRef is
// the cairo context itself, so the toolkit draws into it directly.
//
// Mouse input: whoever shows something in a window installs a mouse handler on it; the host's
// QVLWindowMouseDown/Moved/Up reach that handler in content coordinates (top left 0, 0, y down).
// The image and the handler live in the window itself, so a host and a bundle that each carry
// their own copy of this code share them.
// Threads: user-interface thread only.
#pragma once

#include <cstdint>

// OSStatus and the shared result codes come from Core Foundation's base types, as on the system.
#include "platform/corefoundation/CFBase.h"

using WindowClass = uint32_t;
using WindowAttributes = uint32_t;
using WindowRegionCode = uint16_t;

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
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo* CGContextRef;
typedef float CGFloat;

enum EQVLWindowMouse { kQVLWindowMouseDown = 0, kQVLWindowMouseMoved = 1, kQVLWindowMouseUp = 2 };
// A window's mouse handler: the event, the point in content coordinates, the handler's context.
using QVLWindowMouseHandler = void (*)(void* context, EQVLWindowMouse event, Point where);

// A graphics port: the port's bounds (top-left at 0, 0, the window's content size) and the
// window it belongs to.
struct OpaqueGrafPtr {
  Rect portBounds;
  OpaqueWindowPtr* window;
};

// A window: its content rectangle in screen coordinates, its port, the image of its content
// area (owned) and the mouse handler installed on it.
struct OpaqueWindowPtr {
  Rect contentBounds;
  OpaqueGrafPtr port;
  cairo_surface_t* surface;
  QVLWindowMouseHandler mouseHandler;
  void* mouseContext;
};

using WindowRef = OpaqueWindowPtr*;
using CGrafPtr = OpaqueGrafPtr*;
using GrafPtr = OpaqueGrafPtr*;

// A window whose content area is `bounds`; its port covers the content area, its image is
// cleared to opaque white. The window is never shown: there is no screen here.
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

// Core Graphics on a port: a new context on the port's window image, origin at the bottom left
// of the content area, y up. paramErr (and *context null) without a window or an image.
OSStatus QDBeginCGContext(CGrafPtr port, CGContextRef* context);
// Aligns the context's origin with the port: the port's origin is already the content area's.
OSStatus SyncCGContextOriginWithPort(CGContextRef context, CGrafPtr port);
OSStatus QDEndCGContext(CGrafPtr port, CGContextRef* context);
void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy);
void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty);

// Mouse handler of a window (null removes it). A handler installed by another context replaces
// it; QVLRemoveWindowMouseHandler removes it only while that context is the installed one.
void QVLSetWindowMouseHandler(WindowRef window, QVLWindowMouseHandler handler, void* context);
void QVLRemoveWindowMouseHandler(WindowRef window, void* context);
// Host side: mouse events in the window's content coordinates; false when no handler is set.
bool QVLWindowMouseDown(WindowRef window, Point where);
bool QVLWindowMouseMoved(WindowRef window, Point where);
bool QVLWindowMouseUp(WindowRef window, Point where);

// Read-back: the window's image (owned by the window) and one pixel as 0xAARRGGBB (0 outside).
cairo_surface_t* QVLGetWindowSurface(WindowRef window);
uint32_t QVLGetWindowPixel(WindowRef window, int x, int y);
