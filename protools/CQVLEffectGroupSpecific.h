// This product's group: identity values and the three effect types (real-time stereo,
// real-time mono, AudioSuite), with their process creators.
// Threads: inside the library's serialised entry points.
#pragma once

#include "protools/CQVLEffectGroup.h"

class CEffectProcess;

class CQVLEffectGroupSpecific : public CQVLEffectGroup {
 public:
  CQVLEffectGroupSpecific();
  ~CQVLEffectGroupSpecific() override;

  void CreateEffectTypes() override;
  // The first argument is ignored.
  void CreateAddEffectSet(long reserved, long typeID, long productID, long category,
                          long sampleRateSupport) override;
};

CEffectProcess* CreateFretForgeProRTAS();
CEffectProcess* CreateFretForgeProRTASmono();
CEffectProcess* CreateFretForgeProAS();
