// Views of the AppKit stand-in: a frame, a parent and child views.
//
// A view retains the views added to it and releases them when they are removed or when it is
// deallocated. Nothing is drawn; toolkits that build their own drawing inside a view (the
// editor's frame) are handed the view as their parent.
//
// Threads: the main thread only.
#pragma once

#include <vector>

#include "platform/appkit/NSGeometry.h"
#include "platform/appkit/NSObject.h"

class NSView : public NSObject {
 public:
  static NSView* alloc();
  // The view with that frame; nil when it cannot be set up (the object is then released).
  virtual NSView* initWithFrame(NSRect frameRect);

  NSRect frame() const { return frameRect; }
  void setFrame(NSRect rect) { frameRect = rect; }
  NSView* superview() const { return parent; }
  const std::vector<NSView*>& subviews() const { return children; }
  void addSubview(NSView* view);
  void removeFromSuperview();

  // Whether a mouse drag that starts in the view may move its window.
  virtual BOOL mouseDownCanMoveWindow();

  // Stand-in control for tests: the next count calls of initWithFrame fail.
  static void QVLFailNextInitWithFrame(int count);
  // Stand-in control for tests: views alive (allocated and not yet deallocated).
  static long QVLLiveViewCount();

 protected:
  NSView();
  void dealloc() override;

 private:
  NSRect frameRect = {};
  NSView* parent = nullptr;
  std::vector<NSView*> children;
};
