// A one-dimensional curve stored as a natural cubic spline (or as a piecewise-linear table) and
// evaluated fast. The diode limiter keeps its clipping curves and its weight curve in it: built
// once from points on a uniform grid of step 1, evaluated once or twice per sample by Process.
//
// Evaluation rules of Process (uniform grid, step 1): i = origin + x truncated towards zero;
// below the first segment it returns the first knot's value, beyond the last segment the last
// segment at t = 0.9999999999 (practically the last knot's value); an empty spline returns
// 0.00001. Non-finite arguments have defined, finite results (for a finite table): NaN gives the
// first knot's value, -inf the first knot's value, +inf the value beyond the last segment.
// StandardSplineInterp holds the last knot's value at and beyond the last knot.
//
// Threads: Build, BuildPiecewiseLin, loadSplineCoefs, forgetSplineCoefs, the constructors and
// the copies allocate: set-up only. Process, StandardSplineInterp and StandardLinInterp neither
// allocate nor lock (audio thread); Process is constant time. Concurrent reads are safe; a
// rebuild must not overlap a read.
#pragma once

#include <vector>

class CQVLSplineInterpolation {
 public:
  // One cubic segment: c0 + c1 t + c2 t^2 + c3 t^3, t measured from the segment's left knot.
  struct Segment {
    double c0, c1, c2, c3;
  };

  CQVLSplineInterpolation();
  // An empty spline with the grid {origin, first, last}, each rounded by adding 0.5 and
  // truncating (a non-finite value counts as 0).
  explicit CQVLSplineInterpolation(const double* grid);
  // As above, with a copy of last + 1 segments.
  CQVLSplineInterpolation(const double* grid, const Segment* segments);
  ~CQVLSplineInterpolation();

  // Frees any segment table, then takes the grid and a copy of last + 1 segments. A grid whose
  // first segment lies outside [0, last] is clamped into it; last < 0 leaves the spline empty.
  void loadSplineCoefs(const double* grid, const Segment* segments);
  // Frees the segment table: the spline is empty again.
  void forgetSplineCoefs();

  // Natural cubic spline through n points on a uniform grid of step h (x[i] = x[0] + i h), set
  // up for Process: origin = -(x[0] truncated), first = 0, last = n - 2. Needs n >= 2 (two
  // points give a straight line); a smaller n leaves the spline empty.
  void Build(const double* x, const double* y, double h, int n);
  // Natural cubic spline through n points with increasing knots x, for StandardSplineInterp.
  void Build(const double* x, const double* y, int n);
  // Piecewise-linear table through n points (n >= 1), for StandardLinInterp. Replaces the
  // cubic table.
  void BuildPiecewiseLin(const double* x, const double* y, int n);

  // Value of the uniform-grid spline at x (rules above).
  double Process(double x) const {
    if (segments.empty()) return kEmptyValue;
    if (x != x) return segments[first].c0;  // NaN
    const int i = SegmentIndex(x);
    if (i < first) return segments[first].c0;
    if (i > last) return Evaluate(segments[last], kEndOfLastSegment);
    return Evaluate(segments[i], x - static_cast<double>(i - origin));
  }
  // Process(x) of this spline into mine and of `other` into theirs, with one segment search
  // when both have the same grid (the clipping curves of the limiter do).
  void ProcessPair(const CQVLSplineInterpolation& other, double x, double& mine,
                   double& theirs) const {
    if (x == x && !segments.empty() && !other.segments.empty() && origin == other.origin &&
        first == other.first && last == other.last) {
      const int i = SegmentIndex(x);
      if (i >= first && i <= last) {
        const double t = x - static_cast<double>(i - origin);
        mine = Evaluate(segments[i], t);
        theirs = Evaluate(other.segments[i], t);
        return;
      }
    }
    // NaN, outside the grid, or different grids.
    ProcessEach(other, x, mine, theirs);
  }
  // Process of each of count inputs into output; an empty spline writes nothing.
  void Process(const double* input, double* output, int count) const;

  // Value of the cubic spline at x, its segment found by a search over the knots: the first
  // knot's value below the first knot (and for NaN), the last knot's value at and beyond the
  // last knot, 0.00001 without a table.
  double StandardSplineInterp(double x) const;
  // Value of the piecewise-linear curve at x: y[0] below the first knot (and for NaN), y[n-1]
  // at and beyond the last knot, 0.00001 without a table.
  double StandardLinInterp(double x) const;

 private:
  struct LinearPiece {
    double value, slope;
  };

  void ProcessEach(const CQVLSplineInterpolation& other, double x, double& mine,
                   double& theirs) const;

  static constexpr double kEmptyValue = 0.00001;
  static constexpr double kEndOfLastSegment = 0.9999999999;

  // Segment of a position x that is not NaN: origin + x truncated towards zero, held near the
  // ends first (far outside the grid every position falls in the same end rule), so that the
  // truncation to an integer is defined. Tested as a branch rather than clamped, so that a
  // position inside the grid goes straight to the truncation.
  int SegmentIndex(double x) const {
    const double pos = static_cast<double>(origin) + x;
    if (pos >= first - 2.0 && pos <= last + 2.0) return static_cast<int>(pos);
    return pos < first - 2.0 ? first - 2 : last + 2;
  }
  void SolveNatural(const double* y, const double* h, bool uniform, int n);
  void KeepKnots(const double* x, int n);
  void ClampGrid();
  static double Evaluate(const Segment& s, double t) {
    return s.c0 + t * (s.c1 + t * (s.c2 + t * s.c3));
  }

  std::vector<Segment> segments;       // cubic table
  std::vector<LinearPiece> linear;     // piecewise-linear table
  int origin = 0, first = 0, last = 0;  // uniform grid of Process
  std::vector<double> knots;            // copy of the knot positions
  int n = 0;                            // number of knots
  double lastKnotValue = 0.0;           // y[n-1] of the last cubic build
};
