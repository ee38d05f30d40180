// Audio files of the offline renderer, through libsndfile: a reader for any file the library
// reads, and a WAV writer that writes to a temporary file beside the output and renames it into
// place only when everything was written, so that no output file is left behind on any error
// (nor on SIGINT, SIGTERM, SIGHUP or SIGXFSZ while writing).
// Samples are exchanged as one float buffer per channel; integer files map k to k / 2^(bits-1)
// both ways, so an integer file read and written at the same width comes back bit for bit.
#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

#include "tools/render/CQVLRenderCommandLine.h"

class CQVLSoundFileReader {
 public:
  // Throws CQVLRenderError when the file cannot be opened or read as audio.
  explicit CQVLSoundFileReader(const std::string& path);
  ~CQVLSoundFileReader();
  CQVLSoundFileReader(const CQVLSoundFileReader&) = delete;
  CQVLSoundFileReader& operator=(const CQVLSoundFileReader&) = delete;

  int Channels() const { return info_.channels; }
  int SampleRate() const { return info_.samplerate; }
  // Number of frames the file announces (libsndfile's count; may be a guess for some formats).
  sf_count_t Frames() const { return info_.frames; }
  // Reads up to maxFrames frames into channels[0 .. Channels()-1]; returns the frames read,
  // 0 at the end. Throws CQVLRenderError on a read error.
  long Read(float* const* channels, long maxFrames);

 private:
  std::string path_;
  SF_INFO info_{};
  SNDFILE* file_ = nullptr;
  std::vector<float> interleaved_;
};

class CQVLSoundFileWriter {
 public:
  // Creates the temporary file; throws CQVLRenderError when the output's folder is not writable.
  CQVLSoundFileWriter(const std::string& path, int sampleRate, int channels,
                      EQVLSampleFormat format);
  // Without a successful Commit the temporary file is removed.
  ~CQVLSoundFileWriter();
  CQVLSoundFileWriter(const CQVLSoundFileWriter&) = delete;
  CQVLSoundFileWriter& operator=(const CQVLSoundFileWriter&) = delete;

  // Writes frames from channels[0 .. channels-1]; integer formats round and clip.
  void Write(const float* const* channels, long frames);
  // Finishes the file, flushes it to disk and renames it to the output path.
  void Commit();
  // The temporary file's path while writing (empty once committed or removed).
  const std::string& TemporaryPath() const { return temporaryPath_; }

 private:
  void Discard();

  std::string path_;
  std::string temporaryPath_;
  int channels_;
  EQVLSampleFormat format_;
  int fd_ = -1;
  SNDFILE* file_ = nullptr;
  std::vector<float> floatFrames_;
  std::vector<int> intFrames_;
};
