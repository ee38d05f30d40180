// What an editor side reaches of the process object through an untyped pointer to it.
// Threads: user-interface thread.
#pragma once

class IEffectProcess {
 public:
  virtual ~IEffectProcess() = default;
  virtual long SetControlValue(long index, long value) = 0;
  virtual long GetControlValue(long index, long* value) = 0;
  virtual long GetControlDefaultValue(long index, long* value) = 0;
  virtual void setEditor(void* customUI) = 0;
  virtual long ProcessTouchControl(long index) = 0;
  virtual long ProcessReleaseControl(long index) = 0;
  virtual long ProcessDoIdle() = 0;
  virtual void* ProcessGetModuleHandle() = 0;
  virtual long ProcessUseResourceFile() = 0;
  virtual void ProcessRestoreResourceFile(short resourceFile) = 0;
};
