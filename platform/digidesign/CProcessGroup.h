// Process groups of the plug-in library: the group the plug-in defines (CreateProcessGroup),
// the DSP group's initialisation and the effect group with identity, gestalts and types.
// Threads: construction, Initialize and destruction inside the bundle entry and unload, which
// hold the group's critical section.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/digidesign/CQVLDigiCriticalSection.h"
#include "platform/digidesign/FicBase.h"

class CEffectType;
class IQVLDigiHostCallbacks;

// What the host configured for this load: MIDI, tempo, fault injection. The tempo is read
// lock-free by the transports on the real-time thread.
struct SQVLDigiHostSettings {
  std::atomic<long> midiAcceptedLevel{7};
  std::atomic<bool> midiFreeClientFails{false};
  std::atomic<double> hostTempo{120.0};
  std::atomic<bool> addView2Throws{false};
  IQVLDigiHostCallbacks* callbacks = nullptr;
};

class CProcessGroup {
 public:
  // Defined by the plug-in; the bundle entry calls it once per load.
  static CProcessGroup* CreateProcessGroup();

  CProcessGroup();
  virtual ~CProcessGroup();
  virtual void Initialize();

  // Makes the bundle's resource map current and returns the one that was; nothing to switch
  // here, the calls are counted.
  static short UseResourceFile();
  static void RestoreResourceFile(short resourceFile);
  static long GetUseResourceFileCalls();
  static long GetRestoreResourceFileCalls();

  // Lets other serialised work run; nothing when the calling thread does not hold the section.
  void YieldCriticalSection();
  CQVLDigiCriticalSection& GetCriticalSection() { return criticalSection_; }
  SQVLDigiHostSettings& GetHostSettings() { return hostSettings_; }

 private:
  CQVLDigiCriticalSection criticalSection_;
  SQVLDigiHostSettings hostSettings_;
};

// The group of the loaded bundle, null when none is loaded.
extern CProcessGroup* gProcessGroup;

class CDSPProcessGroup : public CProcessGroup {
 public:
  // Builds the process types.
  void Initialize() override;
  virtual void CreateProcessTypeObjects();
};

class CEffectGroup : public CDSPProcessGroup {
 public:
  CEffectGroup();
  // Deletes the effect types.
  ~CEffectGroup() override;
  CEffectGroup(const CEffectGroup&) = delete;
  CEffectGroup& operator=(const CEffectGroup&) = delete;

  virtual void CreateEffectTypes() = 0;
  // Calls CreateEffectTypes.
  void CreateProcessTypeObjects() override;

  void DefineManufacturerNamesAndID(const char* name, OSType id);
  void DefinePlugInNamesAndVersion(const char* name, long version);
  void AddGestalt(long gestalt);
  // Takes ownership; types keep the order in which they are added.
  void AddEffectType(CEffectType* type);

  const std::string& GetManufacturerName() const { return manufacturerName_; }
  OSType GetManufacturerID() const { return manufacturerID_; }
  const std::string& GetPlugInName() const { return plugInName_; }
  long GetPlugInVersion() const { return plugInVersion_; }
  const std::vector<long>& GetGestalts() const { return gestalts_; }
  const std::vector<CEffectType*>& GetEffectTypes() const { return types_; }

 private:
  std::string manufacturerName_;
  OSType manufacturerID_ = 0;
  std::string plugInName_;
  long plugInVersion_ = 0;
  std::vector<long> gestalts_;
  std::vector<CEffectType*> types_;
};
