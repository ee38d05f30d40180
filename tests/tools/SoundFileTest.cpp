// Reading any file libsndfile reads, writing WAV in three sample formats, and the temporary
// file that never outlives a failed write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "ToolsTestFiles.h"
#include "tools/render/CQVLRenderError.h"
#include "tools/render/CQVLSoundFile.h"

namespace {

// Collects a whole file as one vector per channel. Read puts each channel in its own buffer of
// `block` floats, and a result of 0 ends the loop. Only the frames just returned are appended,
// because a short last block leaves old samples behind it: 1001 frames in full blocks of 64 give
// 15 blocks and then 41 frames.
Channels ReadAll(CQVLSoundFileReader& reader, long block) {
  Channels channels(reader.Channels());
  std::vector<std::vector<float>> buffers(reader.Channels(), std::vector<float>(block));
  std::vector<float*> pointers;
  for (auto& b : buffers) pointers.push_back(b.data());
  while (long frames = reader.Read(pointers.data(), block))
    for (int c = 0; c < reader.Channels(); ++c)
      channels[c].insert(channels[c].end(), buffers[c].begin(), buffers[c].begin() + frames);
  return channels;
}

// The frame count comes from the first channel, so there must be at least one channel and none may
// be shorter than the first. Commit comes last, since a writer destroyed without it leaves no
// output.
void WriteWithWriter(const std::string& path, const Channels& channels, int rate,
                     EQVLSampleFormat format) {
  CQVLSoundFileWriter writer(path, rate, static_cast<int>(channels.size()), format);
  std::vector<const float*> pointers;
  for (const auto& c : channels) pointers.push_back(c.data());
  writer.Write(pointers.data(), static_cast<long>(channels[0].size()));
  writer.Commit();
}

// An empty result means that no CQVLRenderError was thrown. Any other exception type passes
// through and fails the test.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const CQVLRenderError& e) {
    return e.what();
  }
  return "";
}

struct SFormatCase {
  EQVLSampleFormat format;
  int subtype;
  int bits;  // 0 for float
};

class SoundFileFormats : public ::testing::TestWithParam<SFormatCase> {};

// Values that the format holds exactly come back bit for bit: k / 2^(bits-1) for integers
// (both ends of the range included), anything for float.
TEST_P(SoundFileFormats, ExactValuesRoundTrip) {
  const SFormatCase& c = GetParam();
  CTempFolder dir;
  std::vector<float> left, right;
  if (c.bits) {
    // For 16 bits the step is 1/32768 and top is 32768, so -top gives -1.0 and top - 1 gives
    // 32767/32768. At 24 bits top - 1 is 8388607, which a float's 24-bit significand still holds
    // exactly, so the cast loses nothing.
    const double step = std::ldexp(1.0, 1 - c.bits);
    const long top = 1L << (c.bits - 1);
    for (long k : {0L, 1L, -1L, 12345L, -top, top - 1, 200L, -7L})
      left.push_back(static_cast<float>(k * step));
    for (long k : {top - 1, -top, 3L, -3L, 0L, 77L, 1 - top, 1L})
      right.push_back(static_cast<float>(k * step));
  } else {
    // Values beyond 1, such as 3.5 and 123456, require that the float format does not clip.
    left = {0.0f, 1e-30f, -1e-30f, 3.5f, -7.25f, 0.1f, 1.0f, -1.0f};
    right = {0.3f, -0.3f, 123456.0f, 1e-7f, 0.0f, -0.0f, 0.999f, -2.0f};
  }
  WriteWithWriter(dir / "x.wav", {left, right}, 44100, c.format);
  // Reading back with libsndfile directly keeps a mistake in the writer from being cancelled by a
  // matching one in the renderer's reader.
  const SAudio audio = ReadAudio(dir / "x.wav");
  EXPECT_EQ(audio.sampleRate, 44100);
  EXPECT_EQ(audio.format, SF_FORMAT_WAV | c.subtype);
  ASSERT_EQ(audio.channels.size(), 2u);
  EXPECT_EQ(audio.channels[0], left);
  EXPECT_EQ(audio.channels[1], right);
}

// Integer formats round to the nearest step and clip to the range; NaN becomes 0.
class SoundFileIntegerFormats : public SoundFileFormats {};

TEST_P(SoundFileIntegerFormats, RoundAndClip) {
  const SFormatCase& c = GetParam();
  CTempFolder dir;
  const double scale = std::ldexp(1.0, c.bits - 1);
  // At 16 bits 0.2 is 6553.6 steps and rounds to 6554. Positive 1.0 would be step 32768, one above
  // the top, so it clips to 32767/32768 just as 1.5 does, while -2.0 clips to exactly -1.0. The
  // last value is 0.49 of a step and rounds to 0.
  const std::vector<float> in = {0.2f, -0.2f, 1.5f, -2.0f, 1.0f, std::nanf(""), 0.49f / static_cast<float>(scale)};
  WriteWithWriter(dir / "x.wav", {in}, 48000, c.format);
  const std::vector<double> expected = {std::round(0.2f * scale) / scale, -std::round(0.2f * scale) / scale,
                                        (scale - 1) / scale, -1.0, (scale - 1) / scale, 0.0, 0.0};
  const SAudio audio = ReadAudio(dir / "x.wav");
  ASSERT_EQ(audio.channels.size(), 1u);
  for (size_t i = 0; i < in.size(); ++i)
    EXPECT_EQ(audio.channels[0][i], static_cast<float>(expected[i])) << i;
}

// Googletest accepts only letters, digits and underscores in these names, and they must be unique
// within a suite.
std::string FormatName(const ::testing::TestParamInfo<SFormatCase>& info) {
  return info.param.bits ? "pcm" + std::to_string(info.param.bits) : "float";
}

const SFormatCase kFloat{EQVLSampleFormat::kFloat, SF_FORMAT_FLOAT, 0};
const SFormatCase kPCM24{EQVLSampleFormat::kPCM24, SF_FORMAT_PCM_24, 24};
const SFormatCase kPCM16{EQVLSampleFormat::kPCM16, SF_FORMAT_PCM_16, 16};
INSTANTIATE_TEST_SUITE_P(All, SoundFileFormats, ::testing::Values(kFloat, kPCM24, kPCM16), FormatName);
// Float is left out because its bits field is 0, which gives no step size to round to.
INSTANTIATE_TEST_SUITE_P(All, SoundFileIntegerFormats, ::testing::Values(kPCM24, kPCM16), FormatName);

// The reader takes whatever libsndfile reads, in any block size, and splits the channels.
TEST(SoundFileReader, ReadsOtherContainersInAnyBlockSize) {
  CTempFolder dir;
  // The two channels differ, so swapped or mixed channels cannot pass.
  const std::vector<float> left = Sine(440.0, 0.5, 22050, 1001), right = Impulse(1001, 17, -0.5f);
  const struct {
    const char* name;
    int format;
  } files[] = {{"a.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16}, {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
               {"a.au", SF_FORMAT_AU | SF_FORMAT_FLOAT}, {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32}};
  for (const auto& f : files) {
    WriteAudio(dir / f.name, {left, right}, 22050, f.format);
    // The expected samples are what libsndfile reads back, not left and right themselves, because
    // 16-bit storage has already rounded the sine.
    const Channels expected = ReadAudio(dir / f.name).channels;
    // A block of 1000 leaves a single frame for the second read, and 4096 is longer than the file.
    // Each size gets a new reader because ReadAll uses one up.
    for (long block : {1L, 64L, 1000L, 4096L}) {
      CQVLSoundFileReader reader(dir / f.name);
      EXPECT_EQ(reader.Channels(), 2);
      EXPECT_EQ(reader.SampleRate(), 22050);
      EXPECT_EQ(reader.Frames(), 1001);
      EXPECT_EQ(ReadAll(reader, block), expected) << f.name << " block " << block;
    }
  }
}

TEST(SoundFileReader, RefusesWhatIsNoAudioFile) {
  CTempFolder dir;
  // The explicit length of 24 keeps the zero bytes; without it the string would end after the
  // fifth byte. The file starts like a WAV file but has no format chunk.
  WriteBytes(dir / "junk.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
  WriteBytes(dir / "empty.wav", "");
  for (const std::string& path : {dir / "missing.wav", dir / "junk.wav", dir / "empty.wav", dir.Path()}) {
    const std::string message = ErrorOf([&] { CQVLSoundFileReader reader(path); });
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // reason after it free.
    EXPECT_EQ(message.rfind("cannot read input '" + path + "': ", 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
}

TEST(SoundFileWriter, CommitPutsOnlyTheOutputInPlaceWithUsualPermissions) {
  CTempFolder dir;
  // The umask decides the permissions of new files, so it is fixed here: 0666 without 022 is 0644.
  // It belongs to the whole process and is put back at once.
  const mode_t mask = umask(022);
  WriteWithWriter(dir / "out.wav", {Sine(100.0, 0.1, 8000, 100)}, 8000, EQVLSampleFormat::kFloat);
  umask(mask);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.wav"});
  struct stat st{};
  ASSERT_EQ(stat((dir / "out.wav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(SoundFileWriter, WithoutCommitNothingIsLeftAndAnOldOutputStays) {
  CTempFolder dir;
  WriteBytes(dir / "out.wav", "old");
  {
    // The writer goes out of scope without Commit, so its destructor must have removed the
    // temporary file before the folder is listed below.
    CQVLSoundFileWriter writer(dir / "out.wav", 48000, 2, EQVLSampleFormat::kPCM16);
    EXPECT_TRUE(FileExists(writer.TemporaryPath()));
    EXPECT_EQ(writer.TemporaryPath().rfind(dir / ".vg-render-", 0), 0u);
    const std::vector<float> block(64, 0.5f);
    const float* pointers[] = {block.data(), block.data()};
    writer.Write(pointers, 64);
  }
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.wav"});
  std::FILE* f = std::fopen((dir / "out.wav").c_str(), "rb");
  // The zeroed buffer ends the three bytes read with a null, which the string comparison needs.
  char text[8] = {};
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fread(text, 1, sizeof text, f), 3u);
  std::fclose(f);
  EXPECT_STREQ(text, "old");
}

TEST(SoundFileWriter, RefusesOutputsThatCannotBeWritten) {
  CTempFolder dir;
  // The cases are a missing parent folder, a folder in place of a file, a path ending in a slash,
  // and /proc, where even root cannot create a file.
  for (const std::string& path : {dir / "no/such/folder/out.wav", dir.Path(), dir / "sub/", std::string("/proc/out.wav")}) {
    const std::string message =
        ErrorOf([&] { CQVLSoundFileWriter writer(path, 48000, 1, EQVLSampleFormat::kFloat); });
    EXPECT_EQ(message.rfind("cannot write output '" + path + "': ", 0), 0u) << message;
  }
  EXPECT_TRUE(dir.List().empty());
}

}  // namespace
