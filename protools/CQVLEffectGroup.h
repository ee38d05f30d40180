// The maker's effect group: registers the plug-in's custom view after the types exist and hands
// out unique MIDI node identifiers to its process objects.
// Threads: inside the library's serialised entry points.
#pragma once

#include <cstdint>
#include <set>

#include "platform/digidesign/CProcessGroup.h"

class CQVLEffectGroup : public CEffectGroup {
 public:
  CQVLEffectGroup();
  ~CQVLEffectGroup() override;

  // The library's initialisation (which creates the effect types), then the view creator
  // under "NoUIView".
  void Initialize() override;

  // Reserves the smallest free identifier at or above *id (1 when *id is 0), wrapping past
  // 2147483647 to 1; writes it back and returns it.
  virtual long GetUniqueNodeInfo(long* id);
  // Releases an identifier; an unknown one is ignored.
  virtual void DeleteUniqueNodeInfo(long id);
  virtual void CreateAddEffectSet(long reserved, long typeID, long productID, long category,
                                  long sampleRateSupport) = 0;

  std::set<int32_t> uniqueNodeIds;
};
