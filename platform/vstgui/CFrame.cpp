/*
 * Routes mouse, wheel and key input from a host window to the views of one frame, and draws the
 * frame's layers. Three views are tracked across events, each with a counted reference: the one
 * holding the mouse, the one with focus and the open popup menu. A modal view sits on top of the
 * normal children and takes mouse and wheel input in their place. Listeners may call back into the
 * frame during a report, so a tracked pointer is cleared or replaced before its view is told.
 */
#include "platform/vstgui/CFrame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/vstgui/COptionMenu.h"

namespace VSTGUI {

namespace {
// The frames alive, to find one by the host window it is shown in.
std::vector<CFrame*>& Frames() {
  // Built on first use, so the list exists before any frame registers, even one constructed during
  // static initialisation.
  static std::vector<CFrame*> frames;
  return frames;
}
}  // namespace

CFrame::CFrame(const CRect& s, void* p, VSTGUIEditorInterface* e)
    : CViewContainer(s, nullptr, nullptr), parent(p), editor(e) {
  Frames().push_back(this);
}

CFrame::~CFrame() {
  remember();  // views report while the frame ends their gestures; keep the count above 0
  endAllGestures();
  if (modalView) {
    CView* v = modalView;
    modalView = nullptr;
    // The modal view may outlive the frame through another reference, so its link back is cut
    // before the frame's own is dropped.
    v->parentView = nullptr;
    v->forget();
  }
  auto& frames = Frames();
  frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
}

bool CFrame::isTypeOf(const char* type) const {
  return (type && std::strcmp(type, "CFrame") == 0) || CViewContainer::isTypeOf(type);
}

void CFrame::endMouseGesture() {
  // The pointer is cleared before the callback, so a nested call returns here and the view gets a
  // single cancel.
  if (!mouseView) return;
  CView* v = mouseView;
  mouseView = nullptr;
  v->onGestureCancel();
  v->forget();
}

void CFrame::cancelOpenMenu() {
  if (COptionMenu* m = takeOpenMenu()) {
    m->cancelPopup();
    m->forget();
  }
}

void CFrame::endAllGestures() {
  endMouseGesture();
  cancelOpenMenu();
  setFocusView(nullptr);
}

// Whether v is the view or lies inside it.
static bool IsWithin(const CView* v, const CView* root) {
  for (; v; v = v->getParentView())
    if (v == root) return true;
  return false;
}

bool CFrame::removeView(CView* view, bool withForget) {
  if (!view) return false;
  // The modal view is not among the container's children, so it is detached here. With withForget
  // false the frame's reference passes to the caller.
  if (view == modalView) {
    modalView = nullptr;
    view->invalid();
    view->parentView = nullptr;
    if (withForget) view->forget();
    invalid();
    return true;
  }
  return CViewContainer::removeView(view, withForget);
}

bool CFrame::removeAll(bool withForget) { return CViewContainer::removeAll(withForget); }

bool CFrame::setModalView(CView* view) {
  if (view == modalView) return true;
  // A view that already has a parent is refused. An accepted one is not remembered here: the frame
  // takes over the caller's reference and drops it on replacement. Null just removes the current
  // modal view.
  if (view && view->getParentView()) return false;
  if (modalView) {
    CView* old = modalView;
    modalView = nullptr;
    old->parentView = nullptr;
    old->forget();
  }
  if (view) {
    // Whatever tracked the mouse below the modal view gets no more input.
    if (mouseView && !IsWithin(mouseView, view)) endMouseGesture();
    cancelOpenMenu();
    modalView = view;
    view->parentView = this;
  }
  invalid();
  return true;
}

void CFrame::invalid() { invalidRect(CRect(0, 0, size.getWidth(), size.getHeight())); }

void CFrame::invalidRect(const CRect& rect) {
  CRect r = rect;
  // Clipped to the frame before it joins the pending area: in a frame 400 wide, a rectangle from x
  // 390 to 450 adds only 390 to 400.
  r.bound(CRect(0, 0, size.getWidth(), size.getHeight()));
  invalidArea.unite(r);
}

void CFrame::draw(CDrawContext* context) { drawRect(context, CRect(0, 0, size.getWidth(), size.getHeight())); }

void CFrame::drawRect(CDrawContext* context, const CRect& rect) {
  if (!context) return;
  CRect area = rect;
  area.bound(CRect(0, 0, size.getWidth(), size.getHeight()));
  // Leaves before pushState, so push and pop stay paired.
  if (area.isEmpty()) return;
  context->pushState();
  context->clipRect(area);
  drawContents(context, area);
  // Later layers cover earlier ones: children, then the modal view, then the popup, unless popups
  // have windows of their own.
  if (modalView) modalView->drawRect(context, area);
  if (openMenu && !popupsInOwnWindow) openMenu->drawPopup(context, CRect(0, 0, size.getWidth(), size.getHeight()));
  context->popState();
  setDirty(false);
}

void CFrame::setFocusView(CView* view) {
  if (view == focusView) return;
  // The new view is counted and stored before the old one commits, so a listener that reads or
  // changes the focus during the commit meets the new state.
  if (view) view->remember();
  CView* old = focusView;
  focusView = view;
  if (old) {
    old->onGestureCancel();  // a text edit commits
    old->forget();
  }
}

void CFrame::setOpenMenu(COptionMenu* menu) {
  if (menu == openMenu) return;
  if (menu) menu->remember();
  COptionMenu* old = openMenu;
  openMenu = menu;
  if (old) {
    old->cancelPopup();
    old->forget();
  }
}

// Hands the frame's reference to the caller, who must forget it; unlike setOpenMenu(nullptr), the
// menu is not cancelled.
COptionMenu* CFrame::takeOpenMenu() {
  COptionMenu* m = openMenu;
  openMenu = nullptr;
  return m;
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons) {
  QVLReferenceGuard guardFrame(this);
  if (openMenu) {  // a click outside (or on) an open popup only closes it
    cancelOpenMenu();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  if (focusView) {
    // Committing the edit comes before the click is delivered anywhere.
    CView* f = focusView;
    const CRect r = f->getFrameRect();
    if (!r.pointInside(where) || !IsWithin(f, this)) setFocusView(nullptr);
  }
  endMouseGesture();  // a press without the release of the last one
  CView* taker = nullptr;
  CMouseEventResult result = kMouseEventNotHandled;
  // Deliver in the coordinates of the frame's children (the frame's own origin is 0, 0).
  if (modalView) {
    CViewContainer* c = dynamic_cast<CViewContainer*>(modalView);
    QVLReferenceGuard guardModal(modalView);
    if (c) {
      result = c->deliverMouseDown(where, buttons, &taker);
    } else if (modalView->isVisible() && modalView->getMouseEnabled() && modalView->hitTest(where)) {
      CView* v = modalView;
      CPoint p = where;
      result = v->onMouseDown(p, buttons);
      if (result == kMouseEventHandled || result == kMouseDownEventHandledButDontNeedMovedOrUpEvents) {
        taker = v;
        // Matches the reference that comes with a taker from deliverMouseDown, since both paths
        // share the release below.
        v->remember();
      }
    }
  } else {
    result = deliverMouseDown(where, buttons, &taker);
  }
  if (!taker) return result;
  if (result == kMouseEventHandled)
    mouseView = taker;  // keeps the reference until the release
  else
    taker->forget();
  return result;
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!mouseView) return kMouseEventNotHandled;
  QVLReferenceGuard guardFrame(this);
  CView* v = mouseView;
  // The handler may end the gesture and drop the frame's reference, so this one keeps the view
  // alive until the call returns.
  QVLReferenceGuard guard(v);
  CPoint p = v->frameToLocal(where);
  CMouseEventResult r = v->onMouseMoved(p, buttons);
  // Gives the editor its idle work on each drag move, without waiting for the timer.
  if (editor) editor->doIdleStuff();
  return r;
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons) {
  if (!mouseView) return kMouseEventNotHandled;
  QVLReferenceGuard guardFrame(this);
  CView* v = mouseView;
  // Cleared first, so a handler that ends all gestures does not also send this view a cancel.
  mouseView = nullptr;  // the frame's reference now belongs to this call
  CPoint p = v->frameToLocal(where);
  CMouseEventResult r = v->onMouseUp(p, buttons);
  v->forget();
  return r;
}

bool CFrame::onWheel(const CPoint& where, float distance, const CButtonState& buttons) {
  if (openMenu || mouseView) return false;
  QVLReferenceGuard guardFrame(this);
  if (modalView) {
    QVLReferenceGuard guard(modalView);
    // The modal view's answer is final: a wheel step it declines does not reach the views below.
    return modalView->onWheel(where, distance, buttons);
  }
  return CViewContainer::onWheel(where, distance, buttons);
}

bool CFrame::onKeyDown(const QVLKeyCode& key) {
  if (!focusView) return false;
  QVLReferenceGuard guardFrame(this);
  CView* v = focusView;
  QVLReferenceGuard guard(v);
  return v->onKeyDown(key);
}

CFrame* CFrame::findByParent(void* p) {
  // Frames without a host window store null, so a null search would otherwise match one of them.
  if (!p) return nullptr;
  for (CFrame* f : Frames())
    if (f->parent == p) return f;
  return nullptr;
}

}  // namespace VSTGUI
