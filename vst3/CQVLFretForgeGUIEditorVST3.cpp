#include "vst3/CQVLFretForgeGUIEditorVST3.h"

CQVLFretForgeGUIEditorVST3::CQVLFretForgeGUIEditorVST3(
    Steinberg::Vst::EditController* editController)
    : CQVLFretForgeGUIEditor(static_cast<void*>(editController)) {
  InitControlSet(0);
  if (timer) {
    setIdleRate(timer->getFireTime());
    timer->stop();
    delete timer;
    timer = nullptr;
  }
  // Hosts size their window from getSize before attaching: the view starts at the editor's size.
  ERect* editorRect = nullptr;
  if (getRect(&editorRect) && editorRect) {
    Steinberg::ViewRect size;
    size.left = editorRect->left;
    size.top = editorRect->top;
    size.right = editorRect->right;
    size.bottom = editorRect->bottom;
    setRect(size);
  }
}

CQVLFretForgeGUIEditorVST3::~CQVLFretForgeGUIEditorVST3() {
  if (isAttached()) removed();
}
