// The whole engine against the stored excerpts of its earlier output (velvet-grind-reference):
// for every model, on the demo phrase and on a full-scale noise burst at 48000 Hz, no sample
// differs by more than -120 dB relative to the output's peak. Model 1's DC blocker, which came
// later, is left out for the comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/reference/QVLReferenceRenders.h"

namespace {

TEST(EngineReference, EveryModelWithin120dBOfTheStoredOutput) {
  std::ifstream file(VG_ENGINE_REFERENCE, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  qvlreference::ParsedReference reference;
  ASSERT_TRUE(file && qvlreference::ReadReference(text.str(), reference)) << VG_ENGINE_REFERENCE;
  ASSERT_EQ(reference.excerpts.size(), 2u * qvlreference::kNumModels);

  for (const auto& stored : reference.excerpts) {
    const auto render = qvlreference::RenderCase(
        stored.model, 48000.0, static_cast<qvlreference::Signal>(stored.signal), 0,
        [](CQVLDrivePedalsSimulationDSP& alg) { alg.SetDCBlocking(false); });
    const std::vector<float> excerpt = qvlreference::ExcerptOf(render);
    ASSERT_EQ(excerpt.size(), stored.samples.size()) << "model " << stored.model;
    ASSERT_GT(stored.peak, 0.0) << "model " << stored.model;
    double worst = std::fabs(qvlreference::PeakOf(render) - stored.peak);
    for (size_t i = 0; i < excerpt.size(); ++i)
      worst = std::max(worst, std::fabs(double(excerpt[i]) - double(stored.samples[i])));
    const double dB = 20.0 * std::log10(worst / stored.peak + 1e-300);
    EXPECT_LE(worst, 1e-6 * stored.peak)
        << "model " << stored.model << (stored.signal ? " noise burst" : " demo phrase") << ": "
        << dB << " dB";
    if (std::getenv("VG_PRINT_REFERENCE"))
      std::printf("model %d  %s  worst difference %.1f dB re peak %.4f\n", stored.model,
                  stored.signal ? "noise burst" : "demo phrase", dB, stored.peak);
  }
}

}  // namespace
