/*
 * Curve tables are filled here, by loading finished segments or by building them from points, and
 * then read by interpolation. A fill replaces whatever table was there, so cubic and linear data
 * never coexist. Process finds its segment from origin, first and last, whereas
 * StandardSplineInterp and StandardLinInterp search the stored knots. A table from loadSplineCoefs
 * comes without knots and therefore serves Process only.
 */
#include "engine/pedals/CQVLSplineInterpolation.h"

#include <cmath>

constexpr double CQVLSplineInterpolation::kEmptyValue;
constexpr double CQVLSplineInterpolation::kEndOfLastSegment;

namespace {

// Truncates towards zero without undefined behaviour: non-finite values give 0, huge ones are
// held at +-1e9.
int SafeTruncate(double v) {
  if (!std::isfinite(v)) return 0;
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<int>(v);
}

}  // namespace

CQVLSplineInterpolation::CQVLSplineInterpolation() = default;

CQVLSplineInterpolation::CQVLSplineInterpolation(const double* grid)
    : origin(SafeTruncate(grid[0] + 0.5)),
      first(SafeTruncate(grid[1] + 0.5)),
      last(SafeTruncate(grid[2] + 0.5)) {}

CQVLSplineInterpolation::CQVLSplineInterpolation(const double* grid, const Segment* segs) {
  loadSplineCoefs(grid, segs);
}

CQVLSplineInterpolation::~CQVLSplineInterpolation() = default;

void CQVLSplineInterpolation::loadSplineCoefs(const double* grid, const Segment* segs) {
  forgetSplineCoefs();
  origin = SafeTruncate(grid[0] + 0.5);
  first = SafeTruncate(grid[1] + 0.5);
  last = SafeTruncate(grid[2] + 0.5);
  if (last >= 0) segments.assign(segs, segs + last + 1);
  ClampGrid();
}

void CQVLSplineInterpolation::forgetSplineCoefs() {
  // Swapping with a temporary releases the memory, which clear() would keep as capacity.
  std::vector<Segment>().swap(segments);
  std::vector<LinearPiece>().swap(linear);
  std::vector<double>().swap(knots);
  n = 0;
}

// Process indexes segments[first] and segments[last] unchecked, so both must lie inside the table.
// last is settled before first is held against it: with 4 segments, first = 5 and last = 9 both
// become 3.
void CQVLSplineInterpolation::ClampGrid() {
  if (segments.empty()) return;
  const int maxLast = static_cast<int>(segments.size()) - 1;
  if (last > maxLast) last = maxLast;
  if (last < 0) last = 0;
  if (first > last) first = last;
  if (first < 0) first = 0;
}

void CQVLSplineInterpolation::KeepKnots(const double* x, int count) {
  knots.assign(x, x + count);
  n = count;
}

// Natural end conditions (c_0 = c_(n-1) = 0); the interior second-derivative coefficients solve
// a tridiagonal system, here by elimination without pivoting along the three diagonals (the
// same arithmetic as a dense elimination, in O(n)). h holds the n - 1 intervals, or one value
// when uniform.
void CQVLSplineInterpolation::SolveNatural(const double* y, const double* h, bool uniform,
                                           int count) {
  std::vector<double> c(count, 0.0);
  const int m = count - 2;  // unknowns c_1 .. c_(n-2)
  if (m > 0) {
    std::vector<double> diag(m), rhs(m);
    auto H = [&](int i) { return uniform ? h[0] : h[i]; };
    for (int r = 0; r < m; ++r) {
      const int i = r + 1;
      if (uniform) {
        const double hh = h[0];
        diag[r] = 4.0 * hh;
        // For h = 1 and y = 0, 1, 0 the single row is 4 c_1 = -6, so c_1 = -1.5. Segment 0 becomes
        // 1.5 t - 0.5 t^3, which reaches 1 at t = 1.
        rhs[r] = (3.0 / hh) * (y[i - 1] - 2.0 * y[i] + y[i + 1]);
      } else {
        diag[r] = 2.0 * (H(i - 1) + H(i));
        rhs[r] = 3.0 * ((y[i + 1] - y[i]) / H(i) - (y[i] - y[i - 1]) / H(i - 1));
      }
    }
    // Row r has H(r) left of the diagonal and H(r + 1) right of it.
    for (int r = 0; r + 1 < m; ++r) {
      // With increasing knots each diagonal entry exceeds the sum of its neighbours in the row, so
      // the pivots stay positive and no row exchange is needed.
      const double factor = H(r + 1) / diag[r];
      diag[r + 1] -= factor * H(r + 1);
      rhs[r + 1] -= factor * rhs[r];
    }
    c[m] = rhs[m - 1] / diag[m - 1];
    for (int r = m - 2; r >= 0; --r) c[r + 1] = (rhs[r] - H(r + 1) * c[r + 2]) / diag[r];
  }

  std::vector<Segment>(count - 1).swap(segments);
  for (int i = 0; i + 1 < count; ++i) {
    const double hi = uniform ? h[0] : h[i];
    Segment& s = segments[i];
    s.c0 = y[i];
    s.c1 = (y[i + 1] - y[i]) / hi - hi * (2.0 * c[i] + c[i + 1]) / 3.0;
    s.c2 = c[i];
    s.c3 = (c[i + 1] - c[i]) / (3.0 * hi);
  }
  // Segments store only their left knot's value, so the final y is kept separately.
  lastKnotValue = y[count - 1];
  std::vector<LinearPiece>().swap(linear);
}

void CQVLSplineInterpolation::Build(const double* x, const double* y, double h, int count) {
  if (count < 2) {
    forgetSplineCoefs();
    return;
  }
  KeepKnots(x, count);
  SolveNatural(y, &h, true, count);
  // This offset maps x[0] to segment 0: if x[0] = -3, origin is 3, and x = -2.5 gives position
  // 0.5, index 0 and t = 0.5.
  origin = -SafeTruncate(x[0]);
  first = 0;
  last = count - 2;
}

void CQVLSplineInterpolation::Build(const double* x, const double* y, int count) {
  if (count < 2) {
    forgetSplineCoefs();
    return;
  }
  KeepKnots(x, count);
  std::vector<double> h(count - 1);
  // Knots must increase strictly, because these intervals are divisors in the solver.
  for (int i = 0; i + 1 < count; ++i) h[i] = x[i + 1] - x[i];
  SolveNatural(y, h.data(), false, count);
  // origin is left as it was; first and last are only brought within the new table's size.
  ClampGrid();
}

void CQVLSplineInterpolation::BuildPiecewiseLin(const double* x, const double* y, int count) {
  if (count < 1) {
    forgetSplineCoefs();
    return;
  }
  KeepKnots(x, count);
  std::vector<Segment>().swap(segments);
  std::vector<LinearPiece>(count).swap(linear);
  for (int i = 0; i + 1 < count; ++i)
    linear[i] = {y[i], (y[i + 1] - y[i]) / (x[i + 1] - x[i])};
  // The extra flat piece holds the last value and makes a single point a valid constant curve.
  linear[count - 1] = {y[count - 1], 0.0};
}

void CQVLSplineInterpolation::ProcessEach(const CQVLSplineInterpolation& other, double x,
                                          double& mine, double& theirs) const {
  mine = Process(x);
  theirs = other.Process(x);
}

void CQVLSplineInterpolation::Process(const double* input, double* output, int count) const {
  if (segments.empty()) return;
  // Each input is read before its output is written, so both pointers may name the same buffer.
  for (int k = 0; k < count; ++k) output[k] = Process(input[k]);
}

double CQVLSplineInterpolation::StandardSplineInterp(double x) const {
  // The size comparison also rejects loaded segments, for which n is 0.
  if (segments.empty() || n < 2 || static_cast<int>(segments.size()) != n - 1)
    return kEmptyValue;
  if (std::isnan(x) || x < knots[0]) return segments[0].c0;
  if (x >= knots[n - 1]) return lastKnotValue;
  // A position on an interior knot belongs to the segment at its right: with knots 0, 1, 4, x = 1
  // gives k = 1 and t = 0.
  int k = 0;
  while (k + 1 < n - 1 && knots[k + 1] <= x) ++k;
  return Evaluate(segments[k], x - knots[k]);
}

double CQVLSplineInterpolation::StandardLinInterp(double x) const {
  if (linear.empty()) return kEmptyValue;
  if (std::isnan(x) || x < knots[0]) return linear[0].value;
  if (x >= knots[n - 1]) return linear[n - 1].value;
  int k = 0;
  while (k + 1 < n && knots[k + 1] <= x) ++k;
  return linear[k].value + (x - knots[k]) * linear[k].slope;
}
