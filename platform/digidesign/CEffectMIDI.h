// The host's MIDI system as the plug-in library presents it: a process registers at the highest
// client level the host accepts, and a transport reads the host tempo while the registration is
// at level 2 or more.
// Threads: RegisterMIDI, DirectMidi_FreeClient and ClearWorld inside serialised entry points;
// GetCurrentTempo on the real-time thread, lock-free.
#pragma once

#include <atomic>

class CProcess;
struct SQVLDigiHostSettings;

struct SDirectMidiClient {
  long nodeId = 0;
  SQVLDigiHostSettings* host = nullptr;
};

class CEffectMIDIWorld {
 public:
  // Tries the client levels from maxLevel down to 1 and keeps the first the host accepts.
  // 0 on success; an error when the host accepts none.
  long RegisterMIDI(long maxLevel, long nodeId, CProcess* process);
  // The registered client, null when none.
  SDirectMidiClient* GetClient();
  void ClearWorld();
  long GetClientLevel() const { return level_.load(std::memory_order_acquire); }
  // The host tempo source while registered (null otherwise).
  const std::atomic<double>* GetTempoSource() const {
    return tempo_.load(std::memory_order_acquire);
  }

 private:
  std::atomic<long> level_{0};
  std::atomic<const std::atomic<double>*> tempo_{nullptr};
  SDirectMidiClient client_;
  bool registered_ = false;
};

// 0 on success; the host may refuse.
long DirectMidi_FreeClient(SDirectMidiClient* client);

class CEffectMIDITransport {
 public:
  explicit CEffectMIDITransport(CEffectMIDIWorld* world) : world_(world) {}
  // 0 and the host tempo while the world is registered at level 2 or more; else an error and
  // *tempo is not written.
  long GetCurrentTempo(double* tempo);

 private:
  CEffectMIDIWorld* world_;
};
