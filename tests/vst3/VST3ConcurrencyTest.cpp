// The audio thread processes without pause while the main thread restores state, sends values,
// selects and saves presets and saves state: no data race (run under ThreadSanitizer), and the
// output stays finite.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "tests/vst3/ScratchPresetFolder.h"
#include "tests/vst3/VST3TestInstance.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace QVLTestHost;

// One thread loops over process() with a single block while the test body runs sixty rounds of
// state restore, value message, preset selection and state save on the same component. After
// start-up only the runner's lambda touches the block and the phase counter, so any race found
// lies in the plug-in and not in the test. The atomic flag is the one result handed back, and it
// is read after the runner has been stopped.
TEST(VST3Concurrency, ProcessingWhileTheMainThreadChangesEverything) {
  QVLFreshPresetFolder();
  QVLTestInstance t;
  ASSERT_TRUE(t.inst.ok);
  ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
  ASSERT_EQ(t.inst.processor->setupProcessing(setup), kResultOk);
  t.inst.component->setActive(true);
  t.inst.processor->setProcessing(true);

  ProcessBlock block(2, 2, 256);
  std::atomic<bool> finite{true};
  long phase = 0;
  AudioRunner audio([&] {
    for (int32 c = 0; c < 2; ++c)
      for (int32 i = 0; i < 256; ++i) block.In(c)[i] = 0.3f * std::sin(0.02f * static_cast<float>(phase + i));
    phase += 256;
    block.inChanges.Clear();
    // The value moves with every block but stays below 1: phase 256 gives 0.256, and phase 1024
    // wraps to 0.024.
    block.inChanges.Add(3, {{0, static_cast<double>(phase % 1000) / 1000.0}});
    block.outChanges.Clear();
    t.inst.processor->process(block.data);
    for (int32 c = 0; c < 2; ++c)
      for (int32 i = 0; i < 256; ++i)
        if (!std::isfinite(block.Out(c)[i])) finite = false;
  });

  for (int round = 0; round < 60; ++round) {
    // Entry 1 is the model, so each round restores a different one: round 3 gives 3/7.
    std::vector<float> values = {1.0f, static_cast<float>(round % 8) / 7.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.1f, 0.3f};
    std::string bytes(32, '\0');
    std::memcpy(&bytes[0], values.data(), 32);
    MemoryStream in(bytes);
    t.inst.component->setState(&in);

    HostMessage* value = MakeMessage("WA_SP");
    value->attributes->setInt("WA_PI", 2);
    value->attributes->setFloat("WA_PV", (round % 10) / 10.0);
    QVLSend(t.inst.componentPoint, value);

    const std::string select = "CQVLSetSelectedPresetNumber" + std::to_string(round % 8);
    QVLSend(t.inst.componentPoint, QVLBinaryMessage("PrsHnd", "CQVLSetSelectedPresetNumber", select));
    // Rounds 0, 20 and 40 save, so only three presets are added.
    if (round % 20 == 0) {
      const std::string save = "CQVLSetPresetAsSaveAsTake " + std::to_string(round);
      QVLSend(t.inst.componentPoint, QVLBinaryMessage("PrsHnd", "CQVLSetPresetAsSaveAs", save));
    }
    MemoryStream out;
    EXPECT_EQ(t.inst.component->getState(&out), kResultOk);
    EXPECT_EQ(out.data.size(), 32u);
  }
  while (audio.Iterations() < 50) std::this_thread::yield();
  // Stopping comes before setProcessing(false), so that deactivation does not overlap a running
  // block.
  audio.Stop();
  EXPECT_TRUE(finite.load());
  t.inst.processor->setProcessing(false);
  t.inst.component->setActive(false);
}
