// Small-signal frequency response of every pedal model through the whole algorithm at 48000 Hz
// (chains at 192000 Hz behind the 4x resamplers), measured with sine bursts quiet enough to keep
// the diodes linear, against the response worked out here from the circuits: the product of the
// stages' analog transfer functions at the frequencies where the bilinear transform puts them,
// the limiter's network at small signal, the rounding of the single-precision stages'
// coefficients, and the resamplers' filters with the images they let through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/pedals/CQVLDrivePedalsSimulationDSP.h"
#include "engine/pedals/CQVLAnalogSimulation.h"
#include "engine/pedals/QVLPedalFilterDesigns.h"
#include "params/QVLBuildFlavour.h"
#include "tests/engine/pedals/PedalDesignsPrototypes.h"

namespace {

using namespace PedalPrototypes;

constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;
constexpr double kBaseRate = 48000.0;
constexpr int kL = 4;  // oversampling factor at 48000 Hz
constexpr double kHighRate = kBaseRate * kL;
constexpr unsigned long kBlock = 256;
constexpr double kFrequencies[] = {100.0, 200.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0};
constexpr double kToleranceDb = 0.5;
// Largest voltage across the diodes during a burst: far below their knee (about 0.3 V for the
// 1 Mohm curve, more for the other), where the clipping curves are straight lines.
constexpr double kDiodeVolts = 0.02;

// Knob control values, knob 1 to knob 6.
struct Setting {
  int model;
  float knob[6];
  const char* label;
};

const Setting kSettings[] = {
    {0, {0.425f, 1.0f, 0.816f, 0.18f, 0.618f, 0.325f}, "no knobs"},
    {1, {0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f}, "gain 0, level 1"},
    {1, {0.618f, 0.7f, 0.5f, 0.5f, 0.5f, 0.5f}, "gain 0.618, level 0.7"},
    {1, {1.0f, 0.3f, 0.5f, 0.5f, 0.5f, 0.5f}, "gain 1, level 0.3"},
    {2, {0.0f, 1.0f, 0.0f, 0.5f, 0.5f, 0.5f}, "dist 0, vol 1, filter 0"},
    {2, {0.358f, 1.0f, 0.214f, 0.5f, 0.5f, 0.5f}, "dist 0.358, vol 1, filter 0.214"},
    {2, {1.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f}, "dist 1, vol 0.5, filter 1"},
    {3, {0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f}, "drive 0, level 1, tone 0.5"},
    {3, {0.381f, 1.0f, 0.645f, 0.5f, 0.5f, 0.5f}, "drive 0.381, level 1, tone 0.645"},
    {3, {1.0f, 0.4f, 0.0f, 0.5f, 0.5f, 0.5f}, "drive 1, level 0.4, tone 0"},
    {4, {0.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f}, "drive 0, level 1, tone 1"},
    {4, {0.699f, 1.0f, 0.3525f, 0.5f, 0.5f, 0.5f}, "drive 0.699, level 1, tone 0.3525"},
    {4, {1.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f}, "drive 1, level 0.5, tone 0"},
    {5, {0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f}, "drive 0, level 1, tone 0.5"},
    {5, {1.0f, 0.337f, 1.0f, 0.5f, 0.5f, 0.5f}, "drive 1, level 0.337, tone 1"},
    {5, {0.5f, 0.8f, 0.0f, 0.5f, 0.5f, 0.5f}, "drive 0.5, level 0.8, tone 0"},
    {6, {0.0f, 1.0f, 0.35f, 0.5f, 0.5f, 0.5f}, "drive 0, level 1, tone 0.35"},
    {6, {1.0f, 0.6f, 1.0f, 0.5f, 0.5f, 0.5f}, "drive 1, level 0.6, tone 1"},
    {6, {0.5f, 1.0f, 0.0f, 0.5f, 0.5f, 0.5f}, "drive 0.5, level 1, tone 0"},
    {7, {0.425f, 1.0f, 0.816f, 0.18f, 0.618f, 0.325f}, "factory Metal"},
    {7, {0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, "gain 0, all centred"},
    {7, {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f}, "gain 1, bass 1, treble 0, mid cut high"},
    {7, {0.7f, 0.8f, 0.0f, 1.0f, 1.0f, 0.0f}, "gain 0.7, treble 1, mid boost low"},
};

// ---- the expected response ----

// The diode limiter at small signal, as the algorithm sets it up per model.
struct LimiterCircuit {
  int type;  // 0, 1: overdrive feedback network; 2: R1, C1 into C2 across the diodes
  double R1, R2, Rpot, C1, C2;
};
LimiterCircuit Limiter(const Setting& s) {
  const double taper = LogTaper(s.knob[0]);
  switch (s.model) {
    case 1: return {2, 10000.0, 1000.0, 1000.0, 1e-6, 1e-9};
    case 2: return {2, 1000.0, 1000.0, 1000.0, 4.7e-6, 1e-11};
    case 3: return {1, 4700.0, 51000.0, taper * 500000.0, 4.7e-8, 5.1e-11};
    case 4: return {1, 4700.0, 51000.0, taper * 1000000.0, 4.7e-8, 5.1e-11};
    case 5:
    case 6: return {0, 4700.0, 51000.0, taper * 500000.0, 4.7e-8, 5.1e-11};
    default: return {2, 2200.0, 1000.0, 1000.0, 1e-5, 1e-11};
  }
}

// Response at high-rate angular frequency w (radians per sample) of the limiter: its output and
// the voltage across its diodes, per volt of its input.
struct LimiterResponse {
  cplx out;
  cplx diode;
};
LimiterResponse LimiterAt(const LimiterCircuit& c, double w) {
  const cplx s = WarpedS(w * kHighRate / (2.0 * kPi), kHighRate);
  if (c.type == 2) {
    // Series C1 and R1 into C2: the trapezoidal network is the bilinear transform of
    // C1 / (C1 + C2 + s R1 C1 C2).
    const cplx h = c.C1 / (c.C1 + c.C2 + s * c.R1 * c.C1 * c.C2);
    return {h, h};
  }
  // Input current through R1 and C1 (bilinear), into R2 + Rpot parallel C2 integrated by the
  // backward Euler step; the stage adds that voltage to its input.
  const double T = 1.0 / kHighRate, Reff = c.R2 + c.Rpot;
  const double k1 = Reff * c.C2 / (T + Reff * c.C2), k2 = Reff * T / (T + Reff * c.C2);
  const cplx current = c.C1 * s / (1.0 + c.R1 * c.C1 * s);
  const cplx v = current * k2 / (1.0 - k1 * std::polar(1.0, -w));
  return {1.0 + v, v};
}

// What keeping a design's coefficients in single precision does to its response: the stage
// holds the gain b0, the ratios bk / b0 (divided in double) and ak, each rounded to float.
cplx SinglePrecisionEffect(const double b[6], const double a[6], double w) {
  double br[6], ar[6];
  const float g = static_cast<float>(b[0]);
  br[0] = g;
  ar[0] = 1.0;
  for (int k = 1; k < 6; ++k) {
    br[k] = static_cast<double>(g) * static_cast<double>(static_cast<float>(b[k] / b[0]));
    ar[k] = static_cast<float>(a[k]);
  }
  const double f = w * kHighRate / (2.0 * kPi);
  return Digital(br, ar, f, kHighRate) / Digital(b, a, f, kHighRate);
}

// The same for the single-precision stages a model runs (input, gain and tone filters). The
// coefficients come from the designs, which their own tests hold to the circuits; only the
// rounding's effect is taken from them.
cplx SingleStagesEffect(const Setting& st, double w) {
  namespace D = QVLPedalFilterDesigns;
  const int m = st.model;
  double b[6] = {0}, a[6] = {0};
  D::DesignCoefsInputFilter(b, a, m, kHighRate);
  cplx effect = SinglePrecisionEffect(b, a, w);
  if (m == 1 || m == 2 || m == 7) {
    const float knob = m == 1 ? 1.0f - st.knob[0] : st.knob[0];
    D::DesignCoefsGainFilter(b, a, static_cast<float>(CQVLAnalogSimulation::GetLogPot(knob, 10.0f)), m, kHighRate);
    effect *= SinglePrecisionEffect(b, a, w);
  }
  if (m >= 2 && m <= 6) {
    D::DesignCoefsToneFilter(b, a, st.knob[2], m, kHighRate);
    effect *= SinglePrecisionEffect(b, a, w);
  }
  return effect;
}

// The model chain at high-rate angular frequency w: output and diode voltage per input volt.
struct ChainResponse {
  cplx out;
  cplx diode;
};
ChainResponse ChainAt(const Setting& st, double w) {
  const cplx s = WarpedS(w * kHighRate / (2.0 * kPi), kHighRate);
  const float* k = st.knob;
  const LimiterResponse lim = LimiterAt(Limiter(st), w);
  cplx pre, post;
  switch (st.model) {
    case 0: return {0.3 * Input(0, s) * SingleStagesEffect(st, w), 0.0};
    case 1:
      pre = Input(1, s) * Gain(1, LogTaper(1.0f - k[0]), s);
      post = Output(1, k[1], s);
      break;
    case 2:
      pre = Input(2, s) * Gain(2, LogTaper(k[0]), s);
      post = Tone(2, k[2], s) * Output(2, k[1], s);
      break;
    case 3: case 4: case 5: case 6:
      pre = Input(st.model, s);
      post = Tone(st.model, k[2], s) * Output(st.model, k[1], s);
      break;
    default:
      pre = Input(7, s) * OP1(s) * Gain(7, LogTaper(k[0]), s);
      post = PostDist(s) * OP3(s) * BassTreble(k[2], k[3], s) * Mid(k[4], k[5], s) *
             static_cast<double>(k[1]);
      break;
  }
  const cplx single = SingleStagesEffect(st, w);
  return {pre * lim.out * post * single, pre * lim.diode * single};
}

// The resamplers' low-pass: the truncated ideal low-pass of 5 x L taps with its edge at the base
// rate's Nyquist frequency, in single precision (the up-sampler's copy times L).
struct Resampler {
  std::vector<float> down, up;
  Resampler() {
    const int N = 5 * kL;
    for (int n = 0; n < N; ++n) {
      const double m = n - (N - 1) / 2.0;
      down.push_back(static_cast<float>(std::sin(kPi * m / kL) / (kPi * m)));
      up.push_back(down.back() * static_cast<float>(kL));
    }
  }
  static cplx At(const std::vector<float>& h, double w) {
    cplx r = 0.0;
    for (size_t n = 0; n < h.size(); ++n) r += static_cast<double>(h[n]) * std::polar(1.0, -w * n);
    return r;
  }
};

// Response of the whole algorithm to e^(j theta n) at the base rate: the up-sampler puts the
// input at the L high-rate frequencies (theta + 2 pi k) / L; each image passes the up filter, the
// chain and the down filter, and the down-sampler (which keeps the last sample of each group of
// L) folds them all back onto theta.
struct Expected {
  cplx response;
  double maxDiode;  // largest |diode voltage| per input volt over the images
};
Expected ExpectedAt(const Setting& st, double f) {
  static const Resampler rs;
  const double theta = 2.0 * kPi * f / kBaseRate;
  Expected e{0.0, 0.0};
  for (int k = 0; k < kL; ++k) {
    const double w = (theta + 2.0 * kPi * k) / kL;
    const cplx up = Resampler::At(rs.up, w) / static_cast<double>(kL);
    const cplx down = Resampler::At(rs.down, w);
    const ChainResponse c = ChainAt(st, w);
    e.response += up * c.out * down * std::polar(1.0, w * (kL - 1));
    e.maxDiode = std::max(e.maxDiode, std::abs(up * c.diode));
  }
  return e;
}

// ---- the measurement ----

class Pedal {
 public:
  explicit Pedal(const Setting& st) : alg(new CQVLDrivePedalsSimulationDSP(kBaseRate, kBlock)) {
    alg->setupChanged.store(true);
    alg->GetAudioParameter(kFirst + 1)->SetPhysicalValue(st.model);
    for (int i = 0; i < 6; ++i) alg->GetAudioParameter(kFirst + 2 + i)->SetControlValue(st.knob[i]);
  }
  // Processes x in blocks; both channels get the same signal, the left output is returned.
  std::vector<float> Run(const std::vector<float>& x) {
    std::vector<float> y(x.size()), inR(kBlock), outR(kBlock);
    float inMeters[2], outMeters[2];
    for (size_t i = 0; i < x.size(); i += kBlock) {
      const long n = static_cast<long>(std::min<size_t>(kBlock, x.size() - i));
      std::copy(x.begin() + i, x.begin() + i + n, inR.begin());
      float* ins[2] = {const_cast<float*>(x.data() + i), inR.data()};
      float* outs[2] = {y.data() + i, outR.data()};
      alg->ProcessReplacing(ins, outs, inMeters, outMeters, n);
    }
    return y;
  }

 private:
  std::unique_ptr<CQVLDrivePedalsSimulationDSP> alg;
};

// Complex amplitude of the component e^(j theta n) of y over [start, start + count).
cplx Component(const std::vector<float>& y, size_t start, size_t count, double theta) {
  cplx sum = 0.0;
  for (size_t n = start; n < start + count; ++n) sum += static_cast<double>(y[n]) * std::polar(1.0, -theta * n);
  return 2.0 * sum / static_cast<double>(count);
}

struct Row {
  double f, measuredDb, expectedDb, phaseError;
};

std::vector<Row> Measure(const Setting& st) {
  Pedal pedal(st);
  pedal.Run(std::vector<float>(4800, 0.0f));  // knobs glide to their targets
  std::vector<Row> rows;
  const size_t settle = 14400, window = 4800;  // 0.3 s, then 0.1 s: whole cycles of every f
  for (double f : kFrequencies) {
    const Expected e = ExpectedAt(st, f);
    const double amplitude = std::min(1e-2, kDiodeVolts / std::max(e.maxDiode, 1e-9));
    const double theta = 2.0 * kPi * f / kBaseRate;
    std::vector<float> x(settle + window);
    for (size_t n = 0; n < x.size(); ++n) x[n] = static_cast<float>(amplitude * std::cos(theta * n));
    const std::vector<float> y = pedal.Run(x);
    const cplx in = Component(x, settle, window, theta);
    const cplx h = Component(y, settle, window, theta) / in;
    rows.push_back({f, Db(h), Db(e.response), std::abs(std::arg(h / e.response))});
  }
  return rows;
}

TEST(SmallSignalResponse, EveryModelFollowsItsCircuitsFrom100HzTo8kHz) {
  std::string table;
  int previousModel = -1;
  for (const Setting& st : kSettings) {
    if (st.model != previousModel) {
      table += "model " + std::to_string(st.model) + "\n";
      previousModel = st.model;
    }
    char line[256];
    std::snprintf(line, sizeof line, "  %-42s", st.label);
    table += line;
    for (const Row& r : Measure(st)) {
      std::snprintf(line, sizeof line, " %6.0f:%7.2f(%+.2f)", r.f, r.measuredDb, r.measuredDb - r.expectedDb);
      table += line;
      EXPECT_NEAR(r.measuredDb, r.expectedDb, kToleranceDb)
          << "model " << st.model << ", " << st.label << ", " << r.f << " Hz";
      // The phase follows too (0.5 dB is about 0.06 radians of complex error).
      EXPECT_LT(r.phaseError, 0.06) << "model " << st.model << ", " << st.label << ", " << r.f << " Hz";
    }
    table += "\n";
  }
  // The whole table when something failed, or when asked for (VG_PRINT_RESPONSE=1).
  if (HasFailure() || std::getenv("VG_PRINT_RESPONSE"))
    std::printf("measured gain in dB at each frequency (measured - expected):\n%s", table.c_str());
}

}  // namespace
