// The metal model's equalisers and fixed filters, checked as digital filters at the chain's rates
// against the circuits' analog transfer functions and the shapes their circuits are built for.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/pedals/QVLPedalFilterDesigns.h"
#include "tests/engine/pedals/PedalDesignsPrototypes.h"

namespace {

using namespace PedalPrototypes;
namespace D = QVLPedalFilterDesigns;

constexpr float kKnobs[] = {0.0f, 0.2f, 0.5f, 0.8f, 1.0f};

Designed BT(float bass, float treble, double fs) {
  Designed d;
  D::DesignCoefsBTFilter(d.b, d.a, bass, treble, fs);
  return d;
}
Designed Mid(float level, float frequency, double fs) {
  Designed d;
  D::DesignCoefsMidFilter(d.b, d.a, level, frequency, fs);
  return d;
}
Designed Fixed(void (*design)(double*, double*, double), double fs) {
  Designed d;
  design(d.b, d.a, fs);
  return d;
}

// Largest gain (dB) over a logarithmic sweep from lo to hi, and where it lies.
struct Peak { double db; double f; };
Peak Extreme(const Designed& d, double fs, double lo, double hi, double sign) {
  Peak best{-1e9, lo};
  for (double f = lo; f <= hi; f *= 1.01) {
    const double g = sign * Db(Digital(d.b, d.a, f, fs));
    if (g > best.db) best = {g, f};
  }
  best.db *= sign;
  return best;
}

void ExpectMatches(const Designed& d, double fs, cplx (*analog)(cplx, double, double), double p,
                   double q, const char* what) {
  for (double f : kFrequencies) {
    const cplx hd = Digital(d.b, d.a, f, fs);
    const cplx ha = analog(WarpedS(f, fs), p, q);
    EXPECT_LE(std::abs(hd - ha), kMatch * std::abs(ha))
        << what << " (" << p << ", " << q << ") at " << f << " Hz, fs " << fs;
  }
}

TEST(PedalDesignsMetal, EqualisersMatchTheirCircuitsAtEveryRate) {
  for (double fs : kRates)
    for (float x : kKnobs)
      for (float y : kKnobs) {
        ExpectMatches(BT(x, y, fs), fs, [](cplx s, double p, double q) { return BassTreble(p, q, s); },
                      x, y, "bass/treble");
        ExpectMatches(Mid(x, y, fs), fs,
                      [](cplx s, double p, double q) { return PedalPrototypes::Mid(p, static_cast<float>(q), s); },
                      x, y, "mid");
      }
}

TEST(PedalDesignsMetal, FixedFiltersMatchTheirCircuitsAtEveryRate) {
  for (double fs : kRates) {
    ExpectMatches(Fixed(D::DesignCoefsOP1Filter, fs), fs, [](cplx s, double, double) { return OP1(s); }, 0, 0, "OP1");
    ExpectMatches(Fixed(D::DesignCoefsPostDistFilter, fs), fs, [](cplx s, double, double) { return PostDist(s); }, 0, 0, "PostDist");
    ExpectMatches(Fixed(D::DesignCoefsOP3Filter, fs), fs, [](cplx s, double, double) { return OP3(s); }, 0, 0, "OP3");
  }
}

TEST(PedalDesignsMetal, BassTrebleIsFlatAtCentreAndBoostsOrCutsAtTheEnds) {
  const double fs = 192000.0;
  const Designed flat = BT(0.5f, 0.5f, fs);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(flat.b[k], flat.a[k], 1e-12) << k;
  for (double f : {30.0, 1000.0, 12000.0}) EXPECT_NEAR(Db(Digital(flat.b, flat.a, f, fs)), 0.0, 1e-9);

  const Designed up = BT(1.0f, 1.0f, fs), down = BT(0.0f, 0.0f, fs);
  for (double f : {100.0, 10000.0}) {
    EXPECT_NEAR(Db(Digital(up.b, up.a, f, fs)), 19.0, 0.5) << f;
    EXPECT_NEAR(Db(Digital(down.b, down.a, f, fs)), -19.0, 0.5) << f;
  }
  // Bass alone moves the lows, not the highs; treble alone the reverse.
  const Designed bass = BT(1.0f, 0.5f, fs), treble = BT(0.5f, 1.0f, fs);
  EXPECT_GT(Db(Digital(bass.b, bass.a, 100.0, fs)), 10.0);
  EXPECT_LT(std::abs(Db(Digital(bass.b, bass.a, 10000.0, fs))), 3.0);
  EXPECT_GT(Db(Digital(treble.b, treble.a, 10000.0, fs)), 10.0);
  EXPECT_LT(std::abs(Db(Digital(treble.b, treble.a, 100.0, fs))), 3.0);
}

// The circuit's DC gain is exactly -1. The fourth-order design at the high rate keeps it within
// the rounding of its coefficients, whose sums nearly cancel at DC: about 0.4 % (0.03 dB) at worst.
TEST(PedalDesignsMetal, MidEqualiserInvertsAtDCEverywhere) {
  for (double fs : kRates)
    for (float level : kKnobs)
      for (float frequency : kKnobs) {
        const Designed d = Mid(level, frequency, fs);
        const cplx dc = DigitalAtDC(d.b, d.a);
        EXPECT_NEAR(dc.real(), -1.0, 5e-3) << level << " " << frequency << " " << fs;
        EXPECT_NEAR(dc.imag(), 0.0, 1e-12);
      }
}

TEST(PedalDesignsMetal, MidEqualiserBoostsAndCutsAroundItsCentre) {
  const double fs = 192000.0;
  // Level 1 at frequency 0.5: about +15.7 dB near 2 kHz; level 0 the same depth as a cut.
  const Peak boost = Extreme(Mid(1.0f, 0.5f, fs), fs, 100.0, 20000.0, 1.0);
  const Peak cut = Extreme(Mid(0.0f, 0.5f, fs), fs, 100.0, 20000.0, -1.0);
  EXPECT_NEAR(boost.db, 15.7, 0.3);
  EXPECT_NEAR(boost.f, 2000.0, 200.0);
  EXPECT_NEAR(cut.db, -boost.db, 0.3);
  EXPECT_NEAR(cut.f, boost.f, 0.05 * boost.f);
  // The frequency knob moves the centre from about 200 Hz to about 5 kHz; 13 to 16 dB everywhere.
  const struct { float frequency; double lo; double hi; } centres[] = {
      {0.0f, 150.0, 300.0}, {0.5f, 1700.0, 2400.0}, {1.0f, 4000.0, 6000.0}};
  for (const auto& c : centres) {
    const Peak p = Extreme(Mid(1.0f, c.frequency, fs), fs, 50.0, 20000.0, 1.0);
    EXPECT_GE(p.f, c.lo) << c.frequency;
    EXPECT_LE(p.f, c.hi) << c.frequency;
    EXPECT_GE(p.db, 13.0) << c.frequency;
    EXPECT_LE(p.db, 16.0) << c.frequency;
  }
  // Level 0.5 is nearly flat at every frequency setting.
  for (float frequency : kKnobs) {
    const Designed d = Mid(0.5f, frequency, fs);
    EXPECT_LT(std::abs(Extreme(d, fs, 20.0, 20000.0, 1.0).db), 0.2) << frequency;
    EXPECT_LT(std::abs(Extreme(d, fs, 20.0, 20000.0, -1.0).db), 0.2) << frequency;
  }
}

TEST(PedalDesignsMetal, FixedFilterShapes) {
  const double fs = 176400.0;
  // OP1: mid boost of about 36 dB at 970 Hz, unity at both ends.
  const Designed op1 = Fixed(D::DesignCoefsOP1Filter, fs);
  const Peak op1Peak = Extreme(op1, fs, 100.0, 10000.0, 1.0);
  EXPECT_NEAR(op1Peak.db, 36.0, 0.5);
  EXPECT_NEAR(op1Peak.f, 970.0, 30.0);
  EXPECT_NEAR(DigitalAtDC(op1.b, op1.a).real(), 1.0, 1e-9);
  EXPECT_NEAR(DigitalAtNyquist(op1.b, op1.a).real(), 1.0, 1e-6);

  // PostDist: blocks DC (corner near 1.4 Hz) and shelves the treble down by about 10 dB.
  const Designed post = Fixed(D::DesignCoefsPostDistFilter, fs);
  EXPECT_NEAR(std::abs(DigitalAtDC(post.b, post.a)), 0.0, 1e-12);
  const double pass = Extreme(post, fs, 5.0, 500.0, 1.0).db;
  EXPECT_NEAR(Db(Digital(post.b, post.a, 1.4, fs)) - pass, -3.0, 0.5);
  EXPECT_NEAR(Db(DigitalAtNyquist(post.b, post.a)), -10.0, 0.5);
  EXPECT_NEAR(std::abs(DigitalAtNyquist(post.b, post.a)), 7.05e-06 / 2.2755e-05, 1e-9);

  // OP3: unity at both ends, about +4 dB near 100 Hz and +10 dB near 4.9 kHz.
  const Designed op3 = Fixed(D::DesignCoefsOP3Filter, fs);
  EXPECT_NEAR(DigitalAtDC(op3.b, op3.a).real(), 1.0, 1e-9);
  EXPECT_NEAR(DigitalAtNyquist(op3.b, op3.a).real(), 1.0, 1e-5);
  EXPECT_NEAR(Db(Digital(op3.b, op3.a, 100.0, fs)), 4.0, 1.0);
  const Peak presence = Extreme(op3, fs, 1000.0, 20000.0, 1.0);
  EXPECT_NEAR(presence.db, 10.0, 0.5);
  EXPECT_NEAR(presence.f, 4900.0, 200.0);
}

}  // namespace
