// The renderer's two jobs: an audio file through a processor into a WAV file, and the built-in
// demo phrase, dry and through a list of processors, into a folder. Audio streams through in
// host-sized blocks; every output is written to a temporary file and renamed when complete.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/render/CQVLProgressDisplay.h"
#include "tools/render/CQVLRenderCommandLine.h"
#include "tools/render/IQVLBlockProcessor.h"

class CQVLRenderJob {
 public:
  // Throws CQVLRenderError: unreadable input, more than two channels, settings the processor
  // cannot apply, unwritable output. Nothing is left at the output path then.
  static void RenderFile(const std::string& input, const std::string& output,
                         IQVLBlockProcessor& processor, long blockSize, EQVLSampleFormat format,
                         CQVLProgressDisplay& progress);

  // One file of the demo: its file name (without folder) and the processor it runs through.
  struct SDemoTake {
    std::string fileName;
    std::function<std::unique_ptr<IQVLBlockProcessor>()> makeProcessor;
  };
  // Synthesises the phrase at the rate, creates the folder (and its parents) when missing,
  // writes one file per take in order, telling each path to written() once it is in place.
  static void RenderDemo(const std::string& folder, double sampleRate, long blockSize,
                         EQVLSampleFormat format, const std::vector<SDemoTake>& takes,
                         const std::function<void(const std::string&)>& written);

  // A file name made from a preset name: lower-case letters and digits, apostrophes dropped,
  // runs of anything else as one '-', e.g. "Kestel's Booster" -> "kestels-booster".
  static std::string FileNameStem(const std::string& name);
};
