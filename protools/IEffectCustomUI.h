// The custom user interface a process shows in the host's plug-in window. `process` is the
// untyped process pointer: always a CQVLAudioPlugInPT* converted to void*, and cast back to
// that type by every receiver.
// Threads: user-interface thread.
#pragma once

#include <string>

class IEffectCustomUI {
 public:
  explicit IEffectCustomUI(void* process) : process(process) {}
  virtual ~IEffectCustomUI() {}
  virtual long Open(void* window) = 0;
  virtual long Close() = 0;
  virtual long UpdateGraphicControl(long index, long value) = 0;
  virtual void Idle() = 0;
  virtual void Draw(long left, long top, long right, long bottom) = 0;
  virtual void GetRect(short* left, short* top, short* right, short* bottom) = 0;
  virtual void SetRect(short left, short top, short right, short bottom) = 0;
  virtual void DisableDisplay() = 0;
  virtual void EnableDisplay() = 0;
  virtual void ShowTextOnDisplay(std::string text) = 0;
  virtual void setParameter(long, float) {}
  virtual void verifyPresetsBank() = 0;
  virtual void UpdateParameter(long index, float value) = 0;
  virtual void SetEffectChange(bool changed) = 0;
  virtual void ShowMissingFileInfo() = 0;
  virtual void SetControlHighlight(long index, short isHighlighted, short color) = 0;
  virtual void GetControlIndexFromPoint(long x, long y, long* index) = 0;
  virtual void UpdateControlStates() = 0;
  virtual void UpdateLoadedPreset() = 0;
  virtual void SetAuxString(std::string text) = 0;
  virtual std::string GetAuxString() = 0;
  virtual long MouseCommmand(long x, long y) = 0;

  void* process;
};
