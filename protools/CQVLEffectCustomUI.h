// The custom user interface of the Pro Tools process: owns the pedal editor and shows it in the
// host's plug-in window. Draw renders the editor's frame into the window with Core Graphics,
// top-down from the content area's top left; the frame takes its mouse events from the window.
//
// CQVLEffectCustomUISpecific adds the host's graphic updates (the editor's dirty marks);
// CQVLEffectCustomUIInit owns the editor and is the class that is made.
// Threads: user-interface thread.
#pragma once

#include <string>

#include "platform/carbon/Carbon.h"
#include "protools/IEffectCustomUI.h"

class CQVLGUIEditorRTAS;

class CQVLEffectCustomUI : public IEffectCustomUI {
 public:
  // process: the untyped process pointer (a CQVLAudioPlugInPT*), or null.
  explicit CQVLEffectCustomUI(void* process);
  ~CQVLEffectCustomUI() override;
  CQVLEffectCustomUI(const CQVLEffectCustomUI&) = delete;
  CQVLEffectCustomUI& operator=(const CQVLEffectCustomUI&) = delete;

  long Open(void* window) override;
  long Close() override;
  long UpdateGraphicControl(long index, long value) override;
  void Idle() override;
  void Draw(long left, long top, long right, long bottom) override;
  void GetRect(short* left, short* top, short* right, short* bottom) override;
  void SetRect(short left, short top, short right, short bottom) override;
  void DisableDisplay() override;
  void EnableDisplay() override;
  void ShowTextOnDisplay(std::string text) override;
  void verifyPresetsBank() override;
  void UpdateParameter(long index, float value) override;
  void ShowMissingFileInfo() override;
  void SetControlHighlight(long index, short isHighlighted, short color) override;
  void GetControlIndexFromPoint(long x, long y, long* index) override;
  void SetAuxString(std::string text) override;
  std::string GetAuxString() override;
  long MouseCommmand(long x, long y) override;

  void* window = nullptr;  // the window the editor was opened in; never cleared
  Rect editorRect{0, 0, 0, 0};  // top, left, bottom, right as GetRect last read them
  CQVLGUIEditorRTAS* editor = nullptr;
  std::string auxString;

 protected:
  bool editorOpen() const;
};

class CQVLEffectCustomUISpecific : public CQVLEffectCustomUI {
 public:
  using CQVLEffectCustomUI::CQVLEffectCustomUI;
  // Marks the editor's slot for the next idle (the editor reads the value itself).
  long UpdateGraphicControl(long index, long value) override;
  void GetControlIndexFromPoint(long x, long y, long* index) override;
  void SetEffectChange(bool changed) override;
  void SetAuxString(std::string text) override;
};

class CQVLEffectCustomUIInit : public CQVLEffectCustomUISpecific {
 public:
  using CQVLEffectCustomUISpecific::CQVLEffectCustomUISpecific;
  // Closes the editor if it is still open, then deletes it.
  ~CQVLEffectCustomUIInit() override;
  void UpdateControlStates() override;
  void UpdateLoadedPreset() override;
};

// A new custom UI with its editor over the process. A failure while making the editor deletes
// the custom UI and propagates.
IEffectCustomUI* CreateCTemplateCustomUI(void* process);
