// Prints one line per benchmark case with its figure and the target it is held against:
// steady knobs at most 1 % of a core at 48000 Hz (208 ns per stereo frame), gliding knobs at
// most three times that, the silent tail at most 1.2 times the same model's steady cost, and an
// engine built in under 20 ms. Cases over target are marked so a reader sees them at once. Each
// case may run several times (--benchmark_repetitions, interleaved with the other cases'); its
// fastest run is the figure, and the lines come once every case has run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CQVLSummaryReporter : public benchmark::BenchmarkReporter {
 public:
  static constexpr double kSteadyTargetNs = 208.0;
  static constexpr double kGlideFactor = 3.0;
  static constexpr double kTailFactor = 1.2;
  static constexpr double kConstructTargetMs = 20.0;

  explicit CQVLSummaryReporter(std::FILE* out = stdout) : out_(out) {}
  // CPU time of the process's first engine construction, printed with the cases.
  void SetFirstConstruction(double ms) { firstConstructionMs_ = ms; }
  // Runs per case; the fastest is reported.
  void SetRepetitions(int count) { repetitions_ = count; }
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  enum class EVerdict { kNone, kMet, kMissed };
  static EVerdict Verdict(bool ok);
  void Line(const std::string& what, const std::string& figure, const std::string& target,
            EVerdict verdict);
  void PrintCases();

  std::FILE* out_;
  std::map<int, double> steady48_;  // model -> ns per frame at 48000 Hz
  // The fastest run of each case, by declaration order (family, instance).
  std::map<std::pair<int64_t, int64_t>, Run> fastest_;
  double firstConstructionMs_ = -1.0;
  int repetitions_ = 1;
  int missed_ = 0;
  int targeted_ = 0;
};
