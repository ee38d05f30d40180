/*
 * Each band's amplitude line is integrated against cosines in closed form, and the sums are
 * mirrored around the centre to give the coefficients. The setters only change the stored design;
 * getCoeffs computes it afresh from the current length and edges, so it must be called again after
 * a change.
 */
#include "engine/pedals/FIRlinearphase.h"

#include <cmath>
#include <vector>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPiSquared = 39.47841760435743;
}  // namespace

FIRlinearphase::FIRlinearphase(int length, double F)
    : odd(isOdd(length)),
      length(length),
      edges{0.0, F / 2.0, F / 2.0, 0.5},
      amplitudes{1.0, 1.0, 0.0, 0.0} {}

FIRlinearphase::~FIRlinearphase() = default;

void FIRlinearphase::setNormalisedFrequency(double F) {
  edges[1] = F / 2.0;
  edges[2] = F / 2.0;
}

void FIRlinearphase::setFilterLength(int newLength) {
  length = newLength;
  odd = isOdd(newLength);
}

void FIRlinearphase::getCoeffs(double* h) const {
  const int L = length;
  if (L < 1) return;
  const int M = L / 2;  // ceil((L - 1) / 2)
  // Length 5 needs the centre and two pairs (3 terms), length 4 just two pairs.
  const int terms = odd ? M + 1 : M;
  std::vector<double> G(terms, 0.0);
  double S = 0.0;

  for (int band = 0; band < 2; ++band) {
    const double f1 = edges[2 * band], f2 = edges[2 * band + 1];
    if (!(f2 > f1)) continue;  // an empty band adds nothing to the integral
    const double A1 = amplitudes[2 * band], A2 = amplitudes[2 * band + 1];
    const double d = (A2 - A1) / (f2 - f1);
    const double a = A1 - d * f1;
    // Integral of (a + d f) cos(2 pi k f) over [f1, f2] for every cosine frequency k.
    for (int j = odd ? 1 : 0; j < terms; ++j) {
      // Even lengths have no centre sample, so their cosines sit at half-integers. For odd lengths
      // k = 0 is left to S, since the formula divides by k.
      const double k = odd ? j : j + 0.5;
      const double w2 = kTwoPi * k * f2, w1 = kTwoPi * k * f1;
      double g = d / kFourPiSquared * (std::cos(w2) - std::cos(w1)) / (k * k) +
                 (d * f2 + a) * f2 * std::sin(w2) / w2;
      // At f1 = 0 this term vanishes, but evaluating it would divide zero by zero.
      if (w1 != 0.0) g -= (d * f1 + a) * f1 * std::sin(w1) / w1;
      G[j] += g;
    }
    if (odd) S += (f2 - f1) * a + 0.5 * d * (f2 * f2 - f1 * f1);
  }
  if (odd) G[0] = S;
  for (double& g : G) g *= 4.0;
  // The centre has no mirror partner to share with; with the constructor's bands S = F / 2, giving
  // a centre coefficient of F.
  if (odd) G[0] *= 0.5;

  if (odd) {
    h[M] = G[0];
    for (int j = 1; j <= M; ++j) h[M - j] = h[M + j] = G[j] / 2.0;
  } else {
    for (int j = 0; j < M; ++j) h[M - 1 - j] = h[M + j] = G[j] / 2.0;
  }
}

void FIRlinearphase::getCoeffs(float* h) const {
  if (length < 1) return;
  std::vector<double> work(length);
  getCoeffs(work.data());
  for (int n = 0; n < length; ++n) h[n] = static_cast<float>(work[n]);
}
