// The render jobs with processors of the test's own: blocks as a host delivers them, the files
// that come out, the demo folder, and that a failure leaves no output behind.
#include <gtest/gtest.h>

#include "ToolsTestFiles.h"
#include "tools/render/CQVLDemoPhrase.h"
#include "tools/render/CQVLRenderError.h"
#include "tools/render/CQVLRenderJob.h"

namespace {

// Records how it is driven and outputs -2 x input, so the output shows it ran.
class CRecordingProcessor : public IQVLBlockProcessor {
 public:
  // Records the call before it may throw, so a refused Prepare still counts. The parameters hide
  // the fields of the same name, hence this->.
  void Prepare(double rate, int channels, long block) override {
    ++prepares;
    this->rate = rate;
    this->channels = channels;
    this->block = block;
    if (failPrepare) throw CQVLRenderError("unknown preset 'x'");
  }
  // Loops over the channel count stored by Prepare, so Prepare has to run first; before that the
  // count is 0 and no sample would be written.
  void Process(float* const* in, float* const* out, long frames) override {
    blocks.push_back(frames);
    for (int c = 0; c < channels; ++c)
      for (long i = 0; i < frames; ++i) out[c][i] = -2.0f * in[c][i];
  }
  // Set by a test to play a processor that refuses its settings.
  bool failPrepare = false;
  int prepares = 0, channels = 0;
  double rate = 0.0;
  long block = 0;
  // Holds the frame count of each Process call, in call order.
  std::vector<long> blocks;
};

// Runs f and returns the text of the render error it throws, or an empty string when it ends
// normally. Exceptions of other types pass through to the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const CQVLRenderError& e) {
    return e.what();
  }
  return "";
}

TEST(RenderJob, FileRunsInHostBlocksAndKeepsRateChannelsAndFormat) {
  CTempFolder dir;
  // The processor doubles the level, so peaks of 0.25 and 0.4 become 0.5 and 0.8, which the PCM
  // formats hold without clipping.
  const std::vector<float> sine = Sine(997.0, 0.25, 44100, 1300), impulse = Impulse(1300, 5, 0.4f);
  // The block sizes cover the ways to split 1300 frames: 512 gives 512, 512 and 276; 1 gives 1300
  // calls; 1300 gives one full block; 4096 gives one short block.
  const struct {
    Channels channels;
    int inFormat;
    EQVLSampleFormat outFormat;
    int outSubtype;
    long block;
  } cases[] = {{{sine, impulse}, SF_FORMAT_WAV | SF_FORMAT_FLOAT, EQVLSampleFormat::kFloat, SF_FORMAT_FLOAT, 512},
               {{sine}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, EQVLSampleFormat::kPCM16, SF_FORMAT_PCM_16, 1},
               {{impulse, sine}, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, EQVLSampleFormat::kPCM24, SF_FORMAT_PCM_24, 1300},
               {{sine}, SF_FORMAT_WAV | SF_FORMAT_PCM_16, EQVLSampleFormat::kFloat, SF_FORMAT_FLOAT, 4096}};
  for (const auto& c : cases) {
    WriteAudio(dir / "in", c.channels, 44100, c.inFormat);
    // The input is read back because writing PCM rounds the samples; the output has to match what
    // the file holds, not the generated floats.
    const Channels in = ReadAudio(dir / "in").channels;
    CRecordingProcessor processor;
    CQVLProgressDisplay progress(true);
    CQVLRenderJob::RenderFile(dir / "in", dir / "out.wav", processor, c.block, c.outFormat, progress);
    EXPECT_EQ(processor.prepares, 1);
    EXPECT_EQ(processor.rate, 44100.0);
    EXPECT_EQ(processor.channels, static_cast<int>(c.channels.size()));
    EXPECT_EQ(processor.block, c.block);
    long total = 0;
    // Writing b + 1 < size() avoids size() - 1, which would wrap around on an empty list.
    for (size_t b = 0; b < processor.blocks.size(); ++b) {
      // Full blocks, only the last one shorter.
      if (b + 1 < processor.blocks.size()) {
        EXPECT_EQ(processor.blocks[b], c.block);
      }
      EXPECT_LE(processor.blocks[b], c.block);
      total += processor.blocks[b];
    }
    // Together with the block checks, the sum shows that no frame was dropped or sent twice.
    EXPECT_EQ(total, 1300);
    const SAudio out = ReadAudio(dir / "out.wav");
    EXPECT_EQ(out.sampleRate, 44100);
    EXPECT_EQ(out.format, SF_FORMAT_WAV | c.outSubtype);
    ASSERT_EQ(out.channels.size(), c.channels.size());
    // The tolerance follows the output format. A 16-bit step is 1/32768, about 3.1e-5, so rounding
    // costs up to about 1.5e-5; a 24-bit step is about 1.2e-7, so half of it stays under 1e-7.
    for (size_t ch = 0; ch < in.size(); ++ch)
      for (size_t i = 0; i < in[ch].size(); ++i)
        ASSERT_NEAR(out.channels[ch][i], -2.0f * in[ch][i], c.outSubtype == SF_FORMAT_PCM_16 ? 2e-5 : 1e-7)
            << ch << " " << i;
  }
}

TEST(RenderJob, PassThroughIsBitExact) {
  CTempFolder dir;
  const Channels in = {Sine(1000.0, 0.9, 48000, 48000), Impulse(48000, 100, -1.0f)};
  WriteAudio(dir / "in.wav", in, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  CQVLPassThroughProcessor processor;
  CQVLProgressDisplay progress(true);
  // 333 does not divide 48000: 144 full blocks cover 47952 frames and a last one of 48 remains, so
  // the comparison also covers a short final block.
  CQVLRenderJob::RenderFile(dir / "in.wav", dir / "out.wav", processor, 333, EQVLSampleFormat::kFloat,
                            progress);
  EXPECT_EQ(ReadAudio(dir / "out.wav").channels, in);
}

TEST(RenderJob, FailuresLeaveNoOutputBehind) {
  CTempFolder dir;
  WriteAudio(dir / "stereo.wav", {Silence(10), Silence(10)}, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  WriteAudio(dir / "three.wav", {Silence(10), Silence(10), Silence(10)}, 48000,
             SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // The cases fail at different points: opening the input, checking its channels, preparing the
  // processor and opening the output. A missing output folder is an error here, whereas RenderDemo
  // creates its folder.
  const struct {
    std::string input, output;
    bool failPrepare;
    std::string message;
  } cases[] = {
      {dir / "missing.wav", dir / "out.wav", false, "cannot read input '" + dir / "missing.wav" + "'"},
      {dir / "three.wav", dir / "out.wav", false, "input '" + dir / "three.wav" + "' has 3 channels"},
      {dir / "stereo.wav", dir / "out.wav", true, "unknown preset 'x'"},
      {dir / "stereo.wav", dir / "none/out.wav", false, "cannot write output '" + dir / "none/out.wav" + "'"},
  };
  for (const auto& c : cases) {
    CRecordingProcessor processor;
    processor.failPrepare = c.failPrepare;
    CQVLProgressDisplay progress(true);
    const std::string message = ErrorOf([&] {
      CQVLRenderJob::RenderFile(c.input, c.output, processor, 512, EQVLSampleFormat::kFloat, progress);
    });
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    // Comparing the whole folder also catches a leftover under a name other than the output's.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"stereo.wav", "three.wav"})) << c.message;
  }
}

TEST(RenderJob, DemoWritesEveryTakeIntoANewFolderInOrder) {
  CTempFolder dir;
  // A take pairs a file name with a function that makes its processor, so the takes do not share a
  // processor's state.
  std::vector<CQVLRenderJob::SDemoTake> takes;
  takes.push_back({"00-dry.wav", [] { return std::make_unique<CQVLPassThroughProcessor>(); }});
  takes.push_back({"01-wet.wav", [] { return std::make_unique<CRecordingProcessor>(); }});
  std::vector<std::string> written;
  // Neither "a" nor "b" exists yet, so the job has to create the parent folder as well.
  const std::string folder = dir / "a/b";
  CQVLRenderJob::RenderDemo(folder, 44100.0, 300, EQVLSampleFormat::kFloat, takes,
                            [&](const std::string& path) { written.push_back(path); });
  EXPECT_EQ(written, (std::vector<std::string>{folder + "/00-dry.wav", folder + "/01-wet.wav"}));
  EXPECT_EQ(dir.List("a/b"), (std::vector<std::string>{"00-dry.wav", "01-wet.wav"}));
  const std::vector<float> phrase = CQVLDemoPhrase::Synthesise(44100.0);
  const SAudio dry = ReadAudio(written[0]), wet = ReadAudio(written[1]);
  EXPECT_EQ(dry.sampleRate, 44100);
  ASSERT_EQ(dry.channels.size(), 1u);
  EXPECT_EQ(dry.channels[0], phrase);
  ASSERT_EQ(wet.channels.size(), 1u);
  ASSERT_EQ(wet.channels[0].size(), phrase.size());
  // Exact equality is right here: multiplying a float by -2 only changes its sign and exponent,
  // and the file stores floats.
  for (size_t i = 0; i < phrase.size(); ++i) ASSERT_EQ(wet.channels[0][i], -2.0f * phrase[i]);

  // Into an existing folder, with a trailing slash, as 16-bit files.
  written.clear();
  // The files from the first run are still there, so this run must also overwrite them.
  CQVLRenderJob::RenderDemo(folder + "/", 44100.0, 300, EQVLSampleFormat::kPCM16, takes,
                            [&](const std::string& path) { written.push_back(path); });
  EXPECT_EQ(written.size(), 2u);
  EXPECT_EQ(ReadAudio(folder + "/00-dry.wav").format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

TEST(RenderJob, DemoFolderThatIsAFileIsRefused) {
  CTempFolder dir;
  WriteBytes(dir / "file", "x");
  const std::string message = ErrorOf([&] {
    // With no takes to render, the error can come only from making the folder.
    CQVLRenderJob::RenderDemo(dir / "file", 48000.0, 512, EQVLSampleFormat::kFloat, {},
                              [](const std::string&) {});
  });
  EXPECT_EQ(message.rfind("cannot create folder '" + dir / "file" + "'", 0), 0u) << message;
}

// Letters become lower case, an apostrophe vanishes, and a run of other characters becomes one
// hyphen, with none kept at either end. Slashes and dots go the same way, so a name cannot lead
// out of the folder. Bytes outside ASCII act as separators, which turns the last case into "t-2",
// and a name with nothing left becomes "preset".
TEST(RenderJob, FileNameStems) {
  const std::pair<const char*, const char*> cases[] = {
      {"Kestel's Booster", "kestels-booster"}, {"Rock Distorion", "rock-distorion"},
      {"Kick the Amp", "kick-the-amp"},        {"  Metal!! ", "metal"},
      {"../../etc/passwd", "etc-passwd"},      {"", "preset"},
      {"\xC3\xA9t\xC3\xA9 2", "t-2"}};
  for (const auto& c : cases) EXPECT_EQ(CQVLRenderJob::FileNameStem(c.first), c.second) << c.first;
}

}  // namespace
