// Progress of a long render on standard error: shown only when standard error is a terminal,
// the user did not ask for quiet, and the file is long enough for the wait to be noticed.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

class CQVLProgressDisplay {
 public:
  // Files shorter than this (in seconds of audio) render too fast to need a display.
  static constexpr double kMinSeconds = 30.0;

  CQVLProgressDisplay(bool quiet, std::FILE* stream = stderr);
  // Starts a file; totalFrames <= 0 when the length is unknown (a pipe, some formats).
  void Begin(const std::string& name, long long totalFrames, double sampleRate);
  // At most ten redraws a second.
  void Update(long long doneFrames);
  // Clears the line.
  void End();
  bool Active() const { return active_; }

 private:
  void Draw(long long doneFrames);

  bool enabled_;
  std::FILE* stream_;
  bool active_ = false;
  std::string name_;
  long long total_ = 0;
  double rate_ = 0.0;
  std::chrono::steady_clock::time_point lastDraw_{};
  size_t lastWidth_ = 0;
};
