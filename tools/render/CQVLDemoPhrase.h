// The renderer's built-in demo signal: a short guitar phrase (a low E, power chords, palm-muted
// chugs, a single-note lick and a ringing final chord) synthesised with plucked-string models,
// so the demo needs no audio file. Deterministic: the same rate always gives the same samples.
#pragma once

#include <vector>

class CQVLDemoPhrase {
 public:
  // Length of the phrase and the peak level it is normalised to (a DI guitar's -6 dBFS).
  static constexpr double kSeconds = 5.5;
  static constexpr float kPeak = 0.5f;
  // The first note, a low E string on its own for this long.
  static constexpr double kFirstNoteFrequency = 82.4069;
  static constexpr double kFirstNoteSeconds = 0.45;

  // One channel of round(kSeconds x rate) samples.
  static std::vector<float> Synthesise(double sampleRate);
};
