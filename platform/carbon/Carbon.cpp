#include "platform/carbon/Carbon.h"

#include <new>

namespace {
GrafPtr gCurrentPort = nullptr;
}

OSStatus CreateNewWindow(WindowClass, WindowAttributes, const Rect* bounds, WindowRef* outWindow) {
  if (!bounds || !outWindow || bounds->bottom < bounds->top || bounds->right < bounds->left)
    return paramErr;
  WindowRef window = new (std::nothrow) OpaqueWindowPtr{};
  if (!window) return paramErr;
  window->contentBounds = *bounds;
  window->port.portBounds = Rect{0, 0, static_cast<short>(bounds->bottom - bounds->top),
                                 static_cast<short>(bounds->right - bounds->left)};
  window->port.window = window;
  *outWindow = window;
  return noErr;
}

void DisposeWindow(WindowRef window) {
  if (!window) return;
  if (gCurrentPort == &window->port) gCurrentPort = nullptr;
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
