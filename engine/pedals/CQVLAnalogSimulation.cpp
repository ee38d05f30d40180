#include "engine/pedals/CQVLAnalogSimulation.h"

#include <cmath>

namespace {

// The z-domain polynomial of order N of a prototype whose terms are already scaled by the
// powers of K (g[p] = c_p K^p): the sum over p of g[p] (1 - z^-1)^p (1 + z^-1)^(N-p). One
// expansion per order, written out.
struct Poly6 {
  double c[6];
};

inline Poly6 Expand0(const double* g) { return {{g[0], 0, 0, 0, 0, 0}}; }

inline Poly6 Expand1(const double* g) { return {{g[1] + g[0], g[0] - g[1], 0, 0, 0, 0}}; }

inline Poly6 Expand2(const double* g) {
  return {{g[2] + g[1] + g[0], 2.0 * (g[0] - g[2]), g[2] - g[1] + g[0], 0, 0, 0}};
}

inline Poly6 Expand3(const double* g) {
  return {{g[3] + g[2] + g[1] + g[0],
           -3.0 * g[3] - g[2] + g[1] + 3.0 * g[0],
           3.0 * g[3] - g[2] - g[1] + 3.0 * g[0],
           -g[3] + g[2] - g[1] + g[0],
           0, 0}};
}

inline Poly6 Expand4(const double* g) {
  return {{g[4] + g[3] + g[2] + g[1] + g[0],
           -4.0 * g[4] - 2.0 * g[3] + 2.0 * g[1] + 4.0 * g[0],
           6.0 * g[4] - 2.0 * g[2] + 6.0 * g[0],
           -4.0 * g[4] + 2.0 * g[3] - 2.0 * g[1] + 4.0 * g[0],
           g[4] - g[3] + g[2] - g[1] + g[0],
           0}};
}

inline Poly6 Expand5(const double* g) {
  return {{g[5] + g[4] + g[3] + g[2] + g[1] + g[0],
           -5.0 * g[5] - 3.0 * g[4] - g[3] + g[2] + 3.0 * g[1] + 5.0 * g[0],
           10.0 * g[5] + 2.0 * g[4] - 2.0 * g[3] - 2.0 * g[2] + 2.0 * g[1] + 10.0 * g[0],
           -10.0 * g[5] + 2.0 * g[4] + 2.0 * g[3] - 2.0 * g[2] - 2.0 * g[1] + 10.0 * g[0],
           5.0 * g[5] - 3.0 * g[4] + g[3] + g[2] - 3.0 * g[1] + 5.0 * g[0],
           -g[5] + g[4] - g[3] + g[2] - g[1] + g[0]}};
}

// b and a of order N from the expansions, normalised by A's constant term (a[0] is exactly 1
// without dividing); entries above the order are zero.
template <int N>
inline void Normalise(double* b, double* a, const Poly6& B, const Poly6& A) {
  const double A0 = A.c[0];
  b[0] = B.c[0] / A0;
  a[0] = 1.0;
  for (int k = 1; k <= N; ++k) {
    b[k] = B.c[k] / A0;
    a[k] = A.c[k] / A0;
  }
  for (int k = N + 1; k < 6; ++k) b[k] = a[k] = 0.0;
}

// The transform of order N: the terms up to s^N, indexed by power of s and scaled by K^p (the
// powers formed as K, K K, (K K) K, ...), expanded and normalised.
template <int N, Poly6 (*kExpand)(const double*)>
inline void TransformOrder(double* b, double* a, const double* num, const double* den, double K) {
  double P[6] = {num[5], 0, 0, 0, 0, 0};
  double Q[6] = {den[5], 0, 0, 0, 0, 0};
  double Kp = K;
  for (int p = 1; p <= N; ++p) {
    if (p > 1) Kp = Kp * K;
    P[p] = num[5 - p] * Kp;
    Q[p] = den[5 - p] * Kp;
  }
  Normalise<N>(b, a, kExpand(P), kExpand(Q));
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

}  // namespace

void CQVLAnalogSimulation::SlowInit() {}

void CQVLAnalogSimulation::BilinearTransform(double* b, double* a, const double* num,
                                             const double* den, double fs) {
  const double K = 2.0 * fs;
  int N = 0;
  if (den[0] != 0.0) {
    N = 5;
  } else if (den[1] != 0.0) {
    N = 4;
  } else if (den[2] != 0.0) {
    N = 3;
  } else if (den[3] != 0.0) {
    N = 2;
  } else if (den[4] != 0.0) {
    N = 1;
  }

  switch (N) {
    case 0: TransformOrder<0, Expand0>(b, a, num, den, K); break;
    case 1: TransformOrder<1, Expand1>(b, a, num, den, K); break;
    case 2: TransformOrder<2, Expand2>(b, a, num, den, K); break;
    case 3: TransformOrder<3, Expand3>(b, a, num, den, K); break;
    case 4: TransformOrder<4, Expand4>(b, a, num, den, K); break;
    default: TransformOrder<5, Expand5>(b, a, num, den, K); break;
  }
}

double CQVLAnalogSimulation::GetLogPot(float position, float /*unused*/) {
  if (position > 1.0f) return 1.0;
  if (position < 0.0f) return 0.0;
  const float uf = position * 1.18f;  // single precision, as the taper was tabulated
  return ClampTaper(TaperPolynomial(static_cast<double>(uf)));
}

double CQVLAnalogSimulation::GetAntiLogPot(float position, float /*unused*/) {
  const double v = 1.0 - static_cast<double>(position);
  // Beyond the ends the taper holds its end values: 0 below position 0, 1 above position 1.
  if (v > 1.0) return 0.0;
  if (v < 0.0) return 1.0;
  const double u = v * 1.1799999475479126;  // the single-precision value of 1.18
  return ClampTaper(1.0 - TaperPolynomial(u));
}

void CQVLAnalogSimulation::SetParameterFilter(float T, float fs) {
  const float w = (1.0f / T) * 3.1415927f / fs;
  const float k = static_cast<float>(1.0 / std::tan(static_cast<double>(w)));
  smoothB0 = 1.0f / (k + 1.0f);
  smoothB1overB0 = 1.0f;
  smoothA1 = (1.0f - k) / (k + 1.0f);
}
