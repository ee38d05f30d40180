// Views and containers.
//
// A view's rectangle is in the coordinates of the container that holds it; so are the points
// its mouse handlers get. Ownership: addView takes over the reference the caller hands it;
// removeView(view, true) and removeAll(true) forget it, removeView(view, false) and
// removeAll(false) hand it back to the caller, and a container being destroyed forgets what it
// still holds. A view that shows a bitmap remembers it until the bitmap is replaced or the view
// is destroyed.
#pragma once

#include <vector>

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CButtonState.h"

namespace VSTGUI {

class CFrame;
class CViewContainer;

// A key or typed text given to the view that has the keyboard focus.
enum QVLVirtualKey : int32 {
  kQVLKeyNone = 0,  // typed text only
  kQVLKeyBackspace = 1,
  kQVLKeyReturn = 2,
  kQVLKeyEscape = 3,
};
struct QVLKeyCode {
  int32 virt = kQVLKeyNone;
  const char* text = nullptr;  // UTF-8 text typed (for kQVLKeyNone)
};

class CView : public CBaseObject {
 public:
  explicit CView(const CRect& size);
  // A copy shows the same bitmap (remembered) and has no holder.
  CView(const CView& other);
  CView& operator=(const CView&) = delete;
  ~CView() override;

  virtual void draw(CDrawContext* context);
  // Draws the view if any part of it lies in updateRect (given in the holder's coordinates).
  virtual void drawRect(CDrawContext* context, const CRect& updateRect);

  // Mouse handlers; points are in the holder's coordinates. onMouseMoved and onMouseUp reach
  // a view only after its onMouseDown answered kMouseEventHandled.
  virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
  virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
  virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
  // distance: wheel steps, positive away from the user. True when used.
  virtual bool onWheel(const CPoint& where, float distance, const CButtonState& buttons);
  // Keys and text for the view with the keyboard focus; true when used.
  virtual bool onKeyDown(const QVLKeyCode& key);
  // The frame ends a gesture this view was part of (the frame goes away mid-drag, or the
  // view lost the keyboard focus). The view finishes it as a release would.
  virtual void onGestureCancel();

  virtual bool isTypeOf(const char* type) const;
  virtual CView* newCopy() const;

  const CRect& getViewSize() const { return size; }
  CRect& getViewSize(CRect& r) const { return r = size; }
  virtual void setViewSize(const CRect& rect, bool invalidate = true);
  const CRect& getMouseableArea() const { return mouseableArea; }
  CRect& getMouseableArea(CRect& r) const { return r = mouseableArea; }
  virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
  CCoord getWidth() const { return size.getWidth(); }
  CCoord getHeight() const { return size.getHeight(); }
  // Whether the point (holder's coordinates) lies in the mouseable area.
  virtual bool hitTest(const CPoint& where) const { return mouseableArea.pointInside(where); }

  virtual void setBackground(CBitmap* bitmap);
  CBitmap* getBackground() const { return background; }
  virtual void setTransparency(bool v) { transparent = v; }
  bool getTransparency() const { return transparent; }
  virtual void setMouseEnabled(bool v) { mouseEnabled = v; }
  bool getMouseEnabled() const { return mouseEnabled; }
  virtual void setVisible(bool v);
  bool isVisible() const { return visible; }
  virtual void setAlphaValue(float a);
  float getAlphaValue() const { return alphaValue; }

  virtual void setDirty(bool v = true) { dirty = v; }
  bool isDirty() const { return dirty; }
  // Marks the view dirty and asks its frame to redraw its area.
  virtual void invalid();

  CView* getParentView() const { return parentView; }
  // The frame the view is shown in (through its holders), or null.
  virtual CFrame* getFrame() const;
  // The view's rectangle in frame coordinates, and conversions between the frame's points
  // and the holder's.
  CRect getFrameRect() const;
  CPoint frameToLocal(const CPoint& p) const;

 protected:
  friend class CViewContainer;
  friend class CFrame;
  CRect size;
  CRect mouseableArea;
  CBitmap* background = nullptr;
  CView* parentView = nullptr;
  float alphaValue = 1.f;
  bool transparent = false;
  bool mouseEnabled = true;
  bool visible = true;
  bool dirty = false;
};

class CViewContainer : public CView {
 public:
  // frame is accepted for the callers' sake; a container learns its frame when it is added.
  CViewContainer(const CRect& size, CFrame* frame = nullptr, CBitmap* background = nullptr);
  CViewContainer(const CViewContainer&) = delete;
  ~CViewContainer() override;

  // Stacks the view on top; takes over the caller's reference. False (and nothing taken) for
  // null or a view that already has a holder.
  virtual bool addView(CView* view);
  virtual bool removeView(CView* view, bool withForget = true);
  virtual bool removeAll(bool withForget = true);
  bool isChild(const CView* view) const;
  int32 getNbViews() const { return static_cast<int32>(children.size()); }
  CView* getView(int32 index) const;

  void setBackgroundColor(const CColor& c) { backgroundColor = c; }

  void draw(CDrawContext* context) override;
  void drawRect(CDrawContext* context, const CRect& updateRect) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  bool onWheel(const CPoint& where, float distance, const CButtonState& buttons) override;
  bool isTypeOf(const char* type) const override;

  // The topmost visible, mouse-enabled leaf view under the point (holder's coordinates).
  CView* getViewAt(const CPoint& where) const;
  // Delivers a mouse down (holder's coordinates) to the views under the point, top to bottom,
  // until one handles it; answers the result and the view that took it.
  CMouseEventResult deliverMouseDown(CPoint where, const CButtonState& buttons, CView** taker);

 protected:
  // The rectangle the children's coordinates are relative to, in the holder's coordinates (a
  // frame's children are in frame coordinates, whatever the frame's own rectangle).
  virtual CRect contentBounds() const { return size; }
  // Calls visit(view, view as container or null, point in the children's coordinates) for the
  // visible, mouse-enabled children under the point (every container child, the others by their
  // mouseable area), top to bottom, until it answers true; answers whether one did.
  template <class Visit>
  bool visitTopDown(const CPoint& where, Visit visit);
  // Draws the background and the children in the container's own coordinates.
  void drawContents(CDrawContext* context, const CRect& updateRect);
  std::vector<CView*> children;
  CColor backgroundColor = kTransparentCColor;
};

}  // namespace VSTGUI
