/*
 * Registration and reading meet in two atomics, the client level and the pointer to the host's
 * tempo. RegisterMIDI stores the level last and ClearWorld resets it first, so a level of 2 or
 * more read by GetCurrentTempo on the real-time thread normally comes with a tempo source.
 */
#include "platform/digidesign/CEffectMIDI.h"

#include "platform/digidesign/CProcess.h"
#include "platform/digidesign/CProcessGroup.h"

long CEffectMIDIWorld::RegisterMIDI(long maxLevel, long nodeId, CProcess* process) {
  SQVLDigiHostSettings* host = process ? process->GetHostSettings() : nullptr;
  // Without a process or host this is 0, so every level is skipped and host is not dereferenced
  // below. With maxLevel 3 and an accepted level of 2, level 3 is skipped and 2 registered.
  const long accepted = host ? host->midiAcceptedLevel.load() : 0;
  for (long level = maxLevel; level >= 1; --level) {
    if (level > accepted) continue;
    client_.nodeId = nodeId;
    client_.host = host;
    registered_ = true;
    tempo_.store(&host->hostTempo, std::memory_order_release);
    level_.store(level, std::memory_order_release);
    return kFicNoErr;
  }
  return kFicMIDIErr;
}

SDirectMidiClient* CEffectMIDIWorld::GetClient() { return registered_ ? &client_ : nullptr; }

void CEffectMIDIWorld::ClearWorld() {
  level_.store(0, std::memory_order_release);
  tempo_.store(nullptr, std::memory_order_release);
  registered_ = false;
  client_ = SDirectMidiClient{};
}

long DirectMidi_FreeClient(SDirectMidiClient* client) {
  if (!client) return kFicMIDIErr;
  if (client->host && client->host->midiFreeClientFails.load()) return kFicMIDIErr;
  return kFicNoErr;
}

long CEffectMIDITransport::GetCurrentTempo(double* tempo) {
  if (!world_ || !tempo || world_->GetClientLevel() < 2) return kFicMIDIErr;
  const std::atomic<double>* source = world_->GetTempoSource();
  // ClearWorld may run between the level check and this load, so null is still possible.
  if (!source) return kFicMIDIErr;
  *tempo = source->load(std::memory_order_relaxed);
  return kFicNoErr;
}
