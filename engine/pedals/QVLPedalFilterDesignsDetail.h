// Building blocks shared by the pedal filter designs: an analog prototype in the six-entry
// convention (entry 0 the coefficient of s^5), the split of a potentiometer by its wiper, and the
// result given for a model that a design does not cover. Threads: pure helpers, any thread.
#pragma once

namespace QVLPedalFilterDesigns {

// Index of the coefficient of s^p in a six-entry analog polynomial.
constexpr int S(int p) { return 5 - p; }

// Analog numerator and denominator, all zero until a design fills them.
struct AnalogPrototype {
  double num[6] = {0, 0, 0, 0, 0, 0};
  double den[6] = {0, 0, 0, 0, 0, 0};
};

// A potentiometer of total resistance R with its wiper at `position` (0 to 1, widened from
// float): Ra between wiper and one end, Rb = R - Ra between wiper and the other.
struct PotParts {
  PotParts(float position, double R)
      : Ra(static_cast<double>(position) * R), Rb(R - static_cast<double>(position) * R) {}
  double Ra;
  double Rb;
};

// A model without this filter would transform an all-zero prototype (0/0 coefficients); no chain
// runs such a design, and a silent stage (b = 0, a = 1) is the harmless stand-in.
inline void DesignUnusedFilter(double b[6], double a[6]) {
  for (int k = 0; k < 6; ++k) {
    b[k] = 0.0;
    a[k] = 0.0;
  }
  a[0] = 1.0;
}

}  // namespace QVLPedalFilterDesigns
