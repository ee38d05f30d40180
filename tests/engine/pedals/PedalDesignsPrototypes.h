// The pedal circuits' analog transfer functions H(s), written out independently of the designs
// as complex expressions, and the tools to compare a digital design with them: the digital
// response on the unit circle and the analog frequency to which the bilinear transform maps it.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>

namespace PedalPrototypes {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// High rates at which the chains run (44100 x 4, 48000 x 4, 50000 x 3).
constexpr double kRates[] = {176400.0, 192000.0, 150000.0};
// Relative agreement with the prototype. The bilinear transform at these rates leaves the
// coefficients of third- and fourth-order designs nearly cancelling at low frequencies, which
// costs up to about 2e-5 relative there; 1e-4 (0.001 dB) still exposes any mistyped coefficient
// that matters.
constexpr double kMatch = 1e-4;
constexpr double kFrequencies[] = {20.0, 100.0, 1000.0, 5000.0, 15000.0, 40000.0};

// One design's digital coefficients, zero-filled before the design runs.
struct Designed {
  double b[6] = {0, 0, 0, 0, 0, 0};
  double a[6] = {0, 0, 0, 0, 0, 0};
};

// c[0] s^n + c[1] s^(n-1) + ... + c[n], highest power first.
template <std::size_t N>
cplx Poly(const double (&c)[N], cplx s) {
  cplx r = 0.0;
  for (std::size_t i = 0; i < N; ++i) r = r * s + c[i];
  return r;
}

// Response of a six-entry digital design at frequency f (Hz) for the rate fs, summed in long
// double so that the evaluation adds no rounding of its own near DC, where the coefficients of a
// high-rate design nearly cancel.
inline cplx Digital(const double b[6], const double a[6], double f, double fs) {
  using lcplx = std::complex<long double>;
  const long double w = -2.0L * 3.141592653589793238462643383279L * f / fs;
  lcplx n = 0.0L, d = 0.0L;
  for (int k = 0; k < 6; ++k) {
    const lcplx zk = std::polar(1.0L, w * k);
    n += static_cast<long double>(b[k]) * zk;
    d += static_cast<long double>(a[k]) * zk;
  }
  const lcplx h = n / d;
  return cplx(static_cast<double>(h.real()), static_cast<double>(h.imag()));
}
inline cplx DigitalAtDC(const double b[6], const double a[6]) {
  return Digital(b, a, 0.0, 1.0);
}
inline cplx DigitalAtNyquist(const double b[6], const double a[6]) {
  return Digital(b, a, 0.5, 1.0);
}

// The point s = j 2 fs tan(pi f / fs) of the analog prototype whose value the bilinear transform
// (without prewarping) puts at digital frequency f.
inline cplx WarpedS(double f, double fs) { return cplx(0.0, 2.0 * fs * std::tan(kPi * f / fs)); }
inline cplx AnalogS(double f) { return cplx(0.0, 2.0 * kPi * f); }

inline double Db(cplx h) { return 20.0 * std::log10(std::abs(h)); }

// GetLogPot's audio taper, evaluated here from its polynomial.
inline double LogTaper(float position) {
  if (position > 1.0f) return 1.0;
  if (position < 0.0f) return 0.0;
  const double u = static_cast<double>(position * 1.18f);
  const double p = ((((2.06330128205129 * u - 1.84978794353795) * u + 0.74379006410257) * u +
                     0.04266745985496) * u - 0.00582022144522 + 0.00582) * 0.49;
  return p >= 1.0 ? 1.0 : (p > 0.0 ? p : 0.0);
}

// ---- input networks ----
inline cplx Input(int model, cplx s) {
  switch (model) {
    case 0: return Poly({-198.27984, -21093.6, 0.0}, s) /
                   Poly({9.7196e-07, 1.3289344, 14114.688, 8243400.0}, s);
    case 1: return 10000.0 * s / Poly({1.01e-05, 10100.0211, 1000001.0}, s);
    case 2: return 2.2e-09 * s / Poly({2.2e-15, 4.4242e-09, 2.222e-06}, s);
    case 3: return 0.051 * s / Poly({2.397e-09, 0.051100047, 1.0}, s);
    case 4: return 0.014725194 * s * s / Poly({0.01525681606284, 7.93496538, 445.0}, s);
    case 5:
    case 6: return 0.0030906 * s * s / Poly({0.00324774252, 3.742712, 319.3}, s);
    case 7: return 0.000705 * s * s / Poly({0.0007903755, 0.53882, 11.0}, s);
  }
  return 0.0;
}

// ---- gain stages; pot is the tapered knob ----
inline cplx Gain(int model, double pot, cplx s) {
  if (model == 1) {
    const double Rg = pot * 1e6;
    return 1.3 * (1.0 + s * (4.7e-8 * Rg + 0.0472209)) / (1.0 + s * (4.7e-8 * Rg + 0.0002209));
  }
  if (model == 2) {
    const double Rg = pot * 150000.0;
    return Poly({2.721488e-17 * Rg, 6.27665354e-9 * Rg + 2.721488e-7, 6.9001e-6 * Rg + 0.0027354, 1.0}, s) /
           Poly({2.721488e-17 * Rg, 2.7354e-13 * Rg + 2.721488e-7, 1e-10 * Rg + 0.0027354, 1.0}, s);
  }
  if (model == 7) {
    const double Rg = pot * 220000.0;
    return Poly({3.3e-5 * Rg + 0.066, 3.3, 0.0}, s) / Poly({1.551e-05, 0.147551, 214.6, 20000.0}, s);
  }
  return 0.0;
}

// ---- tone filters (untapered knob) ----
inline cplx Tone(int model, double tone, cplx s) {
  if (model == 2) {
    const double Ra = tone * 100000.0;
    return 0.022 * s / Poly({1.452e-10 * Ra + 2.178e-07, 5.06e-08 * Ra + 0.0440759, 2.0}, s);
  }
  if (model == 3 || model == 5 || model == 6) {
    const double R = 20000.0, Ra = tone * R, Rb = R - Ra;
    return Poly({4.4e-12 * Ra * Rb + 9.68e-10 * R, 0.0022 * Ra * Rb + 2.68402 * Ra + 0.48402 * Rb,
                 10000.0 * R}, s) /
           Poly({9.68e-16 * Ra * Rb + 2.1296e-13 * R,
                 4.8400484e-07 * Ra * Rb + 0.0001064854648 * Ra + 0.0001064898648 * Rb,
                 0.00242 * Ra * Rb + 2.732422 * Ra + 4.932422 * Rb, 11000.0 * R}, s);
  }
  if (model == 4) {
    const double R = 22000.0, Ra = tone * R, Rb = R - Ra;
    return Poly({5.94e-05 * Ra * Rb + 0.027918 * R, 0.594 * Ra * Rb + 8419.18 * Ra + 2479.18 * Rb,
                 22000000.0 * R}, s) /
           Poly({1.0692e-08 * Ra * Rb + 5.02524e-06 * R,
                 0.000166347 * Ra * Rb + 0.47418309 * Ra + 1.06818309 * Rb,
                 0.59427 * Ra * Rb + 6440.3069 * Ra + 12380.3069 * Rb, 22010000.0 * R}, s);
  }
  return 0.0;
}

// ---- output filters (untapered knob) ----
inline cplx Output(int model, double level, cplx s) {
  switch (model) {
    case 1: return level;
    case 2: return 0.1 * level * 100000.0 * s / (0.1 * 100000.0 * s + 110000.0);
    case 3: return 1e-06 * level * 100000.0 * s / ((0.1 + 0.01) * s + 1.0);
    case 4: {
      const double Ra = level * 10000.0, Rb = 10000.0 - Ra;
      return 1.4241e-05 * Ra * s * s * s /
             Poly({3.008658e-11 * Ra * Rb + 1.5238891686e-05 * Ra + 1.509748476e-05 * Rb + 0.070958178372,
                   2.8388e-10 * Ra * Rb + 0.000244560176 * Ra + 0.00021313936 * Rb + 16.099239752,
                   0.00088788 * Ra + 0.000604 * Rb + 215.97816, 604.0}, s);
    }
    case 5: {
      const double Ra = level * 100000.0, Rb = 100000.0 - Ra;
      return 1.5453e-06 * Ra * s * s * s /
             Poly({4.745479e-12 * Ra * Rb + 1.56304675954e-06 * Ra + 1.55830128054e-06 * Rb + 0.00155830128054,
                   4.57e-12 * Ra * Rb + 9.646465054e-05 * Ra + 4.900529054e-05 * Rb + 15.6320180959,
                   9.14e-05 * Ra + 4.57e-05 * Rb + 490.0986054, 457.0}, s);
    }
    case 6: {
      const double Ra = level * 100000.0, Rb = 100000.0 - Ra;
      return 1.5453e-07 * Ra * s * s * s /
             Poly({6.567e-13 * Ra * Rb + 1.717251474e-07 * Ra + 1.710684474e-07 * Rb + 0.0001710684474,
                   4.57e-12 * Ra * Rb + 1.468907054e-05 * Ra + 8.11750054e-06 * Rb + 1.71880197454,
                   9.14e-05 * Ra + 4.57e-05 * Rb + 81.2207054, 457.0}, s);
    }
  }
  return 0.0;
}

// ---- metal model ----
// Bass/treble: each product of pot parts weighs a cubic in s; the denominator mirrors both pots.
inline cplx BTSide(double Ba, double Bb, double Ta, double Tb, cplx s) {
  return Ba * Bb * Ta * Tb * Poly({2.2748e-19, 2.2e-15, 0.0, 0.0}, s) +
         Ba * Bb * Ta * Poly({5.505016e-15, 7.5988e-11, 2.2e-07, 0.0}, s) +
         Ba * Bb * Tb * Poly({5.00456e-16, 2.7588e-11, 2.2e-07, 0.0}, s) +
         Ba * Ta * Tb * Poly({2.775256e-14, 5.4274e-11, 1e-08, 0.0}, s) +
         Bb * Ta * Tb * Poly({2.2748e-14, 5.874e-12, 1e-08, 0.0}, s) +
         Ba * Ta * Poly({5.61511632e-10, 3.0238868e-06, 0.0056694, 1.0}, s) +
         Ba * Tb * Poly({6.1055632e-11, 2.8946588e-06, 0.0054494, 1.0}, s) +
         Bb * Ta * Poly({5.505016e-10, 2.4169508e-06, 0.0008294, 1.0}, s) +
         Bb * Tb * Poly({5.00456e-11, 2.2877228e-06, 0.0006094, 1.0}, s);
}
inline cplx BassTreble(double bass, double treble, cplx s) {
  const double Ba = bass * 1e5, Bb = 1e5 - Ba, Ta = treble * 1e5, Tb = 1e5 - Ta;
  return BTSide(Ba, Bb, Ta, Tb, s) / BTSide(Bb, Ba, Tb, Ta, s);
}

// Mid equaliser; L is the tapered frequency knob, s2L and s2One the two s^2 entries in which the
// denominator differs from the mirrored numerator.
inline cplx MidSide(double L, double Ma, double Mb, double s2L, double s2One, cplx s) {
  return L * L * (Ma + Mb) * Poly({1.87296692e-09, 2.471402692e-07, 0.0, 0.0, 0.0}, s) +
         L * L * Poly({1.2361581672e-06, 0.002036079497672, 0.2471402692, 0.0, 0.0}, s) +
         L * Ma * Poly({1.75341584e-10, 1.15541165358e-05, 0.0003362098, 0.0, 0.0}, s) +
         L * Mb * Poly({1.75341584e-10, 1.83451653584e-06, 0.0003362098, 0.0, 0.0}, s) +
         L * Poly({1.1572544544e-07, 0.0045935904976544, s2L, 336.2098, 0.0}, s) +
         Ma * Poly({4.1037392e-12, 5.40289493392e-07, 0.00471573748, 0.047, 0.0}, s) +
         Mb * Poly({4.1037392e-12, 8.5329493392e-08, 0.00471573748, 0.047, 0.0}, s) +
         Poly({2.708467872e-09, 0.00021055800483872, s2One, 4746.75748, 47000.0}, s);
}
inline cplx Mid(double level, float frequency, cplx s) {
  const double L = LogTaper(1.0f - frequency);
  const double Ma = level * 1e5, Mb = 1e5 - Ma;
  return -MidSide(L, Ma, Mb, 2.05641500384, 3.19771623019, s) /
         MidSide(L, Mb, Ma, 11.77601500384, 3.65267623019, s);
}

inline cplx OP1(cplx s) {
  return Poly({1.89507384e-10, 5.424096748e-05, 1.92705254, 318.1}, s) /
         Poly({1.89507384e-10, 9.28585948e-06, 0.03753854, 318.1}, s);
}
inline cplx PostDist(cplx s) {
  return Poly({7.05e-06, 0.1, 0.0}, s) / Poly({2.2755e-05, 0.1102205, 1.0}, s);
}
inline cplx OP3(cplx s) {
  return Poly({3.8264046239050626e-17, 2.761022716509396e-10, 1.780838507230115e-05,
               0.2555760910171202, 237.49354180794987, 141554.5}, s) /
         Poly({3.826404623905063e-17, 2.4760145746093e-10, 5.812819372542142e-06,
               0.23947489698756777, 127.71802705795, 141554.5}, s);
}

}  // namespace PedalPrototypes
