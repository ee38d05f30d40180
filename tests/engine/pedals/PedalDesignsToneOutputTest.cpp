// Tone and output (level) designs of the pedal models, checked as digital filters at the chains'
// rates against the circuits' analog transfer functions and the figures of their circuits.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/pedals/QVLPedalFilterDesigns.h"
#include "tests/engine/pedals/PedalDesignsPrototypes.h"

namespace {

using namespace PedalPrototypes;
namespace D = QVLPedalFilterDesigns;

constexpr float kKnobs[] = {0.0f, 0.1f, 0.5f, 0.75f, 1.0f};

Designed Tone(float tone, int model, double fs) {
  Designed d;
  D::DesignCoefsToneFilter(d.b, d.a, tone, model, fs);
  return d;
}
Designed Output(float level, int model, double fs) {
  Designed d;
  D::DesignCoefsOutputFilter(d.b, d.a, level, model, fs);
  return d;
}

TEST(PedalDesignsTone, ModelsTwoToSixMatchTheirCircuitsAtEveryRate) {
  for (double fs : kRates)
    for (int model = 2; model <= 6; ++model)
      for (float tone : kKnobs) {
        const Designed d = Tone(tone, model, fs);
        EXPECT_EQ(d.a[0], 1.0);
        for (double f : kFrequencies) {
          const cplx hd = Digital(d.b, d.a, f, fs);
          const cplx ha = PedalPrototypes::Tone(model, tone, WarpedS(f, fs));
          EXPECT_LE(std::abs(hd - ha), kMatch * std::abs(ha))
              << "model " << model << " tone " << tone << " at " << f << " Hz, fs " << fs;
        }
      }
}

TEST(PedalDesignsTone, DCGainIsFixedByTheCircuitAtEveryPosition) {
  const struct { int model; double dc; } cases[] = {
      {3, 10000.0 / 11000.0}, {5, 10000.0 / 11000.0}, {6, 10000.0 / 11000.0},
      {4, 22000000.0 / 22010000.0}};
  for (const auto& c : cases)
    for (float tone : kKnobs) {
      const Designed d = Tone(tone, c.model, 176400.0);
      const double dc = DigitalAtDC(d.b, d.a).real();
      EXPECT_NEAR(dc, c.dc, 1e-9) << c.model << " " << tone;
      EXPECT_NEAR(dc, c.model == 4 ? 0.99955 : 0.909, 1e-4);
    }
  // Model 2's tone is a band-pass from the clipper: nothing at DC.
  EXPECT_NEAR(std::abs(DigitalAtDC(Tone(0.5f, 2, 176400.0).b, Tone(0.5f, 2, 176400.0).a)), 0.0, 1e-12);
}

TEST(PedalDesignsTone, TheKnobMovesTheTreble) {
  // Turning the tone knob up brightens models 3 to 6 at 5 kHz; model 2's "Filter" darkens.
  for (int model = 2; model <= 6; ++model) {
    const double direction = model == 2 ? -1.0 : 1.0;
    double previous = -1e9;
    for (float tone : kKnobs) {
      const Designed d = Tone(tone, model, 192000.0);
      const double treble = direction * Db(Digital(d.b, d.a, 5000.0, 192000.0));
      EXPECT_GT(treble, previous) << model << " " << tone;
      previous = treble;
    }
  }
}

TEST(PedalDesignsOutput, ModelsOneToSixMatchTheirCircuitsAtEveryRate) {
  for (double fs : kRates)
    for (int model = 1; model <= 6; ++model)
      for (float level : kKnobs) {
        if (level == 0.0f) continue;  // silence, checked below
        const Designed d = Output(level, model, fs);
        EXPECT_EQ(d.a[0], 1.0);
        for (double f : kFrequencies) {
          const cplx hd = Digital(d.b, d.a, f, fs);
          const cplx ha = PedalPrototypes::Output(model, level, WarpedS(f, fs));
          EXPECT_LE(std::abs(hd - ha), kMatch * std::abs(ha))
              << "model " << model << " level " << level << " at " << f << " Hz, fs " << fs;
        }
      }
}

TEST(PedalDesignsOutput, ModelOneIsTheLevelItself) {
  for (float level : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    const Designed d = Output(level, 1, 192000.0);
    EXPECT_NEAR(d.b[0], level, 1e-15);
    EXPECT_EQ(d.a[0], 1.0);
    for (int k = 1; k < 6; ++k) {
      EXPECT_EQ(d.b[k], 0.0);
      EXPECT_EQ(d.a[k], 0.0);
    }
  }
}

TEST(PedalDesignsOutput, HighPassesHaveTheirCornersAndPassbandGains) {
  const double fs = 176400.0;
  // Model 3 at level 1: 0.1 / 0.11 above its corner of 1 / 0.11 rad/s (1.45 Hz).
  const Designed od = Output(1.0f, 3, fs);
  for (double f : {100.0, 1000.0, 10000.0})
    EXPECT_NEAR(std::abs(Digital(od.b, od.a, f, fs)), 0.1 / 0.11, 1e-4) << f;
  EXPECT_NEAR(std::abs(Digital(od.b, od.a, 1.0 / 0.11 / (2 * kPi), fs)), 0.1 / 0.11 / std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(std::abs(Digital(od.b, od.a, 1.447, fs)), 0.909 / std::sqrt(2.0), 1e-3);
  // Model 2: the level itself above its corner of 11 rad/s.
  for (float level : {0.3f, 1.0f}) {
    const Designed bat = Output(level, 2, fs);
    EXPECT_NEAR(std::abs(Digital(bat.b, bat.a, 1000.0, fs)), level, 1e-4 * level);
    EXPECT_NEAR(std::abs(Digital(bat.b, bat.a, 11.0 / (2 * kPi), fs)), level / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(std::abs(DigitalAtDC(bat.b, bat.a)), 0.0, 1e-12);
  }
}

// At level 0 the numerator of every filtered model vanishes; what the stage keeps must be
// silence, never 0/0.
TEST(PedalDesignsOutput, LevelZeroIsSilentAndStoresFinitely) {
  for (int model = 1; model <= 6; ++model) {
    const Designed d = Output(0.0f, model, 192000.0);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(d.b[k], 0.0) << model;
      EXPECT_TRUE(std::isfinite(d.a[k])) << model;
    }
    double g, c[3], p[3];
    D::StoreFilterDesign(d.b, d.a, 3, g, c, p);
    float gf, cf[3], pf[3];
    D::StoreFilterDesign(d.b, d.a, 3, gf, cf, pf);
    EXPECT_EQ(g, 0.0);
    EXPECT_EQ(gf, 0.0f);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(c[k], 0.0) << model;
      EXPECT_EQ(cf[k], 0.0f) << model;
      EXPECT_EQ(p[k], d.a[k + 1]) << model;
      EXPECT_TRUE(std::isfinite(pf[k])) << model;
    }
  }
}

// The stored form (gain, numerator / gain, denominator) reproduces the design's response, and the
// single-precision form is the double one rounded once.
TEST(PedalDesignsStore, StoredStageReproducesTheDesign) {
  const double fs = 192000.0;
  const Designed d = Output(0.7f, 4, fs);
  double g, c[3], p[3];
  D::StoreFilterDesign(d.b, d.a, 3, g, c, p);
  double b[6] = {g, g * c[0], g * c[1], g * c[2], 0, 0}, a[6] = {1, p[0], p[1], p[2], 0, 0};
  for (double f : kFrequencies) {
    const cplx want = Digital(d.b, d.a, f, fs);
    EXPECT_LE(std::abs(Digital(b, a, f, fs) - want), 1e-12 * std::abs(want)) << f;
  }
  float gf, cf[3], pf[3];
  D::StoreFilterDesign(d.b, d.a, 3, gf, cf, pf);
  EXPECT_EQ(gf, static_cast<float>(d.b[0]));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(cf[k], static_cast<float>(c[k]));
    EXPECT_EQ(pf[k], static_cast<float>(p[k]));
  }
}

}  // namespace
