/*
 * Derives the knob smoother's three coefficients from one prewarped tangent.
 */
#include "engine/pedals/CQVLAnalogSimulation.h"

#include <cmath>

void CQVLAnalogSimulation::SlowInit() {}

void CQVLAnalogSimulation::SetParameterFilter(float T, float fs) {
  const float w = (1.0f / T) * 3.1415927f / fs;
  const float k = static_cast<float>(1.0 / std::tan(static_cast<double>(w)));
  smoothB0 = 1.0f / (k + 1.0f);
  smoothB1overB0 = 1.0f;
  // DC gain 2 b0 / (1 + a1) is 1, so glides settle on the knob's value.
  smoothA1 = (1.0f - k) / (k + 1.0f);
}
