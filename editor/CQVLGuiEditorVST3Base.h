// What the editor base adds to the toolkit's view in the VST3 build: the editor rectangle, a
// view whose host may not resize it freely (between the editor's size and 50 pixels more), and
// the view's timer driving the editor's idle instead of the frame's.
//
// Threads: main thread.
#pragma once

#include <cstdint>

#include "platform/vst3/sdk/vstguieditor.h"

class CQVLGuiEditorVST3Base : public Steinberg::Vst::VSTGUIEditor {
 public:
  explicit CQVLGuiEditorVST3Base(void* effect) : Steinberg::Vst::VSTGUIEditor(effect) {}

  // The editor (CQVLGuiEditor) overrides all three, as it overrides the toolkit binding's own
  // in the other builds.
  virtual void setParameter(int, float) {}
  virtual bool getRect(ERect** editorRect) {
    if (!editorRect) return false;
    *editorRect = &rect;
    return true;
  }
  virtual void idle() {}

  Steinberg::tresult canResize() override { return Steinberg::kResultFalse; }
  Steinberg::tresult onSize(Steinberg::ViewRect* newSize) override {
    return Steinberg::Vst::VSTGUIEditor::onSize(newSize);
  }
  // Width and height between the editor's and 50 pixels more; left and top are kept. Null:
  // kInvalidArgument.
  Steinberg::tresult checkSizeConstraint(Steinberg::ViewRect* proposed) override {
    if (!proposed) return Steinberg::kInvalidArgument;
    // The editor's rectangle starts at the origin: its right and bottom are its size.
    FitExtent(proposed->left, proposed->right, rect.right);
    FitExtent(proposed->top, proposed->bottom, rect.bottom);
    return Steinberg::kResultOk;
  }
  // The timer's message (that very constant, not equal text) idles the editor: 1. Any other: 0.
  VSTGUI::CMessageResult notify(VSTGUI::CBaseObject*, const char* message) override {
    if (message != VSTGUI::CVSTGUITimer::kMsgTimer) return VSTGUI::kMessageUnknown;
    try {
      idle();  // runs from the host's run loop: nothing may leave it
    } catch (...) {
    }
    return VSTGUI::kMessageNotified;
  }

 protected:
  ERect rect = {};

 private:
  // In 64 bits, the result clamped to 32 bits, so no extreme rectangle overflows.
  static void FitExtent(Steinberg::int32 low, Steinberg::int32& high, std::int64_t size) {
    const std::int64_t extent = static_cast<std::int64_t>(high) - low;
    std::int64_t fitted = high;
    if (extent < size)
      fitted = low + size;
    else if (extent > size + 50)
      fitted = low + size + 50;
    if (fitted > INT32_MAX) fitted = INT32_MAX;
    if (fitted < INT32_MIN) fitted = INT32_MIN;
    high = static_cast<Steinberg::int32>(fitted);
  }
};
