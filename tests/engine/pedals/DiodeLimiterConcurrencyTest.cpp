// The diode limiter on several threads at once (a file of its own, so that the thread-sanitizer
// build runs it).
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "engine/pedals/CQVLFQDiodeLimiterSimulation.h"
#include "tests/engine/pedals/DiodeLimiterCircuits.h"

namespace {

using diodetest::Configure;
using diodetest::kCircuits;
using Limiter = CQVLFQDiodeLimiterSimulation;

// Limiters built at the same time on several threads share the once-solved curves.
TEST(DiodeLimiterConcurrency, ConstructionOnSeveralThreads) {
  std::vector<double> out(4, 0.0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &out] {
      Limiter lim(176400.0, 2);
      Configure(lim, kCircuits[t]);
      double acc = 0.0;
      for (int i = 0; i < 1000; ++i) acc += lim.Process(std::sin(i * 0.01), 0);
      out[t] = acc;
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 4; ++t) {
    Limiter lim(176400.0, 2);
    Configure(lim, kCircuits[t]);
    double acc = 0.0;
    for (int i = 0; i < 1000; ++i) acc += lim.Process(std::sin(i * 0.01), 0);
    EXPECT_EQ(out[t], acc) << t;
  }
}

}  // namespace
