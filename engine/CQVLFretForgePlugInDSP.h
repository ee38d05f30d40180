// The product's engine: the framework with one algorithm, the drive-pedal algorithm at key 0,
// its own parameter info over the product table, and the product's rules: "Effect State"
// switches the algorithm's bypass, only the eight product parameters answer reads, and the
// changed-list capacities are the first parameter index plus 10 (11 Pro Tools, 10 VST3).
// The user-preset store is the process-wide default store, installed before the preset lists
// are first built.
//
// Threads: as CQVLPlugInDSP. SetPlugInParameter runs on the user-interface thread in the Pro
// Tools build and, for host parameter changes, on the audio thread in the VST3 build; the
// bypass it writes is atomic. Construction and destruction while no block is processed.
// No virtual destructor: owners delete the object as this class (hence final).
#pragma once

#include <string>

#include "engine/CQVLPlugInDSP.h"

class CQVLFretForgePlugInDSP final : public CQVLPlugInDSP {
 public:
  // Both arguments are ignored (the adapters pass false, false).
  CQVLFretForgePlugInDSP(bool, bool);
  // Deletes the parameter info with its table, then the framework deletes the algorithm.
  ~CQVLFretForgePlugInDSP();

  using CQVLPlugInDSP::SetPlugInParameter;
  // 0 outside [first index, first index + 8); else the algorithm's control value.
  float GetPlugInParameter(long index) override;
  // The framework's setter; then, for "Effect State", bypass = (value < 0.5). A NaN or infinite
  // value changes neither the parameter nor the bypass.
  void SetPlugInParameter(long index, float value, long* changedList,
                          long& changedCount) override;
  void ProcessReplacing(float** inputs, float** outputs, long frames, long* changedList,
                        long& changedCount) override;
  // Never any data: null, and count is not written.
  float* GetCustomFloatDataFromDSP(long id, long& count) override;
  long GetMaxNumSetParameterChangedParams() override;
  long GetMaxNumProcessingChangedParams() override;
  long GetFirstPresetParameter() override;
  std::string ProcessMessage(const std::string& message) override;
};

// Takes no argument and returns 0; exported from the Pro Tools bundle only.
extern "C" int getPrivateDocs();
