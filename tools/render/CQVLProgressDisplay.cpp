/*
 * Redraws one terminal line in place by returning the cursor to its start. Begin decides whether
 * the file gets a display, and Update and End do nothing when it does not.
 */
#include "tools/render/CQVLProgressDisplay.h"

#include <unistd.h>

CQVLProgressDisplay::CQVLProgressDisplay(bool quiet, std::FILE* stream)
    : enabled_(!quiet && isatty(fileno(stream))), stream_(stream) {}

void CQVLProgressDisplay::Begin(const std::string& name, long long totalFrames, double sampleRate) {
  name_ = name;
  total_ = totalFrames;
  rate_ = sampleRate;
  // An unknown length always qualifies, as its duration can't be judged. At 48000 Hz the threshold
  // is 1440000 frames.
  active_ = enabled_ && (totalFrames <= 0 || totalFrames >= kMinSeconds * sampleRate);
  if (active_) Draw(0);
}

void CQVLProgressDisplay::Update(long long doneFrames) {
  if (!active_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDraw_ < std::chrono::milliseconds(100)) return;
  Draw(doneFrames);
}

void CQVLProgressDisplay::Draw(long long doneFrames) {
  lastDraw_ = std::chrono::steady_clock::now();
  char text[64];
  if (total_ > 0)
    std::snprintf(text, sizeof text, "%3d%%",
                  static_cast<int>(100.0 * static_cast<double>(doneFrames) / total_));
  else
    std::snprintf(text, sizeof text, "%.0f s", static_cast<double>(doneFrames) / rate_);
  const std::string line = "rendering " + name_ + ": " + text;
  std::fprintf(stream_, "\r%s", line.c_str());
  // A carriage return erases nothing, so spaces cover what a longer previous line left behind.
  for (size_t i = line.size(); i < lastWidth_; ++i) std::fputc(' ', stream_);
  lastWidth_ = line.size();
  std::fflush(stream_);
}

void CQVLProgressDisplay::End() {
  if (!active_) return;
  std::fprintf(stream_, "\r%*s\r", static_cast<int>(lastWidth_), "");
  std::fflush(stream_);
  active_ = false;
}
