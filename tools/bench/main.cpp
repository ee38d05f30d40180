// velvet-grind-bench: Google Benchmark's options, plus --summary for one line per case with
// its target. The preset store is pointed at an empty temporary folder so the benchmark never
// reads or writes the user's presets.
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CQVLSummaryReporter.h"

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

}  // namespace

int main(int argc, char** argv) {
  bool summary = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--summary") == 0) summary = true;
    else args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  char folder[] = "/tmp/vg-bench-presets-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  setenv("VG_PRESET_DIR", folder, 1);

  if (summary) {
    CQVLSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  nftw(folder, RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
  return 0;
}
