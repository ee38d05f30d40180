// Tools that turn analog circuit descriptions into digital filters: the bilinear transform of
// an s-domain transfer function of order 0 to 5, the two potentiometer tapers, and the one-pole
// low-pass that glides knob values. The drive-pedal algorithm and the diode limiter derive
// from this class.
//
// Polynomial convention: an analog polynomial is six doubles, highest power first (entry 0 is
// the coefficient of s^5, entry 5 the constant). A digital result is two arrays of six doubles,
// b (numerator) and a (denominator), entry k the coefficient of z^-k, with a[0] = 1.
//
// Threads: every operation runs on the thread that calls it (in practice the audio thread, in
// set-up and per-sample smoothing). None allocates, locks or reads other state of the object;
// only SetParameterFilter writes the smoother fields, without locking, while the algorithm is
// (re)initialised and before the smoothing that reads them.
#pragma once

// Inline so that the designs that run once per sample while a knob glides pay no call; the
// arithmetic is the same wherever it is inlined.
namespace QVLAnalogSimulationDetail {

// Forces inlining where a design that glides must reach its stage in registers.
#if defined(__GNUC__)
#define QVL_DESIGN_INLINE inline __attribute__((always_inline))
#else
#define QVL_DESIGN_INLINE inline
#endif

// A numerator coefficient and the denominator coefficient of the same power side by side: the
// transform does the same operations on both polynomials, so they run in the two lanes of one
// vector, each lane computing exactly what the scalar operations compute.
#if defined(__GNUC__)
typedef double QVLNumDen __attribute__((vector_size(16)));
inline QVLNumDen MakeNumDen(double num, double den) { return QVLNumDen{num, den}; }
inline double NumOf(QVLNumDen v) { return v[0]; }
inline double DenOf(QVLNumDen v) { return v[1]; }
#else
struct QVLNumDen {
  double num, den;
};
inline QVLNumDen MakeNumDen(double num, double den) { return {num, den}; }
inline double NumOf(QVLNumDen v) { return v.num; }
inline double DenOf(QVLNumDen v) { return v.den; }
inline QVLNumDen operator+(QVLNumDen x, QVLNumDen y) { return {x.num + y.num, x.den + y.den}; }
inline QVLNumDen operator-(QVLNumDen x, QVLNumDen y) { return {x.num - y.num, x.den - y.den}; }
inline QVLNumDen operator-(QVLNumDen x) { return {-x.num, -x.den}; }
inline QVLNumDen operator*(QVLNumDen x, QVLNumDen y) { return {x.num * y.num, x.den * y.den}; }
inline QVLNumDen operator*(double s, QVLNumDen x) { return {s * x.num, s * x.den}; }
inline QVLNumDen operator*(QVLNumDen x, double s) { return {x.num * s, x.den * s}; }
inline QVLNumDen operator/(QVLNumDen x, double s) { return {x.num / s, x.den / s}; }
inline QVLNumDen& operator+=(QVLNumDen& x, QVLNumDen y) { return x = x + y; }
#endif

// The z-domain polynomials of order N of a prototype whose terms are already scaled by the
// powers of K (g[p] = c_p K^p): the sum over p of g[p] (1 - z^-1)^p (1 + z^-1)^(N-p), numerator
// and denominator at once. One expansion per order, written out; entries above N stay zero.
struct Poly6 {
  QVLNumDen c[6];
};

QVL_DESIGN_INLINE Poly6 Expand0(const QVLNumDen* g) { return {{g[0]}}; }

QVL_DESIGN_INLINE Poly6 Expand1(const QVLNumDen* g) { return {{g[1] + g[0], g[0] - g[1]}}; }

QVL_DESIGN_INLINE Poly6 Expand2(const QVLNumDen* g) {
  return {{g[2] + g[1] + g[0], 2.0 * (g[0] - g[2]), g[2] - g[1] + g[0]}};
}

QVL_DESIGN_INLINE Poly6 Expand3(const QVLNumDen* g) {
  return {{g[3] + g[2] + g[1] + g[0],
           -3.0 * g[3] - g[2] + g[1] + 3.0 * g[0],
           3.0 * g[3] - g[2] - g[1] + 3.0 * g[0],
           -g[3] + g[2] - g[1] + g[0]}};
}

QVL_DESIGN_INLINE Poly6 Expand4(const QVLNumDen* g) {
  return {{g[4] + g[3] + g[2] + g[1] + g[0],
           -4.0 * g[4] - 2.0 * g[3] + 2.0 * g[1] + 4.0 * g[0],
           6.0 * g[4] - 2.0 * g[2] + 6.0 * g[0],
           -4.0 * g[4] + 2.0 * g[3] - 2.0 * g[1] + 4.0 * g[0],
           g[4] - g[3] + g[2] - g[1] + g[0]}};
}

QVL_DESIGN_INLINE Poly6 Expand5(const QVLNumDen* g) {
  return {{g[5] + g[4] + g[3] + g[2] + g[1] + g[0],
           -5.0 * g[5] - 3.0 * g[4] - g[3] + g[2] + 3.0 * g[1] + 5.0 * g[0],
           10.0 * g[5] + 2.0 * g[4] - 2.0 * g[3] - 2.0 * g[2] + 2.0 * g[1] + 10.0 * g[0],
           -10.0 * g[5] + 2.0 * g[4] + 2.0 * g[3] - 2.0 * g[2] - 2.0 * g[1] + 10.0 * g[0],
           5.0 * g[5] - 3.0 * g[4] + g[3] + g[2] - 3.0 * g[1] + 5.0 * g[0],
           -g[5] + g[4] - g[3] + g[2] - g[1] + g[0]}};
}

// A digital design as pairs: entry k holds b[k] in its first lane and a[k] in its second, with
// a[0] = 1 and both zero above the order. Returned by value, a design that glides reaches its
// stage in registers.
struct QVLDesignPairs {
  QVLNumDen c[6];
};

// b and a of order N from the expansions, normalised by the denominator's constant term (one
// division per power for both; a[0] is exactly 1 without dividing); entries above N are zero.
template <int N>
QVL_DESIGN_INLINE QVLDesignPairs Normalise(const Poly6& BA) {
  const double A0 = DenOf(BA.c[0]);
  QVLDesignPairs d;
  for (int k = 0; k < 6; ++k) d.c[k] = MakeNumDen(0.0, 0.0);
  for (int k = 0; k <= N; ++k) d.c[k] = BA.c[k] / A0;
  d.c[0] = MakeNumDen(NumOf(d.c[0]), 1.0);
  return d;
}

// The transform of order N: the terms up to s^N, indexed by power of s and scaled by K^p (the
// powers formed as K, K K, (K K) K, ...), expanded and normalised. numDen[i] holds entry i of
// both prototypes (entry 0 the coefficient of s^5).
template <int N, Poly6 (*kExpand)(const QVLNumDen*)>
QVL_DESIGN_INLINE QVLDesignPairs TransformOrder(const QVLNumDen* numDen, double K) {
  QVLNumDen g[6] = {numDen[5]};
  double Kp = K;
  for (int p = 1; p <= N; ++p) {
    if (p > 1) Kp = Kp * K;
    g[p] = numDen[5 - p] * Kp;
  }
  return Normalise<N>(kExpand(g));
}

// The order of a denominator (see BilinearTransform) and the transform of that order, for a
// prototype whose entries above s^kMaxOrder are zero (the tests for them are left out: a zero
// entry would only fall through them).
template <int kMaxOrder = 5>
QVL_DESIGN_INLINE QVLDesignPairs TransformNumDen(const QVLNumDen* numDen, double fs) {
  static_assert(kMaxOrder >= 0 && kMaxOrder <= 5, "orders 0 to 5");
  const double K = 2.0 * fs;
  int N = 0;
  for (int order = kMaxOrder; order >= 1; --order) {
    if (DenOf(numDen[5 - order]) != 0.0) {
      N = order;
      break;
    }
  }
  if constexpr (kMaxOrder >= 5) if (N == 5) return TransformOrder<5, Expand5>(numDen, K);
  if constexpr (kMaxOrder >= 4) if (N == 4) return TransformOrder<4, Expand4>(numDen, K);
  if constexpr (kMaxOrder >= 3) if (N == 3) return TransformOrder<3, Expand3>(numDen, K);
  if constexpr (kMaxOrder >= 2) if (N == 2) return TransformOrder<2, Expand2>(numDen, K);
  if constexpr (kMaxOrder >= 1) if (N == 1) return TransformOrder<1, Expand1>(numDen, K);
  return TransformOrder<0, Expand0>(numDen, K);
}

// Writes a design's pairs out as the arrays b and a.
QVL_DESIGN_INLINE void UnpackDesign(const QVLDesignPairs& d, double* b, double* a) {
  for (int k = 0; k < 6; ++k) {
    b[k] = NumOf(d.c[k]);
    a[k] = DenOf(d.c[k]);
  }
}

// The cubic of the logarithmic taper, shared by both tapers.
inline double TaperPolynomial(double u) {
  return ((((2.06330128205129 * u - 1.84978794353795) * u + 0.74379006410257) * u +
           0.04266745985496) * u - 0.00582022144522 + 0.00582) * 0.49;
}

inline double ClampTaper(double p) {
  if (p >= 1.0) return 1.0;
  if (p > 0.0) return p;
  return 0.0;
}

}  // namespace QVLAnalogSimulationDetail

class CQVLAnalogSimulation {
 public:
  // Per-sample hook; empty here. The drive-pedal algorithm overrides it with its knob smoothing
  // and filter redesign.
  virtual void SlowInit();

  // Bilinear transform without prewarping, s = 2 fs (1 - z^-1) / (1 + z^-1). The order N is the
  // denominator's: 5 - the index of the first of den[0..4] that is not zero (a NaN is not
  // zero), 0 if all five are zero. Numerator terms above s^N are ignored. Fills b[0..N] and
  // a[0..N] (a[0] exactly 1) and zeroes entries N+1..5. Closed form per order, double
  // precision, no allocation. An all-zero denominator divides by zero; callers that can
  // produce one do not use the result.
  static void BilinearTransform(double* b, double* a, const double* num, const double* den,
                                double fs);

  // Logarithmic (audio) potentiometer taper: 0 at or below position 0, 1 above position 1 (and
  // from about 0.9993 on), 0.0756 at 0.5. The second argument is not used. A NaN position
  // gives 0.
  static double GetLogPot(float position, float unused);

  // The mirrored (anti-logarithmic) taper: 0 at or below position 0, 0.924 at 0.5, 1 at or
  // above 1. The second argument is not used. A NaN position gives 0.
  static double GetAntiLogPot(float position, float unused);

  // Designs the knob smoother: a one-pole low-pass with its corner at 1/T Hz for the sample
  // rate fs, bilinear transform with prewarping, single precision. Run it as the transposed
  // form y = b0 x + s; s = b0 x smoothB1overB0 - smoothA1 y.
  void SetParameterFilter(float T, float fs);

  // Knob smoother coefficients, written by SetParameterFilter (zero until it runs).
  float smoothB0 = 0.0f;        // feed-forward gain
  float smoothB1overB0 = 0.0f;  // numerator ratio b1/b0, 1.0 after a design
  float smoothA1 = 0.0f;        // feedback coefficient
};

inline void CQVLAnalogSimulation::BilinearTransform(double* b, double* a, const double* num,
                                                    const double* den, double fs) {
  using namespace QVLAnalogSimulationDetail;
  QVLNumDen numDen[6];
  for (int i = 0; i < 6; ++i) numDen[i] = MakeNumDen(num[i], den[i]);
  UnpackDesign(TransformNumDen(numDen, fs), b, a);
}

inline double CQVLAnalogSimulation::GetLogPot(float position, float /*unused*/) {
  using namespace QVLAnalogSimulationDetail;
  if (position > 1.0f) return 1.0;
  if (position < 0.0f) return 0.0;
  const float uf = position * 1.18f;  // single precision, as the taper was tabulated
  return ClampTaper(TaperPolynomial(static_cast<double>(uf)));
}

inline double CQVLAnalogSimulation::GetAntiLogPot(float position, float /*unused*/) {
  using namespace QVLAnalogSimulationDetail;
  const double v = 1.0 - static_cast<double>(position);
  // Beyond the ends the taper holds its end values: 0 below position 0, 1 above position 1.
  if (v > 1.0) return 0.0;
  if (v < 0.0) return 1.0;
  const double u = v * 1.1799999475479126;  // the single-precision value of 1.18
  return ClampTaper(1.0 - TaperPolynomial(u));
}
