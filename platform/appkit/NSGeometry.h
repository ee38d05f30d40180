// Points, sizes and rectangles of the AppKit stand-in (origin at the bottom left, as in Cocoa;
// the view keeps what it is given and draws nothing itself).
#pragma once

typedef double CGFloat;

struct NSPoint {
  CGFloat x;
  CGFloat y;
};

struct NSSize {
  CGFloat width;
  CGFloat height;
};

struct NSRect {
  NSPoint origin;
  NSSize size;
};

inline NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return NSRect{{x, y}, {width, height}};
}
inline NSSize NSMakeSize(CGFloat width, CGFloat height) { return NSSize{width, height}; }
inline NSPoint NSMakePoint(CGFloat x, CGFloat y) { return NSPoint{x, y}; }
