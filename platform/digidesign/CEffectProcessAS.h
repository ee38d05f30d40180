// AudioSuite (offline) effect process: the library hands it the region's connections and adds
// what ProcessAudio returns to its running count.
// Threads: ProcessAudio inside the group's critical section.
#pragma once

#include "platform/digidesign/CProcess.h"

// One port of an AudioSuite call: on an input the samples available, on an output the capacity
// on entry and the processed count on return.
struct SASConnection {
  float* fBuffer;
  long fNumSamples;
};

constexpr int kMaxASConnections = 2;

class CEffectProcessAS : public virtual CEffectProcess {
 public:
  virtual long ProcessAudio(bool isMasterBypassed) = 0;
  // Null when the port is not connected (or out of range).
  SASConnection* GetInputConnection(long index);
  SASConnection* GetOutputConnection(long index);
  long long GetRunningCount() const { return runningCount_; }

  // Library side: the connections of the next call (null for an unconnected port).
  void SetConnections(SASConnection* const inputs[kMaxASConnections],
                      SASConnection* const outputs[kMaxASConnections]);
  void AddToRunningCount(long count) { runningCount_ += count; }

 private:
  SASConnection* inputs_[kMaxASConnections] = {nullptr, nullptr};
  SASConnection* outputs_[kMaxASConnections] = {nullptr, nullptr};
  long long runningCount_ = 0;
};
