// The bundle loaded and unloaded again and again, as hosts do when they scan and reload
// plug-ins: every cycle must give back what it took, and the module must really go away.
#include <cairo.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <string>

#include "tests/vst3/ScratchPresetFolder.h"
#include "tests/vst3/host/QVLTestHost.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The sanitizer runtime's count of heap bytes in use (its header is not installed here).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define VG_HEAP_CHECKED_BY_ASAN 1
#endif

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace QVLTestHost;

namespace {

struct BuildTreeBundle {
  BuildTreeBundle() { setenv("VG_VST3_BUNDLE", VG_TEST_BUNDLE, 0); }
} gBuildTreeBundle;

const FUID kProcessor{0x05D1888A, 0xE3BFFCEE, 0x45452C85, 0x939C4405};

std::string SoPath() { return BundlePath() + "/Contents/x86_64-linux/VelvetGrindVST3.so"; }

// Bytes of heap in use now.
size_t HeapInUse() {
#ifdef VG_HEAP_CHECKED_BY_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// One host cycle: load, entry, factory, both halves made, initialised and connected, one block
// processed, everything released, exit, unload.
void Cycle() {
  {
    Module module(BundlePath());
    ASSERT_TRUE(module.Ok()) << module.Error();
    Instance inst(module.Factory(), kProcessor);
    ASSERT_TRUE(inst.ok);
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    ASSERT_EQ(inst.processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(inst.component->setActive(true), kResultOk);
    inst.processor->setProcessing(true);
    ProcessBlock block(2, 2, 512);
    for (int32 i = 0; i < 512; ++i) block.In(0)[i] = block.In(1)[i] = 0.25f * ((i % 64) < 32 ? 1 : -1);
    ASSERT_EQ(inst.processor->process(block.data), kResultOk);
    inst.processor->setProcessing(false);
    inst.component->setActive(false);
  }
}

// The host draws with cairo itself (most hosts do), so cairo and the libraries under it are
// loaded before the module and stay loaded after it: their own start-up allocations are the
// host's, not the module's.
class VST3ModuleCycle : public ::testing::Test, QVLFreshPresets {
 protected:
  void SetUp() override { ASSERT_GT(cairo_version(), 0); }
};

}  // namespace

TEST_F(VST3ModuleCycle, UnloadsForGoodAfterExit) {
  Cycle();
  // Nothing keeps the module mapped once the host has closed it.
  void* still = dlopen(SoPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  EXPECT_EQ(still, nullptr) << "the module stays loaded after dlclose";
  if (still) dlclose(still);
}

TEST_F(VST3ModuleCycle, AHundredCyclesGiveBackTheirHeap) {
  for (int i = 0; i < 5; ++i) Cycle();  // the process's own first-use allocations settle
  const size_t before = HeapInUse();
  constexpr int kCycles = 100;
  for (int i = 0; i < kCycles; ++i) Cycle();
  const size_t after = HeapInUse();
  const double perCycle = (static_cast<double>(after) - static_cast<double>(before)) / kCycles;
  std::printf("heap growth per load/unload cycle: %.1f bytes\n", perCycle);
  EXPECT_LT(perCycle, 1024.0);
#ifdef VG_HEAP_CHECKED_BY_ASAN
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "leaks reported above";
#endif
}
// A host may keep the module loaded after its exit: the exit itself gives back what the module
// built for the process (the diode curves solved once, about 160 KB), not only the unload.
TEST_F(VST3ModuleCycle, ExitGivesBackWhatTheModuleBuilt) {
  Cycle();
  void* handle = dlopen(SoPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
  auto exitFn = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"));
  auto get = reinterpret_cast<IPluginFactory* (*)()>(dlsym(handle, "GetPluginFactory"));
  ASSERT_TRUE(entry && exitFn && get);
  const size_t loaded = HeapInUse();
  ASSERT_TRUE(entry(handle));
  IPluginFactory* factory = get();
  ASSERT_NE(factory, nullptr);
  {
    Instance inst(factory, kProcessor);
    ASSERT_TRUE(inst.ok);
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    ASSERT_EQ(inst.processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(inst.component->setActive(true), kResultOk);
    ProcessBlock block(2, 2, 512);
    ASSERT_EQ(inst.processor->process(block.data), kResultOk);
    inst.component->setActive(false);
  }
  factory->release();
  ASSERT_TRUE(exitFn());
  const double kept = static_cast<double>(HeapInUse()) - static_cast<double>(loaded);
  std::printf("heap the module keeps after its exit: %.0f bytes\n", kept);
  EXPECT_LT(kept, 4096.0);
  dlclose(handle);
}
