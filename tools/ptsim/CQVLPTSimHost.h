// The Pro Tools host simulator: loads the plug-in bundle (or takes an in-process entry), lists
// its group and effect types, creates instances, and plays the host's part in control changes:
// the plug-in's writes are counted, recorded by automation lanes and echoed back as host
// notifications, at once or on the next Pump, for every write or only for changed values.
// Threads: one user-interface thread for everything here; only the instances' real-time renders
// may run on another thread (CQVLPTSimRealtimeThread).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/digidesign/DigiHostInterface.h"

class CQVLPTSimInstance;

enum class EQVLPTSimDelivery { kImmediate, kDeferred };
enum class EQVLPTSimEcho { kEveryWrite, kChangedOnly };

struct SQVLPTSimGroup {
  std::string manufacturerName;
  uint32_t manufacturerID = 0;
  std::string plugInName;
  int32_t version = 0;
  std::vector<int32_t> gestalts;
};

struct SQVLPTSimType {
  uint32_t typeID = 0;
  uint32_t productID = 0;
  int32_t category = 0;
  int32_t sampleRateSupport = 0;
  std::vector<int32_t> gestalts;
  int32_t plugInType = 0;  // 0 real time, 1 AudioSuite
  int32_t inputStem = -1, outputStem = -1, stemReserved = -1;
  int32_t numInputs = 0, numOutputs = 0;
  bool hasCreator = false;
  std::string name;
};

class CQVLPTSimHost final : private IQVLDigiHostCallbacks {
 public:
  // Loads the bundle with dlopen and calls its NewMachOPlugIn. Null with `error` set when the
  // bundle or its entry is missing or the entry fails (entryResult gets the entry's result).
  static std::unique_ptr<CQVLPTSimHost> LoadBundle(const std::string& path, std::string* error,
                                                   int32_t* entryResult = nullptr);
  // The same through an entry linked into this program (in-process tests).
  static std::unique_ptr<CQVLPTSimHost> LoadEntry(QVLNewMachOPlugInProc entry, std::string* error,
                                                  int32_t* entryResult = nullptr);
  // Unloads: every instance first, then the group, then the bundle.
  ~CQVLPTSimHost();
  CQVLPTSimHost(const CQVLPTSimHost&) = delete;
  CQVLPTSimHost& operator=(const CQVLPTSimHost&) = delete;

  SQVLPTSimGroup Group();
  std::vector<SQVLPTSimType> Types();
  bool IsViewRegistered(const std::string& name);

  // Creator, then EffectInit, at an integer sample rate. Null with `status` set on failure.
  CQVLPTSimInstance* CreateInstance(int32_t typeIndex, int32_t sampleRate,
                                    int32_t* status = nullptr);
  void DestroyInstance(CQVLPTSimInstance* instance);

  void SetMIDIAcceptedLevel(int32_t level);
  void SetMIDIFreeClientFails(bool fails);
  void SetHostTempo(double tempo);
  void SetAddView2Throws(bool throws);
  void GetResourceFileCalls(int32_t* use, int32_t* restore);

  void SetDelivery(EQVLPTSimDelivery delivery, EQVLPTSimEcho echo);
  // Called right before each host notification is delivered (instance, index, value).
  void SetDeliveryHook(std::function<void(CQVLPTSimInstance&, int32_t, int32_t)> hook);
  // Delivers the notifications held back in deferred mode: each written control once, with its
  // last written value, in the order the controls were first written.
  void Pump();
  size_t PendingNotifications() const { return pending_.size(); }

 private:
  struct SPending {
    CQVLPTSimInstance* instance;
    int32_t index;
    int32_t value;
  };

  CQVLPTSimHost() = default;
  static std::unique_ptr<CQVLPTSimHost> Start(std::unique_ptr<CQVLPTSimHost> host,
                                              QVLNewMachOPlugInProc entry, std::string* error,
                                              int32_t* entryResult);
  CQVLPTSimInstance* Find(IQVLDigiInstance* raw);
  void Deliver(CQVLPTSimInstance* instance, int32_t index, int32_t value);

  void ControlWritten(IQVLDigiInstance* instance, int32_t index, int32_t previous,
                      int32_t value) override;
  void ControlTouched(IQVLDigiInstance* instance, int32_t index, int32_t touching) override;

  void* library_ = nullptr;
  IQVLDigiPlugIn* plugIn_ = nullptr;
  std::vector<std::unique_ptr<CQVLPTSimInstance>> instances_;
  EQVLPTSimDelivery delivery_ = EQVLPTSimDelivery::kDeferred;
  EQVLPTSimEcho echo_ = EQVLPTSimEcho::kEveryWrite;
  std::function<void(CQVLPTSimInstance&, int32_t, int32_t)> hook_;
  std::vector<SPending> pending_;
  bool pumping_ = false;

  friend class CQVLPTSimInstance;
};
