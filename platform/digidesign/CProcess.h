// Process objects of the plug-in library: the virtual base CProcess (controls, chunks, views,
// meters, MIDI, idle) and the effect process with its chunk loading.
// Threads: the library calls every operation here inside the group's critical section, except
// the real-time callback of CEffectProcessRTAS. The control operations below also take the
// section themselves (it is recursive), so a plug-in may call them from its own timer or mouse
// callbacks on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/carbon/Carbon.h"
#include "platform/digidesign/FicBase.h"
#include "platform/digidesign/SFicPlugInChunk.h"

class CEffectType;
class CPlugInView;
class CPluginControl;
class CProcessGroup;
class IQVLDigiInstance;
struct SQVLDigiHostSettings;

// What the library knows when it creates a process: read by the CProcess constructor.
struct SQVLDigiInstantiation {
  long sampleRate = 0;
  CEffectType* type = nullptr;
  CProcessGroup* group = nullptr;
  IQVLDigiInstance* instance = nullptr;
};

class CProcess {
 public:
  CProcess();
  virtual ~CProcess();
  CProcess(const CProcess&) = delete;
  CProcess& operator=(const CProcess&) = delete;

  // Library's own: stores the value and hands it to the host. kFicBadIndexErr outside
  // 1..GetNumControls().
  virtual long SetControlValue(long index, long value);
  virtual long GetControlValue(long index, long* value);
  virtual long GetControlDefaultValue(long index, long* value);
  virtual long ReleaseMIDI();
  virtual long SetChunk(unsigned long chunkID, SFicPlugInChunk* chunk);
  virtual long UpdateControlGraphic(long index, long value);
  virtual CPlugInView* CreateCPlugInView();
  virtual long SetControlHighliteInfo(long index, short isHighlighted, short color);
  virtual long ChooseControl(Point point, long* index);
  virtual long UpdateControlValueInAlgorithm(long index);
  virtual void GetMetersFromDSPorRTAS(long* meterValues, bool* clipped);
  virtual void SetViewPort(OpaqueGrafPtr* port);
  virtual void GetViewRect(Rect* rect);
  virtual void DoTokenIdle();

  // Takes ownership; controls are numbered from 1 in the order they are added. Returns the index.
  long AddControl(CPluginControl* control);
  long GetNumControls() const;
  CPluginControl* GetControl(long index) const;
  long TouchControl(long index);
  long ReleaseControl(long index);
  long GetTouchCount(long index) const;
  void SetClipped(bool clipped);
  bool IsClipped() const { return clipped_.load(std::memory_order_acquire); }
  void ClearClipped() { clipped_.store(false, std::memory_order_release); }
  long DoIdle(void* reserved);
  long GetMasterBypassControlIndex() const { return 0; }

  // The integer sample rate the library created the process at.
  long GetSampleRate() const { return sampleRate_; }
  CEffectType* GetProcessType() const { return type_; }
  CProcessGroup* GetProcessGroup() const { return group_; }
  SQVLDigiHostSettings* GetHostSettings() const;
  void SetPreviewState(long state) { previewState_.store(state, std::memory_order_release); }
  long GetPreviewState() const { return previewState_.load(std::memory_order_acquire); }
  OSType GetPlugInTypeID() const;

  // Library side.
  // A change made by the host: stores the value, then UpdateControlValueInAlgorithm and
  // UpdateControlGraphic. kFicBadIndexErr outside 1..GetNumControls().
  long SetControlValueFromHost(long index, long value);
  long GetIdleCalls() const { return idleCalls_; }
  static void SetInstantiationContext(const SQVLDigiInstantiation* context);

 protected:
  // The values of the chunk last handed in and loaded (control ID to number).
  std::map<uint32_t, double> loadedChunkValues_;
  bool chunkLoaded_ = false;

 private:
  long sampleRate_;
  CEffectType* type_;
  CProcessGroup* group_;
  IQVLDigiInstance* instance_;
  std::vector<CPluginControl*> controls_;
  std::vector<long> touchCounts_;
  std::atomic<bool> clipped_{false};
  std::atomic<long> previewState_{0};
  OpaqueGrafPtr* port_ = nullptr;
  long idleCalls_ = 0;
};

class CEffectProcess : public virtual CProcess {
 public:
  CEffectProcess();
  ~CEffectProcess() override;

  virtual void EffectInit();
  // Base: an 'elck' chunk restores every control (except the master bypass index).
  long SetChunk(unsigned long chunkID, SFicPlugInChunk* chunk) override;
  virtual long DoSetCursor(EventRecord* event);
  CPlugInView* CreateCPlugInView() override;

  long GetNumInputs() const;
  long GetNumOutputs() const;

  // Validates the chunk as a whole and keeps its values; a malformed chunk keeps nothing, so no
  // control changes. The chunk the library handed in is checked against the bytes the host gave.
  long LoadChunk(SFicPlugInChunk* chunk);
  // Calls SetControlValue(index, value) with the loaded value of the control's ID, converted to
  // a control value (clamped to its range); nothing when the chunk has no value for it.
  long SetOrUpdateControlFromChunk(long index, bool reserved);

  // Library side: the chunk being handed to SetChunk and its length in bytes.
  void SetHandedChunk(const SFicPlugInChunk* chunk, size_t length) {
    handedChunk_ = chunk;
    handedChunkLength_ = length;
  }
  // The controls chunk built from the current control values.
  std::vector<unsigned char> BuildControlsChunk() const;

 private:
  const SFicPlugInChunk* handedChunk_ = nullptr;
  size_t handedChunkLength_ = 0;
};
