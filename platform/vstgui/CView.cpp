/*
 * Draws a tree of views and routes mouse input through it, turning coordinates into each
 * container's own space on the way down. Containers paint children in list order and search them
 * in reverse, so the last one added is drawn on top and asked first. Change requests travel the
 * other way: invalid climbs the parentView links to the frame and passes it a rectangle in frame
 * coordinates. Those links must therefore be set before a view is invalidated and cut only
 * afterwards.
 */
#include "platform/vstgui/CView.h"

#include <algorithm>
#include <cstring>

#include "platform/vstgui/CFrame.h"

namespace VSTGUI {

CView::CView(const CRect& s) : size(s), mouseableArea(s) {}

CView::CView(const CView& o)
    : CBaseObject(o), size(o.size), mouseableArea(o.mouseableArea), background(o.background),
      alphaValue(o.alphaValue), transparent(o.transparent), mouseEnabled(o.mouseEnabled),
      visible(o.visible), dirty(true) {
  if (background) background->remember();
}

CView::~CView() {
  if (background) background->forget();
}

void CView::draw(CDrawContext* context) {
  if (background) background->draw(context, size, CPoint(0, 0), alphaValue);
  setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect& updateRect) {
  if (visible && size.rectOverlap(updateRect)) draw(context);
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&) {
  return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&) {
  return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&) {
  return kMouseEventNotImplemented;
}
bool CView::onWheel(const CPoint&, float, const CButtonState&) { return false; }
bool CView::onKeyDown(const QVLKeyCode&) { return false; }
void CView::onGestureCancel() {}

bool CView::isTypeOf(const char* type) const { return type && std::strcmp(type, "CView") == 0; }

// The base copy constructor starts the count at 1, so the caller owns the copy whatever the
// original's count.
CView* CView::newCopy() const { return new CView(*this); }

void CView::setViewSize(const CRect& rect, bool invalidate) {
  if (invalidate) invalid();  // the old area
  size = rect;
  if (invalidate) invalid();
}

void CView::setBackground(CBitmap* bitmap) {
  if (bitmap == background) return;
  if (bitmap) bitmap->remember();
  if (background) background->forget();
  background = bitmap;
  setDirty(true);
}

void CView::setVisible(bool v) {
  if (v == visible) return;
  if (!v) invalid();
  visible = v;
  if (v) invalid();
}

void CView::setAlphaValue(float a) {
  // Written as a negated test so that NaN, which fails >= too, also becomes 0.
  if (!(a >= 0.f)) a = 0.f;
  if (a > 1.f) a = 1.f;
  alphaValue = a;
  invalid();
}

void CView::invalid() {
  setDirty(true);
  if (CFrame* f = getFrame()) f->invalidRect(getFrameRect());
}

CFrame* CView::getFrame() const { return parentView ? parentView->getFrame() : nullptr; }

// Adds the origin of each holder but the outermost. A view at (5, 5) in a container at (20, 10)
// inside a frame gets (25, 15).
CRect CView::getFrameRect() const {
  CRect r = size;
  for (const CView* p = parentView; p; p = p->parentView)
    if (p->parentView) r.offset(p->size.left, p->size.top);  // a frame's own origin is 0, 0
  return r;
}

// The inverse walk: with that same container, frame point (30, 20) becomes (10, 10), in the
// holder's coordinates and not relative to the view's own corner.
CPoint CView::frameToLocal(const CPoint& point) const {
  CPoint p = point;
  for (const CView* v = parentView; v; v = v->parentView)
    if (v->parentView) p.offset(-v->size.left, -v->size.top);
  return p;
}

CViewContainer::CViewContainer(const CRect& s, CFrame*, CBitmap* bg) : CView(s) {
  setBackground(bg);
}

CViewContainer::~CViewContainer() {
  // The list is emptied first, so destructors run by forget find no half-released children here.
  // Clearing parentView matters for views that others still hold, which would otherwise point at a
  // dead container.
  std::vector<CView*> held;
  held.swap(children);
  for (CView* v : held) {
    v->parentView = nullptr;
    v->forget();
  }
}

bool CViewContainer::addView(CView* view) {
  if (!view || view->parentView || view == this) return false;
  children.push_back(view);
  view->parentView = this;
  view->invalid();
  return true;
}

bool CViewContainer::removeView(CView* view, bool withForget) {
  auto it = std::find(children.begin(), children.end(), view);
  if (it == children.end()) return false;
  view->invalid();
  children.erase(it);
  view->parentView = nullptr;
  if (withForget) view->forget();
  return true;
}

bool CViewContainer::removeAll(bool withForget) {
  // CViewContainer::drawRect clips the children to this rectangle, so one invalidation covers them
  // all.
  invalid();
  std::vector<CView*> held;
  held.swap(children);
  for (CView* v : held) {
    v->parentView = nullptr;
    if (withForget) v->forget();
  }
  return true;
}

bool CViewContainer::isChild(const CView* view) const {
  return std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(int32 index) const {
  if (index < 0 || index >= getNbViews()) return nullptr;
  return children[static_cast<size_t>(index)];
}

void CViewContainer::drawContents(CDrawContext* context, const CRect& updateRect) {
  const CRect local(0, 0, size.getWidth(), size.getHeight());
  // A bitmap wins over the colour, and transparency skips both; the colour is also skipped at
  // alpha 0.
  if (!transparent) {
    if (background) {
      background->draw(context, local, CPoint(0, 0), alphaValue);
    } else if (backgroundColor.alpha) {
      context->setFillColor(backgroundColor);
      context->fillRect(local);
    }
  }
  // A child may not change the list while drawing; a copy keeps the loop safe anyway.
  std::vector<CView*> list = children;
  for (CView* v : list) v->drawRect(context, updateRect);
}

void CViewContainer::draw(CDrawContext* context) {
  drawRect(context, size);
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
  if (!visible || !size.rectOverlap(updateRect)) return;
  // The update area is cut to this container and moved to its origin: for a container at (20, 10,
  // 120, 60), an update of (0, 0, 50, 30) becomes (0, 0, 30, 20).
  CRect local = updateRect;
  local.bound(size);
  local.offset(-size.left, -size.top);
  context->pushState();
  // size is in the holder's coordinates, so clipping has to come before translate.
  context->clipRect(size);
  context->translate(size.left, size.top);
  drawContents(context, local);
  context->popState();
  setDirty(false);
}

CView* CViewContainer::getViewAt(const CPoint& where) const {
  const CRect bounds = contentBounds();
  if (!bounds.pointInside(where)) return nullptr;
  const CPoint local(where.x - bounds.left, where.y - bounds.top);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CView* v = *it;
    if (!v->isVisible() || !v->getMouseEnabled()) continue;
    if (CViewContainer* c = dynamic_cast<CViewContainer*>(v)) {
      if (CView* inner = c->getViewAt(local)) return inner;
      // A container without a hit is passed over, so views beneath its empty parts can still be
      // found.
      continue;
    }
    if (v->hitTest(local)) return v;
  }
  return nullptr;
}

template <class Visit>
bool CViewContainer::visitTopDown(const CPoint& where, Visit visit) {
  const CRect bounds = contentBounds();
  if (!bounds.pointInside(where)) return false;
  const CPoint local(where.x - bounds.left, where.y - bounds.top);
  // The list may change while a view reports; walk a copy, each view held while it runs.
  std::vector<CView*> list = children;
  for (CView* v : list) v->remember();
  bool done = false;
  for (auto it = list.rbegin(); it != list.rend() && !done; ++it) {
    CView* v = *it;
    // An earlier visit may have removed this view or moved it elsewhere; the copy still lists it,
    // but parentView no longer matches.
    if (v->parentView != this || !v->isVisible() || !v->getMouseEnabled()) continue;
    CViewContainer* c = dynamic_cast<CViewContainer*>(v);
    if (c || v->hitTest(local)) done = visit(v, c, local);
  }
  for (CView* v : list) v->forget();
  return done;
}

CMouseEventResult CViewContainer::deliverMouseDown(CPoint where, const CButtonState& buttons,
                                                   CView** taker) {
  *taker = nullptr;
  CMouseEventResult result = kMouseEventNotHandled;
  visitTopDown(where, [&](CView* v, CViewContainer* c, const CPoint& local) {
    if (c) {
      const CMouseEventResult r = c->deliverMouseDown(local, buttons, taker);
      // The leaf has already stored itself in taker and added the caller's reference, so outer
      // levels only pass the result up.
      if (*taker) result = r;
      return *taker != nullptr;
    }
    CPoint p = local;
    const CMouseEventResult r = v->onMouseDown(p, buttons);
    // Any other answer lets the search go on to the view below, and is reported as
    // kMouseEventNotHandled if nobody takes the click.
    if (r != kMouseEventHandled && r != kMouseDownEventHandledButDontNeedMovedOrUpEvents) return false;
    result = r;
    *taker = v;
    v->remember();  // for the caller
    return true;
  });
  return result;
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons) {
  CView* taker = nullptr;
  CMouseEventResult r = deliverMouseDown(where, buttons, &taker);
  if (taker) taker->forget();
  return r;
}

bool CViewContainer::onWheel(const CPoint& where, float distance, const CButtonState& buttons) {
  return visitTopDown(where, [&](CView* v, CViewContainer*, const CPoint& local) {
    return v->onWheel(local, distance, buttons);
  });
}

// Falls back to the base, so a container also answers to "CView".
bool CViewContainer::isTypeOf(const char* type) const {
  return (type && std::strcmp(type, "CViewContainer") == 0) || CView::isTypeOf(type);
}

}  // namespace VSTGUI
