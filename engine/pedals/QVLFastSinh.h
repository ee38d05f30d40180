// The hyperbolic sine for the diode limiter's diode current, several times cheaper than the
// exact library routine and within 4 ulp of the true value: near zero (|x| < 1, where
// e^x - e^-x cancels) an odd Taylor polynomial, beyond it one exp and a reciprocal, and near
// the overflow threshold two half-size exps so that sinh stays finite as far as it is.
// NaN gives NaN, infinities give infinities of their sign, -0 gives -0. Any thread.
#pragma once

#include <cmath>

inline double QVLFastSinh(double x) {
  const double m = std::fabs(x);
  if (m < 1.0) {
    // x + x^3/3! + ... + x^17/17!; the next term is below 1e-17 of the result.
    const double u = x * x;
    double p = 1.0 / 355687428096000.0;                 // 1/17!
    p = p * u + 1.0 / 1307674368000.0;                  // 1/15!
    p = p * u + 1.0 / 6227020800.0;                     // 1/13!
    p = p * u + 1.0 / 39916800.0;                       // 1/11!
    p = p * u + 1.0 / 362880.0;                         // 1/9!
    p = p * u + 1.0 / 5040.0;                           // 1/7!
    p = p * u + 1.0 / 120.0;                            // 1/5!
    p = p * u + 1.0 / 6.0;                              // 1/3!
    return x + x * u * p;
  }
  double s;
  if (m < 709.0) {
    const double e = std::exp(m);
    s = 0.5 * (e - 1.0 / e);
  } else {
    const double h = std::exp(0.5 * m);  // e^m itself would overflow before sinh does
    s = (0.5 * h) * h;
  }
  return std::copysign(s, x);  // NaN stays NaN
}
