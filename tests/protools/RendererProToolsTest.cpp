// The renderer through the Pro Tools bundle against the renderer's own engine, in one process
// that holds the VST3-flavoured engine as well; and the command line of that path.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/render/CQVLEngineProcessor.h"
#include "tools/render/CQVLProToolsProcessor.h"
#include "tools/render/CQVLRenderCommandLine.h"
#include "tools/render/CQVLRenderError.h"

namespace {

// Feeds the same synthetic tone through CQVLProToolsProcessor, which renders by way of a bundle,
// and CQVLEngineProcessor, then compares the two outputs sample by sample. Render drives either
// one through IQVLBlockProcessor: Prepare once with rate, channels and block size, then Process
// block after block. The other tests need no audio. One expects Prepare to throw for set-ups the
// processor cannot serve, and one feeds argument lists to the command line parser.
std::vector<float> Tone(size_t length, double step) {
  std::vector<float> s(length);
  for (size_t i = 0; i < length; ++i)
    s[i] = static_cast<float>(0.5 * std::sin(step * static_cast<double>(i)) +
                              0.2 * std::sin(3.1 * step * static_cast<double>(i)));
  return s;
}

// Renders `channels` channels of a tone in blocks through a processor.
std::vector<std::vector<float>> Render(IQVLBlockProcessor& processor, int channels, long block) {
  const size_t length = 20000;
  std::vector<std::vector<float>> in, out(static_cast<size_t>(channels), std::vector<float>(length));
  // Each channel gets its own pitch, with steps 0.01 and 0.013 for two channels, so swapped or
  // merged channels would show up as a difference.
  for (int c = 0; c < channels; ++c) in.push_back(Tone(length, 0.01 + 0.003 * c));
  processor.Prepare(44100.0, channels, block);
  for (size_t done = 0; done < length;) {
    // The last block may be shorter than the others. With 20000 samples and blocks of 1000 there
    // are exactly 20 full ones, but another block size would leave a remainder.
    const size_t n = std::min<size_t>(static_cast<size_t>(block), length - done);
    std::vector<float*> ip, op;
    for (int c = 0; c < channels; ++c) {
      ip.push_back(in[static_cast<size_t>(c)].data() + done);
      op.push_back(out[static_cast<size_t>(c)].data() + done);
    }
    processor.Process(ip.data(), op.data(), static_cast<long>(n));
    done += n;
  }
  return out;
}

// One comparison run. The channel count stands apart from the type because "audiosuite" is run
// with both two channels and one.
struct Row {
  const char* type;
  int channels;
  bool preset;
};

TEST(RendererProToolsTest, MatchesTheRenderersOwnEngine) {
  const Row rows[] = {{"stereo", 2, true},  {"stereo", 2, false}, {"mono", 1, true},
                      {"mono", 1, false},   {"audiosuite", 2, true}, {"audiosuite", 1, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.type << ", " << row.channels << " channels, "
                                      << (row.preset ? "preset Crunch" : "model and knobs"));
    SQVLEngineSettings settings;
    if (row.preset) {
      settings.preset = "Crunch";
    } else {
      settings.model = 5;
      settings.knobs = {{1, 62.5}, {2, 30.0}, {3, 81.0}};
    }
    CQVLProToolsProcessor::EType type;
    // Parsing fills `type`, which holds no value before this, so a failure has to end the test
    // here.
    ASSERT_TRUE(CQVLProToolsProcessor::ParseType(row.type, type));
    CQVLProToolsProcessor proTools(settings, type, VG_PT_BUNDLE);
    CQVLEngineProcessor engine(settings);
    const auto viaProTools = Render(proTools, row.channels, 1000);
    const auto viaEngine = Render(engine, row.channels, 1000);
    double worst = 0.0, energy = 0.0;
    for (int c = 0; c < row.channels; ++c)
      for (size_t i = 0; i < viaEngine[c].size(); ++i) {
        // Checked for each sample because std::max keeps `worst` when the new difference is NaN,
        // so a NaN would otherwise pass the comparison unnoticed.
        ASSERT_TRUE(std::isfinite(viaProTools[c][i]));
        worst = std::max(worst, std::fabs(double(viaProTools[c][i]) - viaEngine[c][i]));
        energy += double(viaEngine[c][i]) * viaEngine[c][i];
      }
    EXPECT_LE(worst, 1e-4);
    // Two silent outputs would also match, so the engine's output must carry real signal.
    EXPECT_GT(energy, 1.0);
  }
}

TEST(RendererProToolsTest, RefusesWhatTheTypeCannotTake) {
  SQVLEngineSettings settings;
  CQVLProToolsProcessor stereo(settings, CQVLProToolsProcessor::EType::kStereo, VG_PT_BUNDLE);
  // The processors are built outside the EXPECT_THROW lines, so the error has to come from Prepare
  // and not from the constructor.
  EXPECT_THROW(stereo.Prepare(44100.0, 1, 512), CQVLRenderError);
  // The channel count is right this time, which leaves the fractional sample rate as the reason to
  // refuse.
  EXPECT_THROW(stereo.Prepare(44100.5, 2, 512), CQVLRenderError);
  CQVLProToolsProcessor mono(settings, CQVLProToolsProcessor::EType::kMono, VG_PT_BUNDLE);
  EXPECT_THROW(mono.Prepare(48000.0, 2, 512), CQVLRenderError);
  CQVLProToolsProcessor missing(settings, CQVLProToolsProcessor::EType::kMono, "/nonexistent.so");
  EXPECT_THROW(missing.Prepare(48000.0, 1, 512), CQVLRenderError);
  SQVLEngineSettings badPreset;
  badPreset.preset = "No Such Preset";
  CQVLProToolsProcessor bad(badPreset, CQVLProToolsProcessor::EType::kMono, VG_PT_BUNDLE);
  EXPECT_THROW(bad.Prepare(48000.0, 1, 512), CQVLRenderError);
}

TEST(RendererProToolsTest, CommandLine) {
  // `args` is taken by value so that data() yields writable characters that stay alive until Parse
  // returns.
  auto parse = [](std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // Ends argv with a null pointer as main receives it; the count passed to Parse leaves it out.
    argv.push_back(nullptr);
    return CQVLRenderCommandLine::Parse(static_cast<int>(args.size()), argv.data());
  };
  const SQVLRenderOptions o =
      parse({"velvet-grind-render", "--pro-tools", "audiosuite", "--pro-tools-bundle", "/x.so",
             "in.wav", "out.wav"});
  EXPECT_EQ(o.proToolsType, "audiosuite");
  EXPECT_EQ(o.proToolsBundle, "/x.so");
  EXPECT_EQ(parse({"velvet-grind-render", "in.wav", "out.wav"}).proToolsType, "");
  EXPECT_THROW(parse({"velvet-grind-render", "--pro-tools", "surround", "a", "b"}), CQVLUsageError);
  // A bundle path without --pro-tools is a usage error, not an option to be silently ignored.
  EXPECT_THROW(parse({"velvet-grind-render", "--pro-tools-bundle", "/x.so", "a", "b"}),
               CQVLUsageError);
  // The type is valid here, but both file names are absent.
  EXPECT_THROW(parse({"velvet-grind-render", "--pro-tools", "mono"}), CQVLUsageError);
  EXPECT_NE(CQVLRenderCommandLine::Usage().find("--pro-tools"), std::string::npos);
  EXPECT_NE(CQVLProToolsProcessor::DefaultBundlePath().find("/VelvetGrindPT.so"),
            std::string::npos);
}

}  // namespace
