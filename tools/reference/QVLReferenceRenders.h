// Fixed renders of the drive-pedal algorithm that later versions of the engine are compared
// with: the same signals, knob moves and block sizes every time, so that a change meant to keep
// the sound can be checked bit for bit (output hashes) and a change meant to alter it only in
// its last bits can be checked against a compact stored excerpt of the earlier output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/pedals/CQVLDrivePedalsSimulationDSP.h"

namespace qvlreference {

constexpr int kNumModels = 8;
// Every this many samples one output sample goes into the compact excerpt.
constexpr size_t kExcerptStride = 251;

enum class Signal { kDemoPhrase, kNoiseBurst };

struct Render {
  std::vector<float> l, r;
};

// Called once on a new algorithm before any block (a test may switch a stage off here).
using Preparation = std::function<void(CQVLDrivePedalsSimulationDSP&)>;

// The model's factory preset, then after a third of the signal every knob glides to another
// value. The demo phrase runs on both channels in blocks of 512, the noise burst (0.25 s of
// full-scale noise, then 0.25 s of silence) as two different channels in blocks of 300.
// `seconds` > 0 shortens the demo phrase.
Render RenderCase(int model, double rate, Signal signal, double seconds = 0,
                  const Preparation& prepare = nullptr);

// 64-bit FNV-1a over the bits of both channels.
uint64_t HashOf(const Render& render);

// Largest magnitude over both channels.
double PeakOf(const Render& render);

// The output samples at multiples of kExcerptStride, left channel then right.
std::vector<float> ExcerptOf(const Render& render);

// The text of the reference file: hash lines for the bit-identity check at several rates, and
// excerpt lines at 48000 Hz for the comparison of results that may change in their last bits.
std::string WriteReference();

struct ParsedReference {
  struct Hash {
    int model;
    double rate;
    int signal;
    uint64_t hash;
  };
  struct Excerpt {
    int model;
    int signal;
    double peak;
    std::vector<float> samples;
  };
  std::vector<Hash> hashes;
  std::vector<Excerpt> excerpts;
};
// False when the text is not a reference file.
bool ReadReference(const std::string& text, ParsedReference& out);

// The rates of the bit-identity check, and the shortened demo phrase they use.
const std::vector<double>& HashRates();
constexpr double kHashSeconds = 1.5;

}  // namespace qvlreference
