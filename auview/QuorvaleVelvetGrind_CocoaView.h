// The Audio Unit's view: an AppKit view that holds the pedal editor and the controller that
// binds the editor to the unit, and is the parent of the editor's frame.
//
// The view owns both: the editor is made first, the controller second; closing the view closes
// the editor, deletes the controller, then the editor. Views of different units share only the
// editors' bitmap container.
//
// Threads: the host's main thread.
#pragma once

#include "platform/appkit/AppKit.h"
#include "platform/audiounit/AUComponent.h"

class CQVLFretForgeVGREditorAU;
namespace Quorvale {
class CQVLCocoaAUController;
}

class QuorvaleVelvetGrind_CocoaView : public NSView {
 public:
  static QuorvaleVelvetGrind_CocoaView* alloc();

  // The view with the editor open inside it and bound to unit, sized to the editor; nil (the
  // object released) for a null unit or when anything cannot be set up.
  QuorvaleVelvetGrind_CocoaView* initWithAudioUnit(AudioUnit unit);
  // Binds the view to another unit (nothing for the one it has; null leaves it unbound).
  void setAudioUnit(AudioUnit unit);
  // Drags inside the editor never move the host's window.
  BOOL mouseDownCanMoveWindow() override;

  AudioUnit getAudioUnit() const { return audioUnit; }
  CQVLFretForgeVGREditorAU* getEditor() const { return editor; }

 protected:
  QuorvaleVelvetGrind_CocoaView() = default;
  void dealloc() override;

 private:
  CQVLFretForgeVGREditorAU* editor = nullptr;  // owned; null until fully set up
  AudioUnit audioUnit = nullptr;               // not owned
  // The controller the view made, kept under its own type: the editor holds it only through the
  // interface, which cannot delete it.
  Quorvale::CQVLCocoaAUController* controller = nullptr;
};
