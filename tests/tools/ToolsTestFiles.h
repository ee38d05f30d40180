// Helpers of the renderer tests: a temporary folder per test, and audio files written and read
// with libsndfile directly (not through the renderer's own classes).
#pragma once

#include "tests/QVLTestHelpers.h"

#include <sndfile.h>

#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it.
using CTempFolder = qvltest::TempFolder;

// Channels of samples, each the same length.
using Channels = std::vector<std::vector<float>>;

struct SAudio {
  Channels channels;
  int sampleRate = 0;
  int format = 0;  // libsndfile's SF_FORMAT_* of the file
};

// Writes the channels with libsndfile (format e.g. SF_FORMAT_WAV | SF_FORMAT_FLOAT).
void WriteAudio(const std::string& path, const Channels& channels, int sampleRate, int format);
// Reads a whole file as floats; fails the current test when it cannot.
SAudio ReadAudio(const std::string& path);
bool FileExists(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Test signals, frames samples each.
std::vector<float> Sine(double frequency, double amplitude, int sampleRate, long frames);
std::vector<float> Silence(long frames);
std::vector<float> Impulse(long frames, long at = 0, float height = 1.0f);
