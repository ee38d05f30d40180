/*
 * Builds the editor and controller inside a native view, binds them to a unit and takes them down
 * again. initWithAudioUnit works on local pointers and stores them only once everything has
 * succeeded, so dealloc sees either a complete pair or none.
 */
#include "auview/QuorvaleVelvetGrind_CocoaView.h"

#include "auview/CQVLCocoaAUController.h"
#include "auview/CQVLFretForgeVGREditorAU.h"

using Quorvale::CQVLCocoaAUController;

namespace {

// Also the boundary in GetParamNormalized: indices from 8 up are read through the custom property.
constexpr long kAudioUnitParameterCount = 8;

}  // namespace

QuorvaleVelvetGrind_CocoaView* QuorvaleVelvetGrind_CocoaView::alloc() {
  return new QuorvaleVelvetGrind_CocoaView;
}

QuorvaleVelvetGrind_CocoaView* QuorvaleVelvetGrind_CocoaView::initWithAudioUnit(AudioUnit unit) {
  if (!unit) {
    release();
    return nil;
  }
  CQVLFretForgeVGREditorAU* newEditor = nullptr;
  CQVLCocoaAUController* newController = nullptr;
  bool opened = false;
  try {
    newEditor = new CQVLFretForgeVGREditorAU(nullptr);
    // Cast to CQVLGuiEditor first, because the constructor casts the void pointer back to exactly
    // that type.
    newController = new CQVLCocoaAUController(static_cast<void*>(static_cast<CQVLGuiEditor*>(newEditor)),
                                              kAudioUnitParameterCount);
    newEditor->controller = newController;
    ERect* rect = nullptr;
    newEditor->getRect(&rect);
    const NSRect frame = NSMakeRect(0, 0, rect ? rect->right : 0, rect ? rect->bottom : 0);
    if (!NSView::initWithFrame(frame)) {
      delete newController;
      delete newEditor;
      return nil;
    }
    // Runs before SetAU, which sends parameter values to the editor at once.
    newEditor->InitControlSet(0);
    audioUnit = unit;
    newController->SetAU(unit);
    // Set before open, so an open that throws halfway is still followed by close.
    opened = true;
    newEditor->open(static_cast<void*>(this));
    newEditor->EditorAttached();
    controller = newController;
    editor = newEditor;
    return this;
  } catch (...) {
    // Nothing may reach the host: undo what was made and answer nil.
    try {
      if (opened) newEditor->close();
    } catch (...) {
    }
    // The controller goes first, since its listeners call into the editor until its destructor
    // removes them.
    delete newController;
    delete newEditor;
    // The base init never throws, so this object is still ours to release.
    audioUnit = nullptr;
    release();
    return nil;
  }
}

void QuorvaleVelvetGrind_CocoaView::setAudioUnit(AudioUnit unit) {
  if (unit == audioUnit) return;
  audioUnit = unit;
  try {
    if (editor && editor->controller && controller) controller->SetAU(unit);
  } catch (...) {
  }
}

BOOL QuorvaleVelvetGrind_CocoaView::mouseDownCanMoveWindow() { return NO; }

void QuorvaleVelvetGrind_CocoaView::dealloc() {
  if (editor) {
    try {
      editor->close();
    } catch (...) {
    }
    if (editor->controller) {
      delete controller;
      editor->controller = nullptr;
    }
    controller = nullptr;
    delete editor;
    editor = nullptr;
  }
  // Comes last because it ends the object's life; no member may be touched after it.
  NSView::dealloc();
}
