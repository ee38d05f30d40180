/*
 * Ties the editor's lifetime in a window to that window's mouse events: open registers a handler
 * with this object as context, and close removes it. In between, each event passes through
 * WindowMouse to DeliverMouse, which hands it to the frame and tracks the button in
 * mouseButtonDown.
 */
#include "protools/CQVLGUIEditorRTAS.h"

#include "platform/digidesign/CPlugInView.h"
#include "platform/vstgui/QVLInput.h"
#include "protools/CQVLAudioPlugInPT.h"
#include "protools/CQVLEffectView.h"

CQVLGUIEditorRTAS::CQVLGUIEditorRTAS(void* p) : CQVLFretForgeGUIEditor(p) { InitControlSet(0); }

CQVLGUIEditorRTAS::~CQVLGUIEditorRTAS() {
  // Closing here also removes the mouse handler, which would otherwise keep a pointer to a
  // destroyed editor.
  if (frame) close();
}

CQVLAudioPlugInPT* CQVLGUIEditorRTAS::process() const {
  // A cast from void* adjusts nothing, so the pointer must have been a CQVLAudioPlugInPT* when it
  // lost its type.
  return static_cast<CQVLAudioPlugInPT*>(getEffect());
}

bool CQVLGUIEditorRTAS::open(void* window) {
  const bool opened = CQVLFretForgeGUIEditor::open(window);
  // Depends on the frame and not on the base's answer, since the frame is what the events need.
  if (frame && window) {
    mouseWindow = static_cast<WindowRef>(window);
    QVLSetWindowMouseHandler(mouseWindow, &CQVLGUIEditorRTAS::WindowMouse, this);
  }
  return opened;
}

void CQVLGUIEditorRTAS::close() {
  // The handler goes before the base closes, so no event arrives halfway through. The null
  // mouseWindow makes a second close skip the removal.
  if (mouseWindow) {
    QVLRemoveWindowMouseHandler(mouseWindow, this);
    mouseWindow = nullptr;
    mouseButtonDown = false;
  }
  CQVLFretForgeGUIEditor::close();
}

void CQVLGUIEditorRTAS::WindowMouse(void* context, EQVLWindowMouse event, Point where) {
  // The host's window calls in here: nothing may escape to it.
  try {
    DeliverMouse(static_cast<CQVLGUIEditorRTAS*>(context), event, where);
  } catch (...) {
  }
}

void CQVLGUIEditorRTAS::DeliverMouse(CQVLGUIEditorRTAS* editor, EQVLWindowMouse event,
                                     Point where) {
  VSTGUI::CFrame* target = editor ? editor->frame : nullptr;
  if (!target) return;
  // The frame fills the content area from its top left, so content and frame coordinates agree.
  const VSTGUI::CPoint point(where.h, where.v);
  switch (event) {
    case kQVLWindowMouseDown:
      editor->mouseButtonDown = true;
      VSTGUI::QVLMouseDown(target, point);
      break;
    case kQVLWindowMouseMoved:
      // A move carries no button state of its own, so the last down or up decides whether it
      // counts as a drag.
      VSTGUI::QVLMouseMoved(target, point,
                            editor->mouseButtonDown ? VSTGUI::CButtonState(VSTGUI::kLButton)
                                                    : VSTGUI::CButtonState(0));
      break;
    case kQVLWindowMouseUp:
      editor->mouseButtonDown = false;
      VSTGUI::QVLMouseUp(target, point);
      break;
  }
}

void CQVLGUIEditorRTAS::doIdleStuff() {
  if (CQVLAudioPlugInPT* p = process()) p->ProcessDoIdle();
}

long CQVLGUIEditorRTAS::GetTopPosition() {
  CQVLAudioPlugInPT* p = process();
  if (!p || !p->plugInView) return 0;
  // The sign is turned: a port top of -40 gives 40.
  return -static_cast<long>(p->plugInView->GetPortBounds().top);
}
