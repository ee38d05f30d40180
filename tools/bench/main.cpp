// velvet-grind-bench: Google Benchmark's options, plus --summary for one line per case with
// its target, the fastest of five interleaved runs per case (or of --benchmark_repetitions=N). The preset store is pointed at an empty temporary folder so the benchmark never
// reads or writes the user's presets.
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CQVLBenchEngine.h"
#include "CQVLSummaryReporter.h"

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

}  // namespace

int main(int argc, char** argv) {
  bool summary = false, repetitionsGiven = false;
  int repetitions = 5;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--summary") == 0) summary = true;
    else args.push_back(argv[i]);
    if (std::strncmp(argv[i], "--benchmark_repetitions=", 24) == 0) {
      repetitionsGiven = true;
      repetitions = std::atoi(argv[i] + 24);
    }
  }
  // The summary reports each case's fastest of five runs unless told otherwise, the runs of all
  // cases interleaved in random order, so that a busy spell of the machine spoils one run of a
  // case rather than all of them.
  char fiveRuns[] = "--benchmark_repetitions=5";
  char interleaved[] = "--benchmark_enable_random_interleaving=true";
  if (summary && !repetitionsGiven) {
    args.push_back(fiveRuns);
    args.push_back(interleaved);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  char folder[] = "/tmp/vg-bench-presets-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  setenv("VG_PRESET_DIR", folder, 1);

  // The first engine of a process also pays for what engines share (built once per process);
  // a host pays it when it opens the first instance. Timed before any case runs.
  const double start = CQVLBenchEngine::ThreadSeconds();
  delete new CQVLFretForgePlugInDSP(false, false);
  const double firstMs = (CQVLBenchEngine::ThreadSeconds() - start) * 1e3;

  if (summary) {
    CQVLSummaryReporter reporter;
    reporter.SetFirstConstruction(firstMs);
    reporter.SetRepetitions(repetitions);
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } else {
    std::fprintf(stderr, "first engine construction in the process: %.2f ms\n", firstMs);
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  nftw(folder, RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
  return 0;
}
