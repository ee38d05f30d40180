#include "CQVLSummaryReporter.h"

#include <vector>

#include "params/CQVLFretForgeParamInfo.h"

namespace {

std::string ModelName(int model) {
  CQVLFretForgeParamInfo info(0);
  const CQVLAudioParameter* p = info.GetAudioParameter(info.GetFirstParameterIndex() + 1);
  return p && model >= 0 && model < static_cast<int>(p->physUnits.size())
             ? p->physUnits[model]
             : std::to_string(model);
}

std::string Format(const char* pattern, double a, double b = 0.0) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

double Counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
  const auto it = run.counters.find(name);
  return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
}

}  // namespace

bool CQVLSummaryReporter::ReportContext(const Context& context) {
  std::fprintf(out_,
               "Velvet Grind engine, stereo, blocks of 512 frames, CPU time per stereo frame "
               "(%d CPUs at %.0f MHz)\n",
               context.cpu_info.num_cpus, context.cpu_info.cycles_per_second * 1e-6);
  std::fprintf(out_, "%-52s %-28s %s\n", "case", "figure", "target");
  if (firstConstructionMs_ >= 0.0)
    Line("engine construction, first in the process", Format("%7.2f ms", firstConstructionMs_),
         Format("< %.0f ms", kConstructTargetMs), firstConstructionMs_ < kConstructTargetMs);
  std::fflush(out_);
  return true;
}

void CQVLSummaryReporter::Line(const std::string& what, const std::string& figure,
                               const std::string& target, bool ok) {
  ++cases_;
  if (!ok) ++missed_;
  std::fprintf(out_, "%-52s %-28s %s%s\n", what.c_str(), figure.c_str(), target.c_str(),
               target.empty() ? "" : (ok ? "  ok" : "  MISSED"));
  std::fflush(out_);
}

void CQVLSummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Iteration) continue;
    const std::string& kind = run.run_name.function_name;
    if (run.error_occurred) {
      Line(kind + " " + run.run_name.args, "error: " + run.error_message, "", false);
      continue;
    }
    const int model = static_cast<int>(Counter(run, "model"));
    const double rate = Counter(run, "rate"), ns = Counter(run, "ns_per_frame"),
                 core = Counter(run, "pct_core");
    const std::string figure = Format("%7.1f ns/frame %6.2f %% core", ns, core);
    const std::string who = "model " + std::to_string(model) + " " + ModelName(model);
    if (kind == "Steady") {
      if (rate == 48000.0) steady48_[model] = ns;
      const bool targeted = rate == 48000.0;
      Line("steady knobs  " + who + Format(" @ %.0f Hz", rate), figure,
           targeted ? Format("<= %.0f ns", kSteadyTargetNs) : "", !targeted || ns <= kSteadyTargetNs);
    } else if (kind == "Glide") {
      const double limit = kGlideFactor * kSteadyTargetNs;
      const auto steady = steady48_.find(model);
      Line("gliding knobs " + who + " @ 48000 Hz", figure,
           Format("<= %.0f ns", limit) +
               (steady != steady48_.end() ? Format(" (%.2fx steady)", ns / steady->second) : ""),
           ns <= limit);
    } else if (kind == "Tail") {
      const bool later = run.run_name.args.find("later:1") != std::string::npos;
      const auto steady = steady48_.find(model);
      const std::string what = std::string(later ? "tail 1 s on   " : "tail 1st block") + " " + who;
      if (steady == steady48_.end()) {
        Line(what, figure, "", true);
      } else {
        const double limit = kTailFactor * steady->second;
        Line(what, figure, Format("<= %.1f ns (%.2fx steady)", limit, ns / steady->second),
             ns <= limit);
      }
    } else if (kind == "Construct") {
      const double ms = Counter(run, "ms");
      Line("engine construction, further ones", Format("%7.2f ms", ms), Format("< %.0f ms", kConstructTargetMs),
           ms < kConstructTargetMs);
    } else if (kind == "FirstBlockAfterRate") {
      Line(Format("first block after SetSampleRate(%.0f)", rate),
           Format("%7.1f us/block %7.1f ns/frame", Counter(run, "us_per_block"), ns), "", true);
    } else {
      Line(run.benchmark_name(), figure, "", true);
    }
  }
}

void CQVLSummaryReporter::Finalize() {
  std::fprintf(out_, "%d cases, %d over target\n", cases_, missed_);
}
