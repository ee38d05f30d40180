/*
 * Keeps windows as cairo image surfaces in memory and gives out their ports, drawing contexts,
 * pixels and mouse events. CreateNewWindow builds a window with a white surface; QDBeginCGContext
 * opens a context on it with y pointing up, and QDEndCGContext must follow to flush and free that
 * context. A port is embedded in its window, so the two convert without a search and the port ends
 * with the window. The current port is one global without a lock.
 */
#include "platform/carbon/Carbon.h"

#include <cairo.h>

#include <cstring>
#include <new>

namespace {
GrafPtr gCurrentPort = nullptr;
}

OSStatus CreateNewWindow(WindowClass, WindowAttributes, const Rect* bounds, WindowRef* outWindow) {
  // Inverted bounds are refused, while an empty width or height is accepted.
  if (!bounds || !outWindow || bounds->bottom < bounds->top || bounds->right < bounds->left)
    return paramErr;
  WindowRef window = new (std::nothrow) OpaqueWindowPtr{};
  if (!window) return paramErr;
  window->contentBounds = *bounds;
  // The port has its own origin at 0, 0. Bounds with top 40, left 100, bottom 340 and right 500
  // give a port of bottom 300 and right 400.
  window->port.portBounds = Rect{0, 0, static_cast<short>(bounds->bottom - bounds->top),
                                 static_cast<short>(bounds->right - bounds->left)};
  window->port.window = window;
  const int width = bounds->right - bounds->left;
  const int height = bounds->bottom - bounds->top;
  window->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // On failure cairo returns an error surface, not null, so the status has to be asked; that
  // surface may still be destroyed.
  if (cairo_surface_status(window->surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(window->surface);
    delete window;
    return paramErr;
  }
  cairo_t* cr = cairo_create(window->surface);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(window->surface);
  *outWindow = window;
  return noErr;
}

void DisposeWindow(WindowRef window) {
  if (!window) return;
  // The port lies inside the window about to be freed, so GetPort would otherwise return a
  // dangling pointer.
  if (gCurrentPort == &window->port) gCurrentPort = nullptr;
  cairo_surface_destroy(window->surface);
  delete window;
}

WindowRef GetWindowFromPort(CGrafPtr port) { return port ? port->window : nullptr; }

CGrafPtr GetWindowPort(WindowRef window) { return window ? &window->port : nullptr; }

OSStatus GetWindowBounds(WindowRef window, WindowRegionCode region, Rect* outBounds) {
  if (!window || !outBounds || region != kWindowContentRgn) return paramErr;
  *outBounds = window->contentBounds;
  return noErr;
}

void GetPort(GrafPtr* outPort) {
  if (outPort) *outPort = gCurrentPort;
}

void SetPort(GrafPtr port) { gCurrentPort = port; }

OSStatus QDBeginCGContext(CGrafPtr port, CGContextRef* context) {
  if (!context) return paramErr;
  *context = nullptr;
  WindowRef window = GetWindowFromPort(port);
  if (!window || !window->surface) return paramErr;
  cairo_t* cr = cairo_create(window->surface);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return paramErr;
  }
  // Core Graphics: origin at the bottom left, y up.
  cairo_translate(cr, 0.0, static_cast<double>(cairo_image_surface_get_height(window->surface)));
  // Together with the translation this maps y to height minus y: at height 300, y 0 is the bottom
  // edge and y 290 is surface row 10.
  cairo_scale(cr, 1.0, -1.0);
  *context = cr;
  return noErr;
}

OSStatus SyncCGContextOriginWithPort(CGContextRef context, CGrafPtr port) {
  // Checks its arguments only; the context's matrix is left as it is.
  return context && port ? noErr : paramErr;
}

OSStatus QDEndCGContext(CGrafPtr port, CGContextRef* context) {
  if (!context || !*context) return paramErr;
  // The target belongs to the context's reference, so it is flushed before the context is
  // destroyed.
  cairo_surface_flush(cairo_get_target(*context));
  cairo_destroy(*context);
  *context = nullptr;
  (void)port;
  return noErr;
}

void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy) {
  if (context) cairo_scale(context, static_cast<double>(sx), static_cast<double>(sy));
}

void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty) {
  if (context) cairo_translate(context, static_cast<double>(tx), static_cast<double>(ty));
}

void QVLSetWindowMouseHandler(WindowRef window, QVLWindowMouseHandler handler, void* context) {
  if (!window) return;
  window->mouseHandler = handler;
  window->mouseContext = handler ? context : nullptr;
}

void QVLRemoveWindowMouseHandler(WindowRef window, void* context) {
  // A former owner that removes itself late does not match the context and leaves the newer
  // handler in place.
  if (!window || window->mouseContext != context) return;
  window->mouseHandler = nullptr;
  window->mouseContext = nullptr;
}

namespace {
// The result tells whether a handler was there to call, not what it did with the event.
bool Deliver(WindowRef window, EQVLWindowMouse event, Point where) {
  if (!window || !window->mouseHandler) return false;
  window->mouseHandler(window->mouseContext, event, where);
  return true;
}
}  // namespace

bool QVLWindowMouseDown(WindowRef window, Point where) {
  return Deliver(window, kQVLWindowMouseDown, where);
}
bool QVLWindowMouseMoved(WindowRef window, Point where) {
  return Deliver(window, kQVLWindowMouseMoved, where);
}
bool QVLWindowMouseUp(WindowRef window, Point where) {
  return Deliver(window, kQVLWindowMouseUp, where);
}

cairo_surface_t* QVLGetWindowSurface(WindowRef window) { return window ? window->surface : nullptr; }

uint32_t QVLGetWindowPixel(WindowRef window, int x, int y) {
  if (!window || !window->surface) return 0;
  cairo_surface_t* s = window->surface;
  cairo_surface_flush(s);
  // A point outside reads as 0, the same as a fully transparent pixel.
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) ||
      y >= cairo_image_surface_get_height(s))
    return 0;
  // Rows are stepped by the stride, which cairo may make larger than four bytes times the width.
  const unsigned char* row =
      cairo_image_surface_get_data(s) + static_cast<long>(y) * cairo_image_surface_get_stride(s);
  uint32_t pixel = 0;
  // ARGB32 pixels are 32-bit values in native byte order with alpha on top, so a fresh white
  // window reads 0xFFFFFFFF.
  std::memcpy(&pixel, row + 4 * x, sizeof pixel);
  return pixel;
}
