// The real-time thread renders stereo and mono instances while the user-interface thread writes
// values, automates, selects programs, restores chunks, pulls meters and idles: no data race
// (run under ThreadSanitizer) and every output sample finite.
#include <gtest/gtest.h>

#include <thread>

#include "platform/digidesign/CProcessGroup.h"
#include "tests/protools/PTTestSupport.h"
#include "tools/ptsim/CQVLPTSimRealtimeThread.h"

namespace {

using namespace pttest;

TEST(ProToolsConcurrencyTest, RealTimeRendersBesideUserInterfaceCalls) {
  auto [host, stereo, mono] = LoadWithTwoInstances(kStereo, kMono, 48000);
  ASSERT_TRUE(stereo && mono);
  const std::vector<unsigned char> chunk = stereo->SaveChunk();
  CQVLPTSimRealtimeThread rtStereo(*stereo, 2, 256);
  CQVLPTSimRealtimeThread rtMono(*mono, 1, 300);
  rtStereo.Start();
  rtMono.Start();
  long iterations = 0;
  while ((rtStereo.BlocksRendered() < 200 || rtMono.BlocksRendered() < 200 || iterations < 200) &&
         iterations < 200000) {
    for (CQVLPTSimInstance* instance : {stereo, mono}) {
      CQVLFretForgePT* process = FretForge(instance);
      const int k = static_cast<int>(iterations % 8);
      process->SetPlugInParameter(3 + k % 6, static_cast<float>(k) / 7.0f);
      instance->SetNormalised(2, static_cast<double>(k) / 7.0);
      if (k == 3) process->SetPlugInProgram(iterations % 8);
      if (k == 5) instance->RestoreChunk(chunk);
      if (k == 6) instance->SetNormalised(1, iterations % 16 == 6 ? 0.0 : 1.0);
      host->SetHostTempo(100.0 + static_cast<double>(k));
      instance->PullMeters();
      instance->DoTokenIdle();
    }
    host->Pump();
    ++iterations;
    std::this_thread::yield();
  }
  // The real-time callback takes no lock: it keeps rendering while this thread holds the
  // group's critical section.
  ASSERT_TRUE(gProcessGroup);
  gProcessGroup->GetCriticalSection().Enter();
  const long before = rtStereo.BlocksRendered();
  while (rtStereo.BlocksRendered() < before + 20) std::this_thread::yield();
  gProcessGroup->GetCriticalSection().Leave();
  rtStereo.Stop();
  rtMono.Stop();
  EXPECT_GT(rtStereo.BlocksRendered(), 0);
  EXPECT_GT(rtMono.BlocksRendered(), 0);
  EXPECT_TRUE(rtStereo.AllFinite());
  EXPECT_TRUE(rtMono.AllFinite());
}

}  // namespace
