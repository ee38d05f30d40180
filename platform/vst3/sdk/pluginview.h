// The editor view bases: CPluginView answers the host's view interface with a rectangle, the
// host's frame and the system window; EditorView adds the edit controller that made the view,
// held by a counted reference while the view lives and told when the view is attached, removed
// and destroyed.
//
// Threads: main thread (addRef and release on any thread).
#pragma once

#include <atomic>

#include "platform/vst3/iplugview.h"

namespace Steinberg {

class CPluginView : public IPlugView {
 public:
  // size: the initial rectangle (null: 0 x 0).
  explicit CPluginView(const ViewRect* size = nullptr);
  virtual ~CPluginView();
  CPluginView(const CPluginView&) = delete;
  CPluginView& operator=(const CPluginView&) = delete;

  // FUnknown and IPlugView answer the view; the count starts at 1 and the release to 0 deletes.
  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;

  tresult isPlatformTypeSupported(FIDString type) override;
  // Keeps the system window, then attachedToParent.
  tresult attached(void* parent, FIDString type) override;
  // Forgets the system window, then removedFromParent.
  tresult removed() override;
  tresult onWheel(float) override { return kResultFalse; }
  tresult onKeyDown(char16, int16, int16) override { return kResultFalse; }
  tresult onKeyUp(char16, int16, int16) override { return kResultFalse; }
  // Null: kInvalidArgument.
  tresult getSize(ViewRect* size) override;
  tresult onSize(ViewRect* newSize) override;
  tresult onFocus(TBool) override { return kResultFalse; }
  // The host's frame, not counted (the host keeps it alive while the view uses it).
  tresult setFrame(IPlugFrame* frame) override;
  tresult canResize() override { return kResultFalse; }
  tresult checkSizeConstraint(ViewRect*) override { return kResultFalse; }

  const ViewRect& getRect() const { return rect; }
  void setRect(const ViewRect& r) { rect = r; }
  void* getSystemWindow() const { return systemWindow; }
  IPlugFrame* getPlugFrame() const { return plugFrame; }
  bool isAttached() const { return systemWindow != nullptr; }
  uint32 getRefCount() const { return refCount.load(); }

  virtual void attachedToParent() {}
  virtual void removedFromParent() {}

 protected:
  ViewRect rect;
  void* systemWindow = nullptr;
  IPlugFrame* plugFrame = nullptr;

 private:
  std::atomic<uint32> refCount{1};
};

namespace Vst {

class EditController;

class EditorView : public CPluginView {
 public:
  // Keeps a counted reference to controller (may be null) until destruction.
  explicit EditorView(EditController* controller, ViewRect* size = nullptr);
  // Tells the controller editorDestroyed, then releases it.
  ~EditorView() override;

  EditController* getController() const { return controller; }

  // The controller's editorAttached and editorRemoved.
  void attachedToParent() override;
  void removedFromParent() override;

 protected:
  EditController* controller;
};

}  // namespace Vst
}  // namespace Steinberg
