#include "engine/pedals/CQVLSplineInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using Segment = CQVLSplineInterpolation::Segment;

// Reference natural spline: the full (n-2) x (n-2) system written out densely and solved by
// Gaussian elimination with partial pivoting, then the segment formulas.
std::vector<Segment> DenseNaturalSpline(const std::vector<double>& x, const std::vector<double>& y) {
  const int n = static_cast<int>(x.size()), m = n - 2;
  std::vector<double> h(n - 1);
  for (int i = 0; i + 1 < n; ++i) h[i] = x[i + 1] - x[i];
  std::vector<std::vector<double>> A(m, std::vector<double>(m + 1, 0.0));  // last column: rhs
  for (int r = 0; r < m; ++r) {
    const int i = r + 1;
    if (r > 0) A[r][r - 1] = h[i - 1];
    A[r][r] = 2.0 * (h[i - 1] + h[i]);
    if (r + 1 < m) A[r][r + 1] = h[i];
    A[r][m] = 3.0 * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1]);
  }
  for (int k = 0; k < m; ++k) {
    int p = k;
    for (int r = k + 1; r < m; ++r)
      if (std::fabs(A[r][k]) > std::fabs(A[p][k])) p = r;
    std::swap(A[k], A[p]);
    for (int r = k + 1; r < m; ++r) {
      const double f = A[r][k] / A[k][k];
      if (f == 0.0) continue;
      for (int j = k; j <= m; ++j) A[r][j] -= f * A[k][j];
    }
  }
  std::vector<double> c(n, 0.0);
  for (int k = m - 1; k >= 0; --k) {
    double s = A[k][m];
    for (int j = k + 1; j < m; ++j) s -= A[k][j] * c[j + 1];
    c[k + 1] = s / A[k][k];
  }
  std::vector<Segment> seg(n - 1);
  for (int i = 0; i + 1 < n; ++i)
    seg[i] = {y[i], (y[i + 1] - y[i]) / h[i] - h[i] * (2.0 * c[i] + c[i + 1]) / 3.0, c[i],
              (c[i + 1] - c[i]) / (3.0 * h[i])};
  return seg;
}

double Eval(const Segment& s, double t) { return s.c0 + s.c1 * t + s.c2 * t * t + s.c3 * t * t * t; }

std::vector<double> Grid(int n, double x0, double h) {
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) x[i] = x0 + i * h;
  return x;
}

TEST(Spline, UniformSolveAgreesWithDenseElimination) {
  const int n = 1001;
  const std::vector<double> x = Grid(n, -500.0, 1.0);
  std::vector<double> y(n);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 0; i < n; ++i) y[i] = std::tanh(x[i] / 100.0) + 0.05 * u(rng);

  CQVLSplineInterpolation s;
  s.Build(x.data(), y.data(), 1.0, n);
  const std::vector<Segment> ref = DenseNaturalSpline(x, y);
  for (int i = 0; i + 1 < n; ++i) {
    for (double t : {0.0, 0.25, 0.5, 0.9}) {
      ASSERT_NEAR(s.Process(x[i] + t), Eval(ref[i], t), 1e-12) << "segment " << i << " t " << t;
    }
  }
}

TEST(Spline, NonUniformSolveAgreesWithDenseElimination) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> step(0.05, 2.0), u(-3.0, 3.0);
  const int n = 60;
  std::vector<double> x(n), y(n);
  x[0] = -4.0;
  for (int i = 1; i < n; ++i) x[i] = x[i - 1] + step(rng);
  for (int i = 0; i < n; ++i) y[i] = u(rng);

  CQVLSplineInterpolation s;
  s.Build(x.data(), y.data(), n);
  const std::vector<Segment> ref = DenseNaturalSpline(x, y);
  for (int i = 0; i + 1 < n; ++i) {
    const double hi = x[i + 1] - x[i];
    for (double f : {0.0, 0.3, 0.7}) {
      ASSERT_NEAR(s.StandardSplineInterp(x[i] + f * hi), Eval(ref[i], f * hi), 1e-11)
          << "segment " << i << " f " << f;
    }
  }
  // Ends: the first knot's value below, the last knot's value at and beyond the last knot.
  EXPECT_EQ(s.StandardSplineInterp(x[0] - 10.0), y[0]);
  EXPECT_EQ(s.StandardSplineInterp(x[n - 1]), y[n - 1]);
  EXPECT_EQ(s.StandardSplineInterp(x[n - 1] + 100.0), y[n - 1]);
  EXPECT_EQ(s.StandardSplineInterp(std::numeric_limits<double>::quiet_NaN()), y[0]);
}

// For three points the one interior coefficient is c1 = 3 (y0 - 2 y1 + y2) / (4 h^2). On the
// first segment the spline is y0 + b t + c1 t^3 / (3 h) with b = (y1 - y0)/h - h c1 / 3, so at
// its midpoint it is (y0 + y1) / 2 - c1 h^2 / 8.
TEST(Spline, ThreePointInteriorCoefficient) {
  const double y[3] = {0.2, 1.7, -0.4};
  for (double h : {1.0, 0.5, 3.0}) {
    const double c1 = 3.0 * (y[0] - 2.0 * y[1] + y[2]) / (4.0 * h * h);
    const double x[3] = {-h, 0.0, h};
    CQVLSplineInterpolation s;
    s.Build(x, y, h, 3);
    const double mid = (y[0] + y[1]) / 2.0 - c1 * h * h / 8.0;
    EXPECT_NEAR(s.StandardSplineInterp(-h / 2.0), mid, 1e-14) << h;
    if (h == 1.0) {
      EXPECT_NEAR(s.Process(-0.5), mid, 1e-14);
    }
  }
}

TEST(Spline, UniformEvaluationAtAndBeyondTheEnds) {
  const int n = 1001;
  const std::vector<double> x = Grid(n, -500.0, 1.0);
  std::vector<double> y(n);
  for (int i = 0; i < n; ++i) y[i] = 0.7 * std::tanh(x[i] / 80.0) + 0.1;
  CQVLSplineInterpolation s;
  s.Build(x.data(), y.data(), 1.0, n);
  const std::vector<Segment> ref = DenseNaturalSpline(x, y);
  const double endValue = Eval(ref[n - 2], 0.9999999999);
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    double expected;
  } cases[] = {
      {-500.0, y[0]},   {-501.5, y[0]},        {-1e300, y[0]},      {-inf, y[0]},
      {0.0, y[500]},    {499.0, y[999]},       {500.0, endValue},   {500.5, endValue},
      {1e300, endValue}, {inf, endValue},
      {std::numeric_limits<double>::quiet_NaN(), y[0]},
  };
  for (const auto& c : cases) EXPECT_NEAR(s.Process(c.x), c.expected, 1e-13) << c.x;
  EXPECT_NEAR(endValue, y[n - 1], 1e-9);
  // Less than one step below the first knot the truncation still gives segment 0, at t < 0.
  EXPECT_NEAR(s.Process(-500.5), Eval(ref[0], -0.5), 1e-13);

  // The array form gives the same values, also in place.
  std::vector<double> in = {-600.0, -500.0, -1.25, 0.0, 3.5, 499.75, 800.0};
  std::vector<double> out(in.size());
  s.Process(in.data(), out.data(), static_cast<int>(in.size()));
  for (size_t k = 0; k < in.size(); ++k) EXPECT_EQ(out[k], s.Process(in[k])) << in[k];
  s.Process(in.data(), in.data(), static_cast<int>(in.size()));
  EXPECT_EQ(in, out);
}

TEST(Spline, EmptySplines) {
  const double grid[3] = {500.0, 0.0, 999.0};
  CQVLSplineInterpolation plain, gridOnly(grid);
  for (CQVLSplineInterpolation* s : {&plain, &gridOnly}) {
    EXPECT_EQ(s->Process(0.0), 0.00001);
    EXPECT_EQ(s->Process(std::numeric_limits<double>::quiet_NaN()), 0.00001);
    EXPECT_EQ(s->StandardSplineInterp(1.0), 0.00001);
    EXPECT_EQ(s->StandardLinInterp(1.0), 0.00001);
    double in[2] = {1.0, 2.0}, out[2] = {-7.0, -7.0};
    s->Process(in, out, 2);
    EXPECT_EQ(out[0], -7.0);
    EXPECT_EQ(out[1], -7.0);
  }
  // Too few points leave a spline empty; two points give a straight line.
  const double x[2] = {0.0, 1.0}, y[2] = {1.0, 3.0};
  CQVLSplineInterpolation s;
  s.Build(x, y, 1.0, 1);
  EXPECT_EQ(s.Process(0.0), 0.00001);
  s.Build(x, y, 1.0, 2);
  EXPECT_NEAR(s.Process(0.25), 1.5, 1e-15);
}

TEST(Spline, LoadedCoefficientsAndTheirGrid) {
  // Two hand-made segments: t^2 on [0, 1) and 1 + 2 t on [1, 2), with x = 0 three knots in.
  const Segment segs[2] = {{0.0, 0.0, 1.0, 0.0}, {1.0, 2.0, 0.0, 0.0}};
  const double grid[3] = {2.6, 0.4, 1.2};  // rounds to origin 3, first 0, last 1
  CQVLSplineInterpolation s(grid, segs);
  EXPECT_DOUBLE_EQ(s.Process(-3.0 + 0.5), 0.25);
  EXPECT_DOUBLE_EQ(s.Process(-2.0 + 0.25), 1.5);
  EXPECT_EQ(s.Process(-10.0), 0.0);
  EXPECT_DOUBLE_EQ(s.Process(5.0), 1.0 + 2.0 * 0.9999999999);

  // Reloading replaces the table; forgetting empties the spline.
  const Segment other[1] = {{4.0, 1.0, 0.0, 0.0}};
  const double grid1[3] = {0.0, 0.0, 0.0};
  s.loadSplineCoefs(grid1, other);
  EXPECT_DOUBLE_EQ(s.Process(0.5), 4.5);
  EXPECT_DOUBLE_EQ(s.Process(7.0), 4.0 + 0.9999999999);
  s.forgetSplineCoefs();
  EXPECT_EQ(s.Process(0.5), 0.00001);

  // A grid pointing outside its own table is held inside it.
  const double bad[3] = {std::numeric_limits<double>::quiet_NaN(), 7.0, 0.0};
  CQVLSplineInterpolation b(bad, other);
  EXPECT_DOUBLE_EQ(b.Process(0.5), 4.5);
}

TEST(Spline, PiecewiseLinear) {
  const double x[4] = {-1.0, 0.0, 2.0, 6.0}, y[4] = {3.0, 1.0, 2.0, -2.0};
  CQVLSplineInterpolation s;
  s.BuildPiecewiseLin(x, y, 4);
  const struct {
    double x, expected;
  } cases[] = {{-5.0, 3.0}, {-1.0, 3.0}, {-0.5, 2.0}, {0.0, 1.0}, {1.0, 1.5}, {4.0, 0.0},
               {6.0, -2.0}, {100.0, -2.0}, {std::numeric_limits<double>::quiet_NaN(), 3.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(s.StandardLinInterp(c.x), c.expected) << c.x;
  // The linear table is not a cubic one.
  EXPECT_EQ(s.Process(0.0), 0.00001);
}

TEST(Spline, CopiesAreIndependent) {
  const std::vector<double> x = Grid(11, 0.0, 1.0);
  std::vector<double> y(11);
  for (int i = 0; i < 11; ++i) y[i] = i * i * 0.01;
  CQVLSplineInterpolation a;
  a.Build(x.data(), y.data(), 1.0, 11);
  CQVLSplineInterpolation b(a);
  a.forgetSplineCoefs();
  EXPECT_NEAR(b.Process(4.0), y[4], 1e-14);
  EXPECT_EQ(a.Process(4.0), 0.00001);
}

}  // namespace
