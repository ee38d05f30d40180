/*
 * Feeds one instance the same buffers from a separate thread until told to stop. Start launches
 * the loop and Stop ends it after the current block; the two threads share only the atomics and
 * the instance, which must outlive this object.
 */
#include "tools/ptsim/CQVLPTSimRealtimeThread.h"

#include <cmath>

#include "tools/ptsim/CQVLPTSimInstance.h"

CQVLPTSimRealtimeThread::CQVLPTSimRealtimeThread(CQVLPTSimInstance& instance, int32_t channels,
                                                 int32_t blockSize)
    : instance_(instance),
      blockSize_(blockSize),
      inputs_(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(blockSize))),
      outputs_(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(blockSize))) {
  for (auto& channel : inputs_)
    for (size_t i = 0; i < channel.size(); ++i)
      channel[i] = 0.8f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
}

CQVLPTSimRealtimeThread::~CQVLPTSimRealtimeThread() { Stop(); }

void CQVLPTSimRealtimeThread::Start() {
  // A second Start returns here, because assigning to a thread that is still joinable would
  // terminate the program.
  if (running_.exchange(true)) return;
  thread_ = std::thread([this] { Run(); });
}

void CQVLPTSimRealtimeThread::Stop() {
  running_.store(false);
  // Stop may run twice, as an explicit call and then from the destructor; after the first join the
  // thread is no longer joinable.
  if (thread_.joinable()) thread_.join();
}

void CQVLPTSimRealtimeThread::Run() {
  std::vector<float*> in, out;
  for (auto& c : inputs_) in.push_back(c.data());
  for (auto& c : outputs_) out.push_back(c.data());
  while (running_.load(std::memory_order_relaxed)) {
    instance_.RenderAudio(in.data(), out.data(), blockSize_);
    for (const auto& c : outputs_)
      for (float v : c)
        if (!std::isfinite(v)) allFinite_.store(false);
    blocks_.fetch_add(1);
  }
}
