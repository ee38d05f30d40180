/*
 * Makes test signals and moves samples to and from audio files, converting between one vector per
 * channel and the interleaved frames that libsndfile uses. A signal from Sine, Silence or Impulse
 * can go through WriteAudio to disk, and ReadAudio returns the samples as floats with the file's
 * rate and format. When libsndfile cannot open a file, the running test is marked as failed and
 * nothing is thrown. The functions share no state.
 */
#include "ToolsTestFiles.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>


void WriteAudio(const std::string& path, const Channels& channels, int sampleRate, int format) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = static_cast<int>(channels.size());
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // A fatal assertion returns from this function only, so the caller carries on without the file.
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  const size_t frames = channels.empty() ? 0 : channels[0].size();
  std::vector<float> interleaved(frames * channels.size());
  // Sample c of frame i lands at i * channels + c: in stereo, the right sample of frame 3 is at
  // index 7. No channel may be shorter than the first.
  for (size_t i = 0; i < frames; ++i)
    for (size_t c = 0; c < channels.size(); ++c) interleaved[i * channels.size() + c] = channels[c][i];
  EXPECT_EQ(sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames)),
            static_cast<sf_count_t>(frames));
  sf_close(file);
}

SAudio ReadAudio(const std::string& path) {
  SAudio audio;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    // ASSERT macros need a void function, so the failure is added by hand. The caller gets no
    // channels and must check their number before indexing.
    ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
    return audio;
  }
  std::vector<float> interleaved(static_cast<size_t>(info.frames) * info.channels);
  EXPECT_EQ(sf_readf_float(file, interleaved.data(), info.frames), info.frames);
  sf_close(file);
  audio.sampleRate = info.samplerate;
  audio.format = info.format;
  audio.channels.assign(info.channels, std::vector<float>(static_cast<size_t>(info.frames)));
  for (sf_count_t i = 0; i < info.frames; ++i)
    for (int c = 0; c < info.channels; ++c)
      audio.channels[c][i] = interleaved[static_cast<size_t>(i) * info.channels + c];
  return audio;
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file on
  // return.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<float> Sine(double frequency, double amplitude, int sampleRate, long frames) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (long i = 0; i < frames; ++i)
    s[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * i / sampleRate));
  return s;
}

std::vector<float> Silence(long frames) { return std::vector<float>(static_cast<size_t>(frames)); }

std::vector<float> Impulse(long frames, long at, float height) {
  std::vector<float> s(static_cast<size_t>(frames));
  // A position at or past the end leaves silence.
  if (at < frames) s[at] = height;
  return s;
}
