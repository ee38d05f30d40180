// Set-up calls from a host while audio plays: a tempo change or a repeated rate or block-size
// call must not touch the sound; only a new rate or a block longer than the work buffers builds
// the processing again from a cleared state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "engine/CQVLFretForgePlugInDSP.h"
#include "engine/CQVLXMLPresetStore.h"
#include "tests/QVLTestHelpers.h"
#include "tests/engine/PresetStoreTestSupport.h"
#include "tests/engine/pedals/DrivePedalTestSupport.h"

namespace {

using namespace drivepedaltest;

using qvltest::BitwiseEqual;

// Renders noise through the product engine at 48000 Hz in blocks of 512, handing the host tempo
// of each block to CheckTempo first, as the Pro Tools binding does.
std::vector<float> RenderWithTempo(int program, const std::function<double(double)>& tempoAt) {
  presettest::TempFolder folder;
  presettest::ScopedEnv env(CQVLXMLPresetStore::kFolderVariable, folder.path);
  CQVLFretForgePlugInDSP engine(false, false);
  engine.setInOutsNumber(2, 2);
  engine.SetSampleRate(48000.0);
  engine.SetBlockSize(512);
  engine.SetPlugInProgram(program);
  const size_t frames = 10 * 48000;
  const std::vector<float> in = Noise(frames, 0.4f, 17);
  std::vector<float> outL(frames), outR(frames);
  std::vector<long> changed(16);
  for (size_t done = 0; done < frames; done += 512) {
    engine.CheckTempo(tempoAt(static_cast<double>(done) / 48000.0));
    float* ins[2] = {const_cast<float*>(in.data()) + done, const_cast<float*>(in.data()) + done};
    float* outs[2] = {outL.data() + done, outR.data() + done};
    long count = 0;
    engine.ProcessReplacing(ins, outs, static_cast<long>(std::min<size_t>(512, frames - done)),
                            changed.data(), count);
  }
  outL.insert(outL.end(), outR.begin(), outR.end());
  return outL;
}

TEST(DrivePedalSetUp, TempoRampSoundsExactlyLikeAConstantTempo) {
  for (int program : {4, 7}) {
    const std::vector<float> constant = RenderWithTempo(program, [](double) { return 120.0; });
    const std::vector<float> ramp =
        RenderWithTempo(program, [](double t) { return 120.0 + 2.0 * t; });  // 120 to 140 in 10 s
    EXPECT_TRUE(BitwiseEqual(ramp, constant)) << "program " << program;
    EXPECT_GT(Peak(constant), 0.01);
  }
}

// Each case changes the set-up of a settled rig at 48000 Hz with buffers for 512 frames; a twin
// rig gets no call. Without a rebuild both then play bit-identically; with one, the next Init
// starts from cleared states and knobs restarting at about 0.
struct SetUpCase {
  const char* name;
  std::function<void(Rig&)> change;
  bool rebuilds;
};

class DrivePedalSetUpCall : public ::testing::TestWithParam<SetUpCase> {};

TEST_P(DrivePedalSetUpCall, RebuildsOnlyForANewRateOrALongerBlock) {
  for (int model : {1, 3, 7}) {
    Rig rig(48000.0, 512, model), twin(48000.0, 512, model);
    Stereo warm;
    warm.l = Noise(9600, 0.5f, 3);
    warm.r = Noise(9600, 0.5f, 4);
    rig.Run(warm, 512);
    twin.Run(warm, 512);
    const float smoothed = rig.alg->GetSmoothedKnob(0);

    GetParam().change(rig);
    rig.Block(Stereo(0));  // takes the flag and runs Init, processes nothing
    twin.Block(Stereo(0));
    if (GetParam().rebuilds) {
      EXPECT_TRUE(rig.alg->FilterStatesAreClear()) << "model " << model;
      EXPECT_EQ(rig.alg->GetSmoothedKnob(0), -0.1f) << "model " << model;
    } else {
      EXPECT_FALSE(rig.alg->FilterStatesAreClear()) << "model " << model;
      EXPECT_EQ(rig.alg->GetSmoothedKnob(0), smoothed) << "model " << model;
      Stereo next;
      next.l = Noise(4096, 0.5f, 5);
      next.r = Noise(4096, 0.5f, 6);
      const Stereo a = rig.Run(next, 512), b = twin.Run(next, 512);
      EXPECT_TRUE(BitwiseEqual(a.l, b.l) && BitwiseEqual(a.r, b.r)) << "model " << model;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, DrivePedalSetUpCall,
    ::testing::Values(
        SetUpCase{"FlagAlone", [](Rig& r) { r.alg->RaiseSetupChanged(); }, false},
        SetUpCase{"SameRate", [](Rig& r) { r.SetRate(48000.0); }, false},
        SetUpCase{"SameBlock", [](Rig& r) { r.SetBlockSize(512); }, false},
        SetUpCase{"ShorterBlock", [](Rig& r) { r.SetBlockSize(64); }, false},
        SetUpCase{"BlockOfZero", [](Rig& r) { r.SetBlockSize(0); }, false},
        SetUpCase{"NegativeBlock", [](Rig& r) { r.SetBlockSize(static_cast<unsigned long>(-512L)); },
                  false},
        SetUpCase{"NewRate", [](Rig& r) { r.SetRate(44100.0); }, true},
        SetUpCase{"LongerBlock", [](Rig& r) { r.SetBlockSize(1024); }, true},
        SetUpCase{"HugeBlock", [](Rig& r) { r.SetBlockSize(1ul << 30); }, true}),
    [](const ::testing::TestParamInfo<SetUpCase>& info) { return std::string(info.param.name); });

}  // namespace
