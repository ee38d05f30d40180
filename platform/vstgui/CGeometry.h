// Points, rectangles and colours of the toolkit, and the editor rectangle hosts exchange.
#pragma once

#include "platform/vstgui/VSTGUIBase.h"

// The editor rectangle of the plug-in bindings: 16-bit edges, top first.
struct ERect {
  VSTGUI::int16 top = 0;
  VSTGUI::int16 left = 0;
  VSTGUI::int16 bottom = 0;
  VSTGUI::int16 right = 0;
};

namespace VSTGUI {

struct CPoint {
  CPoint(CCoord x_ = 0, CCoord y_ = 0) : x(x_), y(y_) {}
  CPoint& offset(CCoord dx, CCoord dy) {
    x += dx;
    y += dy;
    return *this;
  }
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CPoint& o) const { return !(*this == o); }

  CCoord x;
  CCoord y;
};

// A rectangle by its edges; right and bottom lie just outside it.
struct CRect {
  CRect(CCoord l = 0, CCoord t = 0, CCoord r = 0, CCoord b = 0)
      : left(l), top(t), right(r), bottom(b) {}

  CCoord getWidth() const { return right - left; }
  CCoord getHeight() const { return bottom - top; }
  CRect& setWidth(CCoord w) {
    right = left + w;
    return *this;
  }
  CRect& setHeight(CCoord h) {
    bottom = top + h;
    return *this;
  }
  CPoint getTopLeft() const { return CPoint(left, top); }
  CPoint getCenter() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  CRect& offset(CCoord dx, CCoord dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    return *this;
  }
  // Moves the top-left corner to (x, y), keeping the size.
  CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }
  bool pointInside(const CPoint& p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  bool isEmpty() const { return right <= left || bottom <= top; }
  bool rectOverlap(const CRect& o) const {
    return o.left < right && o.right > left && o.top < bottom && o.bottom > top;
  }
  // The part of this rectangle inside o (empty when they do not meet).
  CRect& bound(const CRect& o) {
    if (left < o.left) left = o.left;
    if (top < o.top) top = o.top;
    if (right > o.right) right = o.right;
    if (bottom > o.bottom) bottom = o.bottom;
    if (right < left) right = left;
    if (bottom < top) bottom = top;
    return *this;
  }
  // The smallest rectangle holding both (an empty one adds nothing).
  CRect& unite(const CRect& o) {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return *this = o;
    if (o.left < left) left = o.left;
    if (o.top < top) top = o.top;
    if (o.right > right) right = o.right;
    if (o.bottom > bottom) bottom = o.bottom;
    return *this;
  }
  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const CRect& o) const { return !(*this == o); }

  CCoord left;
  CCoord top;
  CCoord right;
  CCoord bottom;
};

// A colour, 8 bits per channel, alpha 255 opaque.
struct CColor {
  uint8 red = 0;
  uint8 green = 0;
  uint8 blue = 0;
  uint8 alpha = 255;
  bool operator==(const CColor& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
  bool operator!=(const CColor& o) const { return !(*this == o); }
};

inline constexpr CColor MakeCColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) {
  return CColor{r, g, b, a};
}

extern const CColor kWhiteCColor;  // 255, 255, 255, 255
extern const CColor kGreyCColor;   // 127, 127, 127, 255
extern const CColor kBlackCColor;  // 0, 0, 0, 255
extern const CColor kTransparentCColor;

}  // namespace VSTGUI
