// The engine's cost per case, as nanoseconds of CPU per stereo frame and percent of one core at
// the case's rate. Cases: every model with steady knobs at 48000, 44100 and 96000 Hz; every
// model while its knobs glide (a new target each block), and while all six do; the silent tail right after the
// input stops and one second later; building an engine; the first block after SetSampleRate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "CQVLBenchEngine.h"
#include "params/QVLFretForgeModels.h"

namespace {

constexpr int kModels = Quorvale::kQVLNumModels;

// Shared counters: the summary reads them back.
void Report(benchmark::State& state, double seconds, long frames, double rate, int model) {
  const double ns = seconds * 1e9 / static_cast<double>(frames);
  state.counters["ns_per_frame"] = ns;
  state.counters["pct_core"] = ns * rate * 1e-7;
  state.counters["rate"] = rate;
  state.counters["model"] = model;
}

void Steady(benchmark::State& state) {
  const int model = static_cast<int>(state.range(0));
  const double rate = static_cast<double>(state.range(1));
  CQVLBenchEngine bench(rate, model);
  bench.Run(1.0);  // set up, knobs settled at the preset's values
  double seconds = 0.0;
  long frames = 0;
  for (auto _ : state) {
    const double t = bench.Block();
    state.SetIterationTime(t);
    seconds += t;
    frames += CQVLBenchEngine::kBlock;
  }
  Report(state, seconds, frames, rate, model);
}

// Knobs each model reads (the others are "n/a" on that model's pedal).
int KnobsOf(int model) { return static_cast<int>(Quorvale::QVLKnobNamesOf(model).size()); }

// Range 1 = 0: the knobs the model reads glide; 1: all six do, as a host automating every
// parameter sends them.
void Glide(benchmark::State& state) {
  const int model = static_cast<int>(state.range(0));
  const int knobs = state.range(1) ? 6 : KnobsOf(model);
  const double rate = 48000.0;
  CQVLBenchEngine bench(rate, model);
  bench.Run(1.0);
  double seconds = 0.0;
  long frames = 0, block = 0;
  for (auto _ : state) {
    // Each gliding knob gets a new target every block, sweeping slowly over most of its range
    // on its own period, as host automation sends it.
    const double start = CQVLBenchEngine::ThreadSeconds();
    for (int k = 1; k <= knobs; ++k)
      bench.SetKnob(k, static_cast<float>(0.5 + 0.45 * std::sin(0.05 * block * (1.0 + 0.13 * k) + k)));
    const double t = (CQVLBenchEngine::ThreadSeconds() - start) + bench.Block();
    ++block;
    state.SetIterationTime(t);
    seconds += t;
    frames += CQVLBenchEngine::kBlock;
  }
  Report(state, seconds, frames, rate, model);
}

// One cycle per iteration: half a second of phrase, then silence; the timed block is the first
// silent one (range 1 = 0) or the one a second into the silence (range 1 = 1).
void Tail(benchmark::State& state) {
  const int model = static_cast<int>(state.range(0));
  const bool later = state.range(1) != 0;
  const double rate = 48000.0;
  CQVLBenchEngine bench(rate, model);
  bench.Run(1.0);
  double seconds = 0.0;
  long frames = 0;
  for (auto _ : state) {
    bench.Run(0.5);
    if (later) bench.Run(1.0, true);
    const double t = bench.Block(true);
    state.SetIterationTime(t);
    seconds += t;
    frames += CQVLBenchEngine::kBlock;
  }
  Report(state, seconds, frames, rate, model);
}

void Construct(benchmark::State& state) {
  double seconds = 0.0;
  for (auto _ : state) {
    const double start = CQVLBenchEngine::ThreadSeconds();
    CQVLFretForgePlugInDSP* engine = new CQVLFretForgePlugInDSP(false, false);
    const double t = CQVLBenchEngine::ThreadSeconds() - start;
    benchmark::DoNotOptimize(engine);
    delete engine;
    state.SetIterationTime(t);
    seconds += t;
  }
  state.counters["ms"] = seconds * 1e3 / static_cast<double>(state.iterations());
}

// SetSampleRate, then the block that acts on it: resamplers rebuilt, buffers reallocated,
// every filter designed again.
void FirstBlockAfterRate(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  CQVLBenchEngine bench(rate, 5);
  bench.Run(0.1);
  double seconds = 0.0;
  long frames = 0;
  for (auto _ : state) {
    bench.Engine().SetSampleRate(rate);
    const double t = bench.Block();
    state.SetIterationTime(t);
    seconds += t;
    frames += CQVLBenchEngine::kBlock;
  }
  Report(state, seconds, frames, rate, 5);
  state.counters["us_per_block"] = seconds * 1e6 / static_cast<double>(state.iterations());
}

void SteadyArgs(benchmark::internal::Benchmark* b) {
  for (int rate : {48000, 44100, 96000})
    for (int m = 0; m < kModels; ++m) b->Args({m, rate});
}

BENCHMARK(Steady)->Apply(SteadyArgs)->ArgNames({"model", "rate"})->UseManualTime()->MinTime(0.2);
BENCHMARK(Glide)->ArgsProduct({benchmark::CreateDenseRange(0, kModels - 1, 1), {0, 1}})
    ->ArgNames({"model", "all"})->UseManualTime()->MinTime(0.2);
BENCHMARK(Tail)->ArgsProduct({benchmark::CreateDenseRange(0, kModels - 1, 1), {0, 1}})
    ->ArgNames({"model", "later"})->UseManualTime()->Iterations(60);
BENCHMARK(Construct)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstBlockAfterRate)->Arg(48000)->Arg(44100)->ArgName("rate")->UseManualTime()
    ->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
