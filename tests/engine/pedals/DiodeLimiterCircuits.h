// The diode limiter circuits of the pedal models, shared by the limiter's tests.
#pragma once

#include "engine/pedals/CQVLFQDiodeLimiterSimulation.h"

namespace diodetest {

struct CircuitCase {
  long type;
  double R1, R2, Rpot, C1, C2;
};
// The pedal models' set-ups: types 2, 1 and 0.
inline const CircuitCase kCircuits[] = {
    {2, 10000, 1000, 1000, 1e-6, 1e-9},
    {2, 1000, 1000, 1000, 4.7e-6, 1e-11},
    {1, 4700, 51000, 250000, 4.7e-8, 5.1e-11},
    {0, 4700, 51000, 500000, 4.7e-8, 5.1e-11},
};

inline void Configure(CQVLFQDiodeLimiterSimulation& lim, const CircuitCase& c) {
  lim.SetValues(c.type, c.R1, c.R2, c.Rpot, c.C1, c.C2);
}

}  // namespace diodetest
