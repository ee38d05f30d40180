// What a host or a stored preset may hand the engine that it must survive unchanged: block sizes
// outside any sensible range, a mono caller with one pointer per direction, and parameter values
// that are NaN, infinite or out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/CQVLFretForgePlugInDSP.h"
#include "engine/CQVLXMLPresetStore.h"
#include "params/QVLBuildFlavour.h"
#include "tests/QVLTestHelpers.h"
#include "tests/engine/PresetStoreTestSupport.h"
#include "tests/engine/pedals/DrivePedalTestSupport.h"

namespace {

constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;

class EngineHostInput : public ::testing::Test {
 protected:
  EngineHostInput() : env(CQVLXMLPresetStore::kFolderVariable, folder.path) {}
  std::unique_ptr<CQVLFretForgePlugInDSP> Engine(long program) {
    std::unique_ptr<CQVLFretForgePlugInDSP> e(new CQVLFretForgePlugInDSP(false, false));
    e->SetSampleRate(48000.0);
    e->SetPlugInProgram(program);
    return e;
  }
  presettest::TempFolder folder;
  presettest::ScopedEnv env;
};

// Stereo blocks of `chunk` frames through the engine; returns both channels, left first.
std::vector<float> RunStereo(CQVLFretForgePlugInDSP& e, const std::vector<float>& l,
                             const std::vector<float>& r, size_t chunk) {
  std::vector<float> outL(l.size()), outR(r.size());
  long list[16];
  for (size_t done = 0; done < l.size(); done += chunk) {
    const long n = static_cast<long>(std::min(chunk, l.size() - done));
    float* ins[2] = {const_cast<float*>(l.data()) + done, const_cast<float*>(r.data()) + done};
    float* outs[2] = {outL.data() + done, outR.data() + done};
    long count = 0;
    e.ProcessReplacing(ins, outs, n, list, count);
  }
  outL.insert(outL.end(), outR.begin(), outR.end());
  return outL;
}

using qvltest::BitwiseEqual;

TEST_F(EngineHostInput, BlockSizesOutsideOneTo65536CountAsTheNearestEnd) {
  struct Case {
    long requested, countsAs;
  } cases[] = {{-1, 1}, {-512, 1}, {0, 1}, {65537, 65536}, {1L << 30, 65536},
               {std::numeric_limits<long>::min(), 1}, {std::numeric_limits<long>::max(), 65536}};
  const std::vector<float> l = drivepedaltest::Noise(3000, 0.5f, 1);
  const std::vector<float> r = drivepedaltest::Noise(3000, 0.5f, 2);
  for (const Case& c : cases) {
    auto bad = Engine(4), good = Engine(4);
    bad->SetBlockSize(c.requested);
    good->SetBlockSize(c.countsAs);
    std::vector<float> a, b;
    EXPECT_NO_THROW(a = RunStereo(*bad, l, r, 700)) << c.requested;
    b = RunStereo(*good, l, r, 700);
    EXPECT_TRUE(BitwiseEqual(a, b)) << c.requested;
    EXPECT_GT(drivepedaltest::Peak(a), 0.01) << c.requested;
  }
}

// One-entry pointer arrays, allocated on their own so that AddressSanitizer sees a read of a
// second entry. Channel 0 sounds as it does for a stereo caller with the same input twice, also
// in place and for blocks longer than the engine's own channel buffer.
TEST_F(EngineHostInput, MonoCallerWithOneEntryArrays) {
  for (bool inPlace : {false, true}) {
    for (size_t chunk : {size_t{256}, size_t{10000}}) {
      auto mono = Engine(7), stereo = Engine(7);
      mono->setInOutsNumber(1, 1);
      mono->SetBlockSize(256);
      stereo->SetBlockSize(256);
      const std::vector<float> x = drivepedaltest::Noise(20000, 0.5f, 3);
      std::vector<float> out(x.size());
      if (inPlace) out = x;
      std::unique_ptr<float*[]> ins(new float*[1]), outs(new float*[1]);
      long list[16];
      for (size_t done = 0; done < x.size(); done += chunk) {
        const long n = static_cast<long>(std::min(chunk, x.size() - done));
        ins[0] = (inPlace ? out.data() : const_cast<float*>(x.data())) + done;
        outs[0] = out.data() + done;
        long count = 0;
        mono->ProcessReplacing(ins.get(), outs.get(), n, list, count);
      }
      std::vector<float> expected = RunStereo(*stereo, x, x, chunk);
      expected.resize(x.size());
      EXPECT_TRUE(BitwiseEqual(out, expected)) << "in place " << inPlace << ", chunk " << chunk;
    }
  }
}

// Each route a value can take from outside; the knob parameter (0 to 100 %) starts at a known
// value, then a NaN or infinity leaves it there and a finite value outside the range lands on
// the range's end.
enum class Route { kVST, kRTAS, kTwoArguments, kAU, kSetProgram, kAlgValues };

struct ValueCase {
  Route route;
  double value;  // control value for kVST..kSetProgram, physical for kAU and kAlgValues
  double expectedPhysical;
};

class EngineParameterValue : public EngineHostInput,
                             public ::testing::WithParamInterface<ValueCase> {};

TEST_P(EngineParameterValue, NonFiniteIsIgnoredAndOutOfRangeClamped) {
  const ValueCase& c = GetParam();
  auto e = Engine(0);
  const long knob = kFirst + 2;
  long list[16], count = 0;
  e->SetRTASParameter(knob, 0.25f, list, count);  // 25 %
  const float v = static_cast<float>(c.value);
  switch (c.route) {
    case Route::kVST: e->SetVSTParameter(knob, v, list, count); break;
    case Route::kRTAS: e->SetRTASParameter(knob, v, list, count); break;
    case Route::kTwoArguments: e->SetPlugInParameter(knob, v); break;
    case Route::kAU: e->SetAUParameter(knob, v, list, count); break;
    case Route::kSetProgram: {
      std::map<long, float> values;
      for (long k = kFirst; k < kFirst + 8; ++k) values[k] = e->GetPlugInParameter(k);
      values[knob] = v;
      e->SetProgram(values);
      break;
    }
    case Route::kAlgValues: {
      std::vector<float> values = e->GetAlgParameterValues();
      values[2] = v;
      e->SetAlgParameterValues(values);
      break;
    }
  }
  EXPECT_NEAR(e->GetAUParameter(knob), c.expectedPhysical, 1e-4);
  const float control = e->GetVSTParameter(knob);
  EXPECT_TRUE(control >= 0.0f && control <= 1.0f) << control;
  const std::string shown = e->GetParameterString(knob, false, true);
  EXPECT_EQ(shown.find("nan"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("inf"), std::string::npos) << shown;
}

std::vector<ValueCase> ValueCases() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<ValueCase> cases;
  for (Route route : {Route::kVST, Route::kRTAS, Route::kTwoArguments, Route::kSetProgram}) {
    for (double bad : {nan, inf, -inf}) cases.push_back({route, bad, 25.0});
    cases.push_back({route, 1e30, 100.0});
    cases.push_back({route, 1.5, 100.0});
    cases.push_back({route, -3.0, 0.0});
    cases.push_back({route, 0.5, 50.0});
  }
  for (Route route : {Route::kAU, Route::kAlgValues}) {
    for (double bad : {nan, inf, -inf}) cases.push_back({route, bad, 25.0});
    cases.push_back({route, 1e30, 100.0});
    cases.push_back({route, 150.0, 100.0});
    cases.push_back({route, -3.0, 0.0});
    cases.push_back({route, 50.0, 50.0});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Routes, EngineParameterValue, ::testing::ValuesIn(ValueCases()));

TEST_F(EngineHostInput, ModelValuesOutsideTheListLandOnItsEnds) {
  auto e = Engine(0);
  const long model = kFirst + 1;
  long list[16], count = 0;
  e->SetAUParameter(model, 1e30f, list, count);
  EXPECT_EQ(e->GetAUParameter(model), 7.0f);
  e->SetAUParameter(model, -1e30f, list, count);
  EXPECT_EQ(e->GetAUParameter(model), 0.0f);
  e->SetAUParameter(model, std::numeric_limits<float>::quiet_NaN(), list, count);
  EXPECT_EQ(e->GetAUParameter(model), 0.0f);
}

}  // namespace
