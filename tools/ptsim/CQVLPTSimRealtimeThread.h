// A dedicated real-time thread for the host simulator: renders one instance block after block
// (no lock, no automation, as the host's real-time callback does) while the user-interface
// thread keeps using the instance, and checks that every output sample is finite.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class CQVLPTSimInstance;

class CQVLPTSimRealtimeThread {
 public:
  // `channels` input and output buffers of `blockSize` samples, fed with a fixed test signal.
  CQVLPTSimRealtimeThread(CQVLPTSimInstance& instance, int32_t channels, int32_t blockSize);
  ~CQVLPTSimRealtimeThread();
  CQVLPTSimRealtimeThread(const CQVLPTSimRealtimeThread&) = delete;
  CQVLPTSimRealtimeThread& operator=(const CQVLPTSimRealtimeThread&) = delete;

  void Start();
  void Stop();
  long BlocksRendered() const { return blocks_.load(); }
  bool AllFinite() const { return allFinite_.load(); }

 private:
  void Run();

  CQVLPTSimInstance& instance_;
  int32_t blockSize_;
  std::vector<std::vector<float>> inputs_;
  std::vector<std::vector<float>> outputs_;
  std::atomic<bool> running_{false};
  std::atomic<long> blocks_{0};
  std::atomic<bool> allFinite_{true};
  std::thread thread_;
};
