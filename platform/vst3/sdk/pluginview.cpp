/*
 * Holds the state a host sets on a plug-in view and passes attach and remove calls on to hooks.
 * EditorView overrides those hooks to inform its edit controller, which it keeps referenced until
 * its own destructor has run.
 */
#include "platform/vst3/sdk/pluginview.h"

#include "platform/vst3/sdk/vsteditcontroller.h"

namespace Steinberg {

CPluginView::CPluginView(const ViewRect* size) {
  if (size) rect = *size;
}

CPluginView::~CPluginView() = default;

tresult CPluginView::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (QVLSameIID(iid, FUnknown::iid) || QVLSameIID(iid, IPlugView::iid)) {
    addRef();
    *obj = static_cast<IPlugView*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 CPluginView::addRef() { return ++refCount; }

uint32 CPluginView::release() {
  uint32 left = --refCount;
  if (left == 0) delete this;
  return left;
}

// The base refuses every window type; a derived view must override this to accept one.
tresult CPluginView::isPlatformTypeSupported(FIDString) { return kResultFalse; }

tresult CPluginView::attached(void* parent, FIDString) {
  // The window is stored before the hook runs, so the hook can already read it through
  // getSystemWindow.
  systemWindow = parent;
  attachedToParent();
  return kResultOk;
}

tresult CPluginView::removed() {
  // The window is cleared first, so isAttached answers false inside the removal hook.
  systemWindow = nullptr;
  removedFromParent();
  return kResultOk;
}

tresult CPluginView::getSize(ViewRect* size) {
  if (!size) return kInvalidArgument;
  *size = rect;
  return kResultOk;
}

tresult CPluginView::onSize(ViewRect* newSize) {
  if (!newSize) return kInvalidArgument;
  rect = *newSize;
  return kResultOk;
}

tresult CPluginView::setFrame(IPlugFrame* frame) {
  plugFrame = frame;
  return kResultOk;
}

namespace Vst {

EditorView::EditorView(EditController* c, ViewRect* size) : CPluginView(size), controller(c) {
  if (controller) controller->addRef();
}

EditorView::~EditorView() {
  if (controller) {
    // The controller is told before its reference is dropped, since that release may destroy it.
    controller->editorDestroyed(this);
    controller->release();
  }
}

void EditorView::attachedToParent() {
  if (controller) controller->editorAttached(this);
}

void EditorView::removedFromParent() {
  if (controller) controller->editorRemoved(this);
}

}  // namespace Vst
}  // namespace Steinberg
