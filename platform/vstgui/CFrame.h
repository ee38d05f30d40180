// The frame: the top container of an editor, shown in a host window, and the one place input
// enters (see QVLInput.h for the calls hosts and tests use).
//
// While a modal view is set, every mouse event goes to it and its children only. The frame
// holds a reference to the view it delivers an event to until that call returns, and to the
// view that has the mouse until the button is released, so a listener may remove and release
// the very view that reports. A frame destroyed mid-gesture ends the gesture first: the
// tracking control reports its end edit, an open popup closes without a choice, a text edit
// commits.
#pragma once

#include "platform/vstgui/CView.h"

namespace VSTGUI {

class COptionMenu;

enum CKnobMode : int32 {
  kCircularMode = 0,
  kRelativCircularMode = 1,
  kLinearMode = 2,
};

// What a frame knows of the editor that made it.
class VSTGUIEditorInterface {
 public:
  // Called by the frame once per mouse move while a control tracks the mouse.
  virtual void doIdleStuff() {}
  virtual int32 getKnobMode() const { return kCircularMode; }
  virtual bool beginEdit(int32 index) {
    (void)index;
    return false;
  }
  virtual bool endEdit(int32 index) {
    (void)index;
    return false;
  }
  // Asked before the frame changes its size; false refuses.
  virtual bool beforeSizeChange(const CRect& newSize, const CRect& oldSize) {
    (void)newSize;
    (void)oldSize;
    return true;
  }
  virtual CFrame* getFrame() const { return nullptr; }
  virtual ~VSTGUIEditorInterface() = default;
};

class CFrame : public CViewContainer {
 public:
  // parent: the host window or view the frame is shown in (kept, not used for drawing).
  CFrame(const CRect& size, void* parent, VSTGUIEditorInterface* editor);
  ~CFrame() override;

  VSTGUIEditorInterface* getEditor() const { return editor; }
  void* getSystemWindow() const { return parent; }
  CFrame* getFrame() const override { return const_cast<CFrame*>(this); }
  bool isTypeOf(const char* type) const override;

  // Removing the modal view (with forget) clears it; removing a view also ends its gesture.
  bool removeView(CView* view, bool withForget = true) override;
  bool removeAll(bool withForget = true) override;

  // Takes over the caller's reference like addView; null clears it (and forgets the old one).
  // False when the view already has a holder.
  bool setModalView(CView* view);
  CView* getModalView() const { return modalView; }

  // Redraw requests collect in one area, which a host reads and clears when it draws.
  void invalid() override;
  void invalidRect(const CRect& rect);
  CRect getInvalidArea() const { return invalidArea; }
  void clearInvalidArea() { invalidArea = CRect(); }

  // Draws the part rect of the frame (frame coordinates), the modal view on top.
  void drawRect(CDrawContext* context, const CRect& rect) override;
  void draw(CDrawContext* context) override;

  // Input as the host delivers it, in frame coordinates.
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  bool onWheel(const CPoint& where, float distance, const CButtonState& buttons) override;
  bool onKeyDown(const QVLKeyCode& key) override;

  // The view that gets keys and text (a text edit while it edits). Remembered while set;
  // replacing it cancels the old one's gesture (a text edit commits).
  void setFocusView(CView* view);
  CView* getFocusView() const { return focusView; }
  // The open popup menu (set by the menu itself while it shows its popup), remembered.
  void setOpenMenu(COptionMenu* menu);
  COptionMenu* getOpenMenu() const { return openMenu; }
  // Takes the open menu out of the frame without closing it: the caller gets the reference.
  COptionMenu* takeOpenMenu();
  // A window system that shows popups in windows of their own: the frame no longer draws the
  // open popup over itself.
  void setPopupsInOwnWindow(bool v) { popupsInOwnWindow = v; }
  bool getPopupsInOwnWindow() const { return popupsInOwnWindow; }
  // The view tracking the mouse between a handled mouse down and the release.
  CView* getMouseView() const { return mouseView; }

  // The frame shown in that host window or view, or null.
  static CFrame* findByParent(void* parent);

 protected:
  CRect contentBounds() const override { return CRect(0, 0, size.getWidth(), size.getHeight()); }

 private:
  void endMouseGesture();
  void endAllGestures();
  void cancelOpenMenu();

  void* parent;
  VSTGUIEditorInterface* editor;
  CView* modalView = nullptr;
  CView* mouseView = nullptr;
  CView* focusView = nullptr;
  COptionMenu* openMenu = nullptr;
  CRect invalidArea;
  bool popupsInOwnWindow = false;
};

}  // namespace VSTGUI
