// velvet-grind-render: runs audio files, or its built-in demo phrase, through the Velvet Grind
// engine offline. See CQVLRenderCommandLine.h for the command line.
#include <cstdio>
#include <memory>

#include "tools/render/CQVLEngineProcessor.h"
#include "tools/render/CQVLProToolsProcessor.h"
#include "tools/render/CQVLRenderError.h"
#include "tools/render/CQVLRenderJob.h"

#ifndef VG_VERSION
// Used when the build does not define VG_VERSION, which has to be a string literal to fit the
// printf below.
#define VG_VERSION "unknown"
#endif

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Returns 0 when the action is done. Failures leave as exceptions, which main turns into a message
// and an exit code.
int Run(int argc, char** argv) {
  const SQVLRenderOptions options = CQVLRenderCommandLine::Parse(argc, argv);
  switch (options.action) {
    case SQVLRenderOptions::EAction::kHelp:
      std::fputs(CQVLRenderCommandLine::Usage().c_str(), stdout);
      return 0;
    case SQVLRenderOptions::EAction::kVersion:
      std::printf("velvet-grind-render %s\n", VG_VERSION);
      return 0;
    case SQVLRenderOptions::EAction::kRenderFile: {
      std::unique_ptr<IQVLBlockProcessor> processor;
      // Has a meaning only when ParseType returns true; otherwise the plain engine processor is
      // used and type is not read.
      CQVLProToolsProcessor::EType type;
      if (CQVLProToolsProcessor::ParseType(options.proToolsType, type))
        processor = std::make_unique<CQVLProToolsProcessor>(
            options.settings, type,
            options.proToolsBundle.empty() ? CQVLProToolsProcessor::DefaultBundlePath()
                                           : options.proToolsBundle);
      else
        processor = std::make_unique<CQVLEngineProcessor>(options.settings);
      CQVLProgressDisplay progress(options.quiet);
      CQVLRenderJob::RenderFile(options.input, options.output, *processor, options.blockSize,
                                options.format, progress);
      return 0;
    }
    case SQVLRenderOptions::EAction::kRenderDemo: {
      std::vector<CQVLRenderJob::SDemoTake> takes;
      takes.push_back({"00-dry.wav", [] { return std::make_unique<CQVLPassThroughProcessor>(); }});
      const std::vector<std::string> presets = CQVLEngineProcessor::FactoryPresetNames();
      for (size_t p = 0; p < presets.size(); ++p) {
        char number[32];
        // File numbers start at 1 because 00 is the dry take, while program numbers start at 0.
        // Preset 0 named "Kestel's Booster" therefore gives "01-kestels-booster.wav" and the
        // setting "0".
        std::snprintf(number, sizeof number, "%02zu-", p + 1);
        SQVLEngineSettings settings;
        settings.preset = std::to_string(p);
        // The settings are captured by value because the local variable is gone by the time
        // RenderDemo makes the processor.
        takes.push_back({number + CQVLRenderJob::FileNameStem(presets[p]) + ".wav",
                         [settings] { return std::make_unique<CQVLEngineProcessor>(settings); }});
      }
      CQVLRenderJob::RenderDemo(options.demoDirectory, options.demoRate, options.blockSize,
                                options.format, takes, [](const std::string& path) {
                                  std::printf("%s\n", path.c_str());
                                  // Flushed per path, so a program reading through a pipe learns
                                  // of each file as soon as it is in place.
                                  std::fflush(stdout);
                                });
      return 0;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong command lines exit with 2 and other failures with 1, so scripts can tell them apart. The
  // std::exception handler comes last because it would also catch classes derived from it.
  try {
    return Run(argc, argv);
  } catch (const CQVLUsageError& e) {
    std::fprintf(stderr, "velvet-grind-render: %s\n", e.what());
    return kExitUsage;
  } catch (const CQVLRenderError& e) {
    std::fprintf(stderr, "velvet-grind-render: %s\n", e.what());
    return kExitFailure;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velvet-grind-render: %s\n", e.what());
    return kExitFailure;
  }
}
