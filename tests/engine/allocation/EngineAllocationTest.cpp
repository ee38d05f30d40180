// Processing allocates nothing: a counting operator new for this whole test binary, and the
// product engine run the way a host runs it (steady knobs, every knob gliding, host tempo
// changes, a NaN block) for every model. Only the first block after a set-up may allocate.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "engine/CQVLFretForgePlugInDSP.h"
#include "engine/CQVLXMLPresetStore.h"
#include "params/QVLBuildFlavour.h"
#include "tests/QVLTestHelpers.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void* Allocate(std::size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;
constexpr long kBlock = 512;

class EngineAllocation : public ::testing::TestWithParam<int> {};

TEST_P(EngineAllocation, NoneAfterTheFirstBlockOfASetUp) {
  qvltest::TempFolder folder;
  setenv(CQVLXMLPresetStore::kFolderVariable, folder.path.c_str(), 1);
  CQVLFretForgePlugInDSP engine(false, false);
  engine.setInOutsNumber(2, 2);
  engine.SetSampleRate(48000.0);
  engine.SetBlockSize(kBlock);
  engine.SetPlugInProgram(GetParam());

  std::vector<float> l(kBlock), r(kBlock), outL(kBlock), outR(kBlock);
  uint32_t seed = 1;
  auto noise = [&](std::vector<float>& x) {
    for (float& v : x) {
      seed = seed * 1664525u + 1013904223u;
      v = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
  };
  long changed[16];
  auto block = [&]() {
    noise(l);
    noise(r);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {outL.data(), outR.data()};
    long count = 0;
    engine.ProcessReplacing(ins, outs, kBlock, changed, count);
  };
  block();  // the set-up: resamplers and work buffers

  gCounting = true;
  gAllocations = 0;
  int* volatile probe = new int(1);  // the counter sees allocations at all
  delete probe;
  ASSERT_EQ(gAllocations.exchange(0), 1);
  for (int i = 0; i < 20; ++i) block();  // steady knobs
  for (int i = 0; i < 40; ++i) {         // every knob gliding, the host's tempo moving
    long count = 0;
    for (long k = 0; k < 6; ++k)
      engine.SetVSTParameter(kFirst + 2 + k, static_cast<float>((i * 7 + k * 3) % 10) / 10.0f,
                             changed, count);
    engine.CheckTempo(120.0 + i);
    block();
  }
  l[100] = std::numeric_limits<float>::quiet_NaN();
  {
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {outL.data(), outR.data()};
    long count = 0;
    engine.ProcessReplacing(ins, outs, kBlock, changed, count);
  }
  for (int i = 0; i < 5; ++i) block();
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0) << "program " << GetParam();
  EXPECT_TRUE(std::isfinite(outL[0]));
  unsetenv(CQVLXMLPresetStore::kFolderVariable);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, EngineAllocation, ::testing::Range(0, 8));

}  // namespace
