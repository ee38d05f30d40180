// The renderer's command line:
//   velvet-grind-render [OPTIONS] INPUT OUTPUT
//   velvet-grind-render [OPTIONS] [--demo DIR]
// Parsing only checks what can be checked without an engine or a file (model names, knob
// numbers and values, block size, format, demo rate); presets are resolved by the engine.
#pragma once

#include <string>

#include "tools/render/SQVLEngineSettings.h"

enum class EQVLSampleFormat { kFloat, kPCM24, kPCM16 };

struct SQVLRenderOptions {
  enum class EAction { kRenderFile, kRenderDemo, kHelp, kVersion };
  EAction action = EAction::kRenderDemo;
  std::string input;
  std::string output;
  std::string demoDirectory = "velvet-grind-demo";
  SQVLEngineSettings settings;
  long blockSize = 512;
  EQVLSampleFormat format = EQVLSampleFormat::kFloat;
  double demoRate = 48000.0;
  bool quiet = false;
  // --pro-tools TYPE: "stereo", "mono" or "audiosuite"; empty renders with the engine itself.
  std::string proToolsType;
  // --pro-tools-bundle PATH; empty: the bundle beside the program.
  std::string proToolsBundle;
};

class CQVLRenderCommandLine {
 public:
  static constexpr long kMaxBlockSize = 32768;
  static constexpr double kMinDemoRate = 8000.0;
  static constexpr double kMaxDemoRate = 192000.0;

  // Throws CQVLUsageError with a one-line message for anything it cannot accept.
  static SQVLRenderOptions Parse(int argc, char** argv);
  // The pedal model for a number 0-7 or a display name (any letter case); -1 when neither.
  static int ResolveModel(const std::string& text);
  static std::string ModelNames();
  static std::string Usage();
};
