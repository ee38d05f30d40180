/*
 * Gathers benchmark runs as the library delivers them and turns them into a table of figures and
 * verdicts at the end. ReportRuns keeps one run per case in a map ordered by declaration, and
 * Finalize has PrintCases walk that map and then prints the totals. The steady figures at 48000 Hz
 * are stored during that walk and read by the glide and tail cases, so the steady cases must be
 * declared first.
 */
#include "CQVLSummaryReporter.h"

#include <utility>
#include <vector>

#include "params/CQVLFretForgeParamInfo.h"

namespace {

// Falls back to the bare number when the parameter is absent or the model lies outside its list of
// names.
std::string ModelName(int model) {
  CQVLFretForgeParamInfo info(0);
  const CQVLAudioParameter* p = info.GetAudioParameter(info.GetFirstParameterIndex() + 1);
  return p && model >= 0 && model < static_cast<int>(p->physUnits.size())
             ? p->physUnits[model]
             : std::to_string(model);
}

// Both values are always passed as doubles, so a pattern may use one or two floating-point
// conversions but no integer ones. Text beyond 127 characters is cut.
std::string Format(const char* pattern, double a, double b = 0.0) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// A counter the case did not set reads as 0, which lets PrintCases look up the same counters for
// every kind of case.
double Counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
  const auto it = run.counters.find(name);
  return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
}

// This is a substring match, so it suits arguments that are only 0 or 1: "all:1" would also match
// "all:10".
bool HasArg(const benchmark::BenchmarkReporter::Run& run, const char* arg) {
  return run.run_name.args.find(arg) != std::string::npos;
}

}  // namespace

bool CQVLSummaryReporter::ReportContext(const Context& context) {
  std::fprintf(out_,
               "Velvet Grind engine, stereo, blocks of 512 frames, CPU time per stereo frame, "
               "the fastest of %d runs (%d CPUs at %.0f MHz)\n",
               repetitions_, context.cpu_info.num_cpus, context.cpu_info.cycles_per_second * 1e-6);
  std::fprintf(out_, "%-50s %-30s %s\n", "case", "figure", "target");
  // The field starts at -1, so a negative value means no construction time was set and the line is
  // left out.
  if (firstConstructionMs_ >= 0.0)
    Line("engine construction, first in the process", Format("%8.2f ms", firstConstructionMs_),
         Format("< %.0f ms", kConstructTargetMs), Verdict(firstConstructionMs_ < kConstructTargetMs));
  return true;
}

CQVLSummaryReporter::EVerdict CQVLSummaryReporter::Verdict(bool ok) {
  return ok ? EVerdict::kMet : EVerdict::kMissed;
}

// Both totals are counted here alone, so they agree with the marks printed, the first
// construction's line included.
void CQVLSummaryReporter::Line(const std::string& what, const std::string& figure,
                               const std::string& target, EVerdict verdict) {
  if (verdict != EVerdict::kNone) ++targeted_;
  if (verdict == EVerdict::kMissed) ++missed_;
  const char* mark = verdict == EVerdict::kMet ? "  ok" : verdict == EVerdict::kMissed ? "  MISSED" : "";
  std::fprintf(out_, "%-50s %-30s %s%s\n", what.c_str(), figure.c_str(), target.c_str(), mark);
  std::fflush(out_);
}

void CQVLSummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  // Each case's fastest run is kept (on a shared machine, other work only ever adds time); the
  // repetitions may arrive interleaved with other cases', so the lines are printed at the end,
  // in the order the cases are declared.
  for (const Run& run : runs) {
    // With repetitions the library also reports aggregates such as mean and median, which are not
    // runs of a case.
    if (run.run_type != Run::RT_Iteration) continue;
    const auto key = std::make_pair(run.family_index, run.per_family_instance_index);
    const auto kept = fastest_.find(key);
    if (kept == fastest_.end())
      fastest_.emplace(key, run);
    else if (!run.error_occurred &&
             (kept->second.error_occurred ||
              Counter(run, "ns_per_frame") < Counter(kept->second, "ns_per_frame")))
      kept->second = run;
  }
}

void CQVLSummaryReporter::PrintCases() {
  std::vector<Run> runs;
  for (const auto& entry : fastest_) runs.push_back(entry.second);
  for (const Run& run : runs) {
    const std::string& kind = run.run_name.function_name;
    if (run.error_occurred) {
      // A failed case counts as one with a target and as missed, so it shows in the closing
      // totals.
      Line(kind + " " + run.run_name.args, "error: " + run.error_message, "", EVerdict::kMissed);
      continue;
    }
    const int model = static_cast<int>(Counter(run, "model"));
    const double rate = Counter(run, "rate"), ns = Counter(run, "ns_per_frame"),
                 core = Counter(run, "pct_core");
    const std::string figure = Format("%8.1f ns/frame %6.2f %% core", ns, core);
    const std::string who = std::to_string(model) + " " + ModelName(model);
    const auto steady = steady48_.find(model);
    // Stays empty when the model has no steady figure at 48000 Hz, for instance when a filter left
    // that case out.
    const std::string ratio =
        steady != steady48_.end() ? Format("%.2fx steady", ns / steady->second) : "";
    if (kind == "Steady") {
      const bool targeted = rate == 48000.0;
      // Stored before the glide and tail lines of the same model need it.
      if (targeted) steady48_[model] = ns;
      Line(Format("steady knobs    %.0f Hz ", rate) + who, figure,
           targeted ? Format("<= %.0f ns", kSteadyTargetNs) : "",
           targeted ? Verdict(ns <= kSteadyTargetNs) : EVerdict::kNone);
    } else if (kind == "Glide") {
      // The target holds while a model's own knobs glide; all six gliding is for information.
      const double limit = kGlideFactor * kSteadyTargetNs;
      if (HasArg(run, "all:1"))
        Line("all six glide   48000 Hz " + who, figure, "(" + ratio + ")", EVerdict::kNone);
      else
        Line("its knobs glide 48000 Hz " + who, figure,
             Format("<= %.0f ns", limit) + " (" + ratio + ")", Verdict(ns <= limit));
    } else if (kind == "Tail") {
      const std::string what =
          std::string(HasArg(run, "later:1") ? "tail 1 s on     " : "tail 1st block  ") + who;
      // The tail's limit is relative to the model: a steady cost of 100 ns allows 120 ns. Without
      // a steady figure there is nothing to hold it against, so the line carries no target.
      if (steady == steady48_.end())
        Line(what, figure, "", EVerdict::kNone);
      else
        Line(what, figure, Format("<= %.1f ns (", kTailFactor * steady->second) + ratio + ")",
             Verdict(ns <= kTailFactor * steady->second));
    } else if (kind == "Construct") {
      const double ms = Counter(run, "ms");
      Line("engine construction, further ones", Format("%8.2f ms", ms),
           Format("< %.0f ms", kConstructTargetMs), Verdict(ms < kConstructTargetMs));
    } else if (kind == "FirstBlockAfterRate") {
      Line(Format("first block after SetSampleRate(%.0f)", rate),
           Format("%8.1f us/block %6.0f ns/frame", Counter(run, "us_per_block"), ns), "",
           EVerdict::kNone);
    } else {
      // A benchmark whose function name is not handled above still gets its line, under its full
      // name and without a target.
      Line(run.benchmark_name(), figure, "", EVerdict::kNone);
    }
  }
}

void CQVLSummaryReporter::Finalize() {
  PrintCases();
  std::fprintf(out_, "%d cases with a target, %d over target\n", targeted_, missed_);
}
