// The plug-in binding of an editor: holds the effect, the frame (null while closed), the host
// window and the editor rectangle, and answers the frame's questions (knob mode, idle).
#pragma once

#include "platform/vstgui/CFrame.h"

// The module handle of the plug-in; hosts set it before opening an editor.
extern void* hInstance;

class PluginGUIEditor : public VSTGUI::VSTGUIEditorInterface {
 public:
  explicit PluginGUIEditor(void* effect);

  void doIdleStuff() override;
  VSTGUI::int32 getKnobMode() const override;
  bool beginEdit(VSTGUI::int32 index) override;
  bool endEdit(VSTGUI::int32 index) override;
  bool beforeSizeChange(const VSTGUI::CRect& newSize, const VSTGUI::CRect& oldSize) override;
  VSTGUI::CFrame* getFrame() const override { return frame; }
  ~PluginGUIEditor() override;

  virtual void setParameter(VSTGUI::int32 index, float value);
  // Points *rect at the editor rectangle.
  virtual bool getRect(ERect** rect);
  // Keeps the host window and marks the editor open; the derived editor builds its frame.
  virtual bool open(void* ptr);
  virtual void close();
  // Redraws what the frame marked dirty (nothing to do offscreen).
  virtual void idle();
  virtual void draw(ERect* rect);
  virtual void setKnobMode(int val);

  bool isOpen() const { return opened; }
  void* getEffect() const { return effect; }

 protected:
  void* effect;
  VSTGUI::CFrame* frame = nullptr;
  void* systemWindow = nullptr;
  ERect rect;

 private:
  bool opened = false;
  int knobMode = VSTGUI::kCircularMode;
};
