// Input and gain-stage designs of the pedal models, checked as digital filters at the chains' rates
// against the circuits' analog transfer functions and the figures of their circuits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/pedals/CQVLAnalogSimulation.h"
#include "engine/pedals/QVLPedalFilterDesigns.h"
#include "tests/engine/pedals/PedalDesignsPrototypes.h"

namespace {

using namespace PedalPrototypes;
namespace D = QVLPedalFilterDesigns;


// |digital - analog at the warped frequency| within a relative tolerance of the analog value.
void ExpectMatchesPrototype(const double b[6], const double a[6], double fs, cplx (*analog)(cplx),
                            const char* what) {
  for (double f : kFrequencies) {
    const cplx hd = Digital(b, a, f, fs);
    const cplx ha = analog(WarpedS(f, fs));
    EXPECT_LE(std::abs(hd - ha), kMatch * std::abs(ha) + 1e-12)
        << what << " at " << f << " Hz, fs " << fs << ": " << hd << " vs " << ha;
  }
}


Designed Input(int model, double fs) {
  Designed d;
  D::DesignCoefsInputFilter(d.b, d.a, model, fs);
  return d;
}
Designed Gain(float pot, int model, double fs) {
  Designed d;
  D::DesignCoefsGainFilter(d.b, d.a, pot, model, fs);
  return d;
}

int gModel = 0;
double gPot = 0.0;
cplx InputAt(cplx s) { return PedalPrototypes::Input(gModel, s); }
cplx GainAt(cplx s) { return PedalPrototypes::Gain(gModel, gPot, s); }

TEST(PedalDesignsInput, EveryModelMatchesItsCircuitAtEveryRate) {
  for (double fs : kRates) {
    for (int model = 0; model <= 7; ++model) {
      gModel = model;
      const Designed d = Input(model, fs);
      EXPECT_EQ(d.a[0], 1.0);
      ExpectMatchesPrototype(d.b, d.a, fs, InputAt, "input filter");
      const int order = model == 0 ? 3 : 2;
      for (int k = order + 1; k < 6; ++k) EXPECT_EQ(d.b[k], 0.0) << model;
      EXPECT_NE(d.a[order], 0.0) << model;
    }
  }
}

TEST(PedalDesignsInput, BandPassesAndHighPassesHaveTheirEndGains) {
  const double fs = 192000.0;
  // Models 0 to 3 are band-passes: nothing at DC or at Nyquist.
  for (int model = 0; model <= 3; ++model) {
    const Designed d = Input(model, fs);
    EXPECT_NEAR(std::abs(DigitalAtDC(d.b, d.a)), 0.0, 1e-12) << model;
    EXPECT_NEAR(std::abs(DigitalAtNyquist(d.b, d.a)), 0.0, 1e-9) << model;
  }
  // Models 4 to 7 are second-order high-passes; the bilinear transform puts the analog gain at
  // infinite frequency at Nyquist.
  const struct { int model; double hf; } highPasses[] = {
      {4, 0.014725194 / 0.01525681606284}, {5, 0.0030906 / 0.00324774252},
      {6, 0.0030906 / 0.00324774252}, {7, 0.000705 / 0.0007903755}};
  for (const auto& c : highPasses) {
    const Designed d = Input(c.model, fs);
    EXPECT_NEAR(std::abs(DigitalAtDC(d.b, d.a)), 0.0, 1e-12) << c.model;
    EXPECT_NEAR(DigitalAtNyquist(d.b, d.a).real(), c.hf, 1e-9) << c.model;
  }
}

TEST(PedalDesignsInput, BoosterInvertsAndScreamersShareOneNetwork) {
  const double fs = 176400.0;
  // The treble booster's band-pass peaks near 18.8 kHz with a gain of about 149, inverted.
  const Designed booster = Input(0, fs);
  const cplx peak = Digital(booster.b, booster.a, 18800.0, fs);
  EXPECT_LT(peak.real(), 0.0);
  EXPECT_NEAR(std::abs(peak), 149.0, 2.0);
  EXPECT_LT(std::abs(peak.imag()), 0.1 * std::abs(peak.real()));

  const Designed five = Input(5, fs), six = Input(6, fs);
  EXPECT_EQ(0, std::memcmp(five.b, six.b, sizeof five.b));
  EXPECT_EQ(0, std::memcmp(five.a, six.a, sizeof five.a));
}

TEST(PedalDesignsGain, ModelsOneTwoAndSevenMatchTheirCircuits) {
  const float pots[] = {0.0f, 0.0756f, 0.5f, 0.9f, 1.0f};
  for (double fs : kRates) {
    for (int model : {1, 2, 7}) {
      for (float pot : pots) {
        gModel = model;
        gPot = pot;
        const Designed d = Gain(pot, model, fs);
        EXPECT_EQ(d.a[0], 1.0);
        ExpectMatchesPrototype(d.b, d.a, fs, GainAt, "gain filter");
      }
    }
  }
}

TEST(PedalDesignsGain, ModelOneGainsAtTheEnds) {
  // pot 0 is knob 1 fully up (the caller tapers 1 - knob): the most treble gain.
  const struct { float pot; double high; double about; double tolerance; } cases[] = {
      {0.0f, 1.3 * 0.0472209 / 0.0002209, 278.0, 0.5},
      {1.0f, 1.3 * 0.0942209 / 0.0472209, 2.59, 0.01},
  };
  for (double fs : kRates) {
    for (const auto& c : cases) {
      const Designed d = Gain(c.pot, 1, fs);
      EXPECT_NEAR(DigitalAtNyquist(d.b, d.a).real(), c.high, 1e-9 * c.high) << c.pot;
      EXPECT_NEAR(DigitalAtNyquist(d.b, d.a).real(), c.about, c.tolerance) << c.pot;
      EXPECT_NEAR(DigitalAtDC(d.b, d.a).real(), 1.3, 1e-10) << c.pot;
      for (int k = 2; k < 6; ++k) EXPECT_EQ(d.a[k], 0.0);  // first order
    }
  }
}

TEST(PedalDesignsGain, ModelTwoIsFlatAtPotZeroAndModelSevenBlocksDC) {
  const double fs = 192000.0;
  const Designed flat = Gain(0.0f, 2, fs);
  for (double f : {10.0, 200.0, 3000.0, 20000.0, 90000.0})
    EXPECT_NEAR(std::abs(Digital(flat.b, flat.a, f, fs)), 1.0, 1e-12) << f;
  // With the pot turned up model 2 gains strongly in the midrange.
  const Designed up = Gain(1.0f, 2, fs);
  EXPECT_GT(std::abs(Digital(up.b, up.a, 1000.0, fs)), 100.0);

  for (float pot : {0.0f, 0.5f, 1.0f}) {
    const Designed metal = Gain(pot, 7, fs);
    EXPECT_NEAR(std::abs(DigitalAtDC(metal.b, metal.a)), 0.0, 1e-15) << pot;
  }
}

// Designs for a model without that stage return at once; the caller's arrays stay as they were.
TEST(PedalDesigns, StagesAModelLacksLeaveTheCallersArraysUntouched) {
  const struct {
    const char* what;
    void (*design)(double*, double*);
  } cases[] = {
      {"gain, model 0", [](double* b, double* a) { D::DesignCoefsGainFilter(b, a, 0.5f, 0, 192000.0); }},
      {"tone, model 0", [](double* b, double* a) { D::DesignCoefsToneFilter(b, a, 0.5f, 0, 192000.0); }},
      {"tone, model 1", [](double* b, double* a) { D::DesignCoefsToneFilter(b, a, 0.5f, 1, 192000.0); }},
      {"output, model 0", [](double* b, double* a) { D::DesignCoefsOutputFilter(b, a, 0.5f, 0, 192000.0); }},
  };
  for (const auto& c : cases) {
    double b[6], a[6], b0[6], a0[6];
    for (int k = 0; k < 6; ++k) {
      b[k] = b0[k] = 0.125 * (k + 1);
      a[k] = a0[k] = -3.5 + k;
    }
    c.design(b, a);
    EXPECT_EQ(0, std::memcmp(b, b0, sizeof b)) << c.what;
    EXPECT_EQ(0, std::memcmp(a, a0, sizeof a)) << c.what;
  }
}

// Stages no chain runs (gain of models 3 to 6, tone and output of the metal model, models out of
// range) come out as a silent, finite filter rather than 0/0.
TEST(PedalDesigns, DesignsNoChainRunsAreFiniteAndSilent) {
  const struct {
    const char* what;
    void (*design)(double*, double*);
  } cases[] = {
      {"gain, model 3", [](double* b, double* a) { D::DesignCoefsGainFilter(b, a, 0.5f, 3, 192000.0); }},
      {"gain, model 6", [](double* b, double* a) { D::DesignCoefsGainFilter(b, a, 0.5f, 6, 192000.0); }},
      {"gain, model 8", [](double* b, double* a) { D::DesignCoefsGainFilter(b, a, 0.5f, 8, 192000.0); }},
      {"tone, model 7", [](double* b, double* a) { D::DesignCoefsToneFilter(b, a, 0.5f, 7, 192000.0); }},
      {"tone, model -1", [](double* b, double* a) { D::DesignCoefsToneFilter(b, a, 0.5f, -1, 192000.0); }},
      {"output, model 7", [](double* b, double* a) { D::DesignCoefsOutputFilter(b, a, 0.5f, 7, 192000.0); }},
      {"input, model 8", [](double* b, double* a) { D::DesignCoefsInputFilter(b, a, 8, 192000.0); }},
      {"input, model -1", [](double* b, double* a) { D::DesignCoefsInputFilter(b, a, -1, 192000.0); }},
  };
  for (const auto& c : cases) {
    double b[6] = {7, 7, 7, 7, 7, 7}, a[6] = {7, 7, 7, 7, 7, 7};
    c.design(b, a);
    EXPECT_EQ(a[0], 1.0) << c.what;
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(b[k], 0.0) << c.what;
      if (k > 0) {
        EXPECT_EQ(a[k], 0.0) << c.what;
      }
    }
  }
}

}  // namespace
