// The diode limiter's hyperbolic sine against the library's in long double: within 4 ulp over
// the whole argument range the limiter produces and beyond, and exactly like std::sinh at the
// extremes (zeros, subnormals, overflow, infinities, NaN).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/pedals/CQVLFQDiodeLimiterSimulation.h"
#include "engine/pedals/QVLFastSinh.h"

namespace {

// Error of QVLFastSinh(x) in units in the last place of the double nearest the true value.
double UlpError(double x) {
  const long double exact = std::sinh(static_cast<long double>(x));
  const double nearest = static_cast<double>(exact);
  const double ulp = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
  return static_cast<double>(std::fabs(static_cast<long double>(QVLFastSinh(x)) - exact) / ulp);
}

struct Worst {
  double ulps = 0, at = 0;
  void Take(double x) {
    const double e = UlpError(x);
    if (!(e <= ulps)) {
      ulps = e;
      at = x;
    }
  }
};

TEST(FastSinh, WithinFourUlpOverTheLimitersRangeAndBeyond) {
  // The largest argument the distortion routine can form: the largest diode voltage either
  // clipping curve gives, over one diode's thermal voltage term.
  CQVLFQDiodeLimiterSimulation limiter(192000.0, 1);
  double largest = 0;
  for (double u = -2000; u <= 2000; u += 0.25) {
    double a, b;
    limiter.curveType0Low->ProcessPair(*limiter.curveType0High, u, a, b);
    largest = std::max({largest, std::fabs(a), std::fabs(b)});
  }
  const double range = largest / limiter.nVt;
  ASSERT_GT(range, 5.0);
  ASSERT_LT(range, 60.0);

  Worst grid, small, large;
  for (double x = -60.0; x <= 60.0; x += 1.0 / 4096.0 + 1e-9) grid.Take(x);
  for (double x = 1e-300; x < 1.0; x *= 1.01) {
    small.Take(x);
    small.Take(-x);
  }
  for (double x = 60.0; x < 710.47; x += 0.01) {
    large.Take(x);
    large.Take(-x);
  }
  EXPECT_LE(grid.ulps, 4.0) << "at " << grid.at;
  EXPECT_LE(small.ulps, 4.0) << "at " << small.at;
  EXPECT_LE(large.ulps, 4.0) << "at " << large.at;
}

TEST(FastSinh, ExtremesBehaveAsTheLibrarysSinh) {
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {0.0,     -0.0,    std::numeric_limits<double>::denorm_min(),
                          DBL_MIN, 1.0 - DBL_EPSILON / 2, 1.0,
                          709.0,   709.78,  710.47,
                          710.48,  -710.48, DBL_MAX,
                          -DBL_MAX, inf,    -inf};
  for (double x : cases) {
    const double mine = QVLFastSinh(x), library = std::sinh(x);
    EXPECT_EQ(std::signbit(mine), std::signbit(library)) << x;
    if (std::isinf(library)) {
      EXPECT_EQ(mine, library) << x;
    } else {
      EXPECT_LE(UlpError(x), 4.0) << x;
    }
  }
  EXPECT_TRUE(std::isnan(QVLFastSinh(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_TRUE(std::isnan(QVLFastSinh(-std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
