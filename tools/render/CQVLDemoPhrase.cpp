#include "tools/render/CQVLDemoPhrase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct SNote {
  double start;      // seconds
  double frequency;  // Hz
  double duration;   // seconds until the fretting hand lets go
  double level;
  bool muted;        // palm-muted: short, dark
};

// Note frequencies of a guitar in standard tuning.
constexpr double kE2 = 82.4069, kG2 = 97.9989, kA2 = 110.0, kB2 = 123.4708, kD3 = 146.8324,
                 kE3 = 164.8138, kG3 = 195.9977, kA3 = 220.0, kB3 = 246.9417, kD4 = 293.6648;

std::vector<SNote> Phrase() {
  std::vector<SNote> notes;
  auto strum = [&notes](double start, std::initializer_list<double> chord, double duration) {
    double t = start;
    for (double f : chord) {
      notes.push_back({t, f, duration - (t - start), 0.8, false});
      t += 0.012;  // downstroke: one string after the other
    }
  };
  notes.push_back({0.0, kE2, CQVLDemoPhrase::kFirstNoteSeconds, 1.0, false});
  strum(0.50, {kE2, kB2, kE3}, 0.55);
  for (double t : {1.10, 1.25, 1.40}) notes.push_back({t, kE2, 0.12, 0.9, true});
  strum(1.55, {kG2, kD3, kG3}, 0.55);
  strum(2.15, {kA2, kE3, kA3}, 0.55);
  const double lick[] = {kE3, kG3, kA3, kB3, kD4};
  for (int i = 0; i < 5; ++i) notes.push_back({2.75 + 0.2 * i, lick[i], i < 4 ? 0.2 : 0.35, 0.9, false});
  strum(3.95, {kE2, kB2, kE3, kB3}, 1.55);
  return notes;
}

// Fixed-seed generator so the phrase never changes between runs and machines.
class CNoise {
 public:
  float Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>(static_cast<double>(state_ >> 40) / 8388608.0 - 1.0);
  }

 private:
  uint64_t state_ = 0x5eed5eedULL;
};

// One plucked string: a delay loop of one period with a two-point average (the string's loss
// of highs) and a first-order all-pass for the fraction of a sample the pitch needs.
void AddString(const SNote& note, double rate, CNoise& noise, std::vector<double>& mix) {
  const double period = rate / note.frequency;
  const double averageDelay = 0.5;
  const long whole = static_cast<long>(std::floor(period - averageDelay - 0.1));
  const double fraction = period - averageDelay - static_cast<double>(whole);
  const double allpass = (1.0 - fraction) / (1.0 + fraction);
  const double ringT60 = note.muted ? 0.25 : 3.0, releaseT60 = 0.08;
  const double ringGain = std::pow(0.001, 1.0 / (note.frequency * ringT60));
  const double releaseGain = std::pow(0.001, 1.0 / (note.frequency * releaseT60));

  // Excitation: one period of noise, darker when muted, with the pick position's comb.
  const long length = static_cast<long>(std::ceil(period));
  std::vector<double> burst(static_cast<size_t>(length));
  const double darkness = note.muted ? 0.85 : 0.35;
  double smooth = 0.0, mean = 0.0;
  for (double& b : burst) {
    smooth = (1.0 - darkness) * noise.Next() + darkness * smooth;
    b = smooth;
    mean += smooth;
  }
  mean /= static_cast<double>(length);
  const long pick = std::max(1L, static_cast<long>(0.13 * period));
  std::vector<double> excitation(burst.size());
  for (long i = 0; i < length; ++i)
    excitation[i] = note.level * ((burst[i] - mean) - (i >= pick ? burst[i - pick] - mean : 0.0));

  std::vector<double> loop(static_cast<size_t>(whole + 2), 0.0);
  const size_t size = loop.size();
  size_t write = 0;
  double apIn = 0.0, apOut = 0.0;
  const long first = static_cast<long>(std::llround(note.start * rate));
  const long release = static_cast<long>(std::llround(note.duration * rate));
  const long total = static_cast<long>(mix.size());
  for (long n = 0; first + n < total; ++n) {
    const double gain = n < release ? ringGain : releaseGain;
    const double a = loop[(write + size - static_cast<size_t>(whole)) % size];
    const double b = loop[(write + size - static_cast<size_t>(whole) - 1) % size];
    const double lowpassed = gain * 0.5 * (a + b);
    const double delayed = allpass * lowpassed + apIn - allpass * apOut;
    apIn = lowpassed;
    apOut = delayed;
    const double y = (n < length ? excitation[n] : 0.0) + delayed;
    loop[write] = y;
    write = (write + 1) % size;
    mix[first + n] += y;
    if (n > release + static_cast<long>(rate) && std::fabs(y) < 1e-9) break;  // died away
  }
}

}  // namespace

std::vector<float> CQVLDemoPhrase::Synthesise(double sampleRate) {
  const size_t frames = static_cast<size_t>(std::llround(kSeconds * sampleRate));
  std::vector<double> mix(frames, 0.0);
  CNoise noise;
  for (const SNote& note : Phrase()) AddString(note, sampleRate, noise, mix);

  // Remove any DC the noise bursts left (one-pole high-pass near 20 Hz), fade the last 0.3 s.
  const double pole = std::exp(-2.0 * M_PI * 20.0 / sampleRate);
  double previousIn = 0.0, previousOut = 0.0, peak = 0.0;
  const double fadeStart = (kSeconds - 0.3) * sampleRate;
  for (size_t i = 0; i < frames; ++i) {
    const double out = mix[i] - previousIn + pole * previousOut;
    previousIn = mix[i];
    previousOut = out;
    const double fade = static_cast<double>(i) > fadeStart
                            ? std::max(0.0, (static_cast<double>(frames) - i) / (0.3 * sampleRate))
                            : 1.0;
    mix[i] = out * fade;
    peak = std::max(peak, std::fabs(mix[i]));
  }
  std::vector<float> samples(frames);
  const double scale = peak > 0.0 ? kPeak / peak : 0.0;
  for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<float>(mix[i] * scale);
  return samples;
}
