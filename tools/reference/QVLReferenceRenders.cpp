/*
 * Produces repeatable renders of the pedal algorithm and turns them into comparable text.
 * RenderCase builds the input, runs a new algorithm over it block by block and returns the output,
 * which HashOf, PeakOf and ExcerptOf then reduce. WriteReference runs the cases and prints those
 * results, and ReadReference parses the same format back. Floats travel as the hex of their bits,
 * so nothing is lost to decimal rounding. Block sizes, seeds and the moment of the knob move all
 * shape the output, so changing one invalidates stored references.
 */
#include "tools/reference/QVLReferenceRenders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "params/QVLBuildFlavour.h"
#include "tools/render/CQVLDemoPhrase.h"

namespace qvlreference {

namespace {

constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;
constexpr int kNumKnobs = CQVLDrivePedalsSimulationDSP::kNumKnobs;

std::vector<float> NoiseOf(size_t n, uint32_t seed) {
  std::vector<float> x(n);
  uint32_t s = seed * 2654435761u + 12345u;
  for (float& v : x) {
    s = s * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly and map to -1 up to just below 1.
    v = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
  }
  return x;
}

uint32_t BitsOf(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

float FloatOf(uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

const std::vector<double>& HashRates() {
  static const std::vector<double> rates = {44100.0, 48000.0, 96000.0, 192000.0};
  return rates;
}

// A new algorithm for each call keeps filter or smoothing state of one case out of the next.
Render RenderCase(int model, double rate, Signal signal, double seconds,
                  const Preparation& prepare) {
  const unsigned long block = signal == Signal::kDemoPhrase ? 512 : 300;
  std::unique_ptr<CQVLDrivePedalsSimulationDSP> alg(new CQVLDrivePedalsSimulationDSP(rate, 512));
  alg->RaiseSetupChanged();
  alg->LoadAudioPreset(static_cast<long>(model));
  // Runs after the preset is loaded, so its changes are made on top of the preset.
  if (prepare) prepare(*alg);

  Render in;
  if (signal == Signal::kDemoPhrase) {
    in.l = CQVLDemoPhrase::Synthesise(rate);
    // The minimum lets `seconds` shorten the phrase but never pad it.
    if (seconds > 0) in.l.resize(std::min(in.l.size(), static_cast<size_t>(seconds * rate)));
    in.r = in.l;
  } else {
    const size_t burst = static_cast<size_t>(0.25 * rate);
    in.l = NoiseOf(burst, 1);
    in.r = NoiseOf(burst, 2);
    // The resize appends the silence in which the effect's tail is heard: at 48000 Hz, 12000 noise
    // samples, then 12000 zeros.
    in.l.resize(2 * burst, 0.0f);
    in.r.resize(2 * burst, 0.0f);
  }
  Render out;
  out.l.assign(in.l.size(), 0.0f);
  out.r.assign(in.r.size(), 0.0f);

  const size_t glideAt = in.l.size() / 3;
  bool glided = false;
  float inMeters[2], outMeters[2];
  for (size_t done = 0; done < in.l.size();) {
    // The knobs move only between blocks, at the first block start at or past the third. For the
    // noise burst at 48000 Hz the third is sample 8000, so the move comes at 8100.
    if (!glided && done >= glideAt) {
      for (int k = 0; k < kNumKnobs; ++k) {
        CQVLAudioParameter* knob = alg->GetAudioParameter(kFirst + 2 + k);
        const double v = knob->controlValue.load();
        // Every knob moves by 0.4 towards the side with room, so values from 0 to 1 stay in range:
        // 0.7 becomes 0.3, and 0.5 becomes 0.9.
        knob->SetControlValue(v > 0.5 ? v - 0.4 : v + 0.4);
      }
      glided = true;
    }
    // The last block may be short: 72000 samples in blocks of 512 end with one of 320.
    const size_t n = std::min<size_t>(block, in.l.size() - done);
    float* ins[2] = {in.l.data() + done, in.r.data() + done};
    float* outs[2] = {out.l.data() + done, out.r.data() + done};
    alg->ProcessReplacing(ins, outs, inMeters, outMeters, static_cast<long>(n));
    done += n;
  }
  return out;
}

uint64_t HashOf(const Render& render) {
  uint64_t h = 1469598103934665603ull;
  for (const std::vector<float>* channel : {&render.l, &render.r}) {
    for (float v : *channel) {
      const uint32_t bits = BitsOf(v);
      // Shifting takes the low byte first on any machine, so the hash doesn't depend on byte
      // order. Working on bits also tells 0.0 from -0.0.
      for (int byte = 0; byte < 4; ++byte) {
        h ^= (bits >> (8 * byte)) & 0xffu;
        h *= 1099511628211ull;
      }
    }
  }
  return h;
}

double PeakOf(const Render& render) {
  double peak = 0;
  for (const std::vector<float>* channel : {&render.l, &render.r})
    for (float v : *channel) peak = std::max(peak, std::fabs(static_cast<double>(v)));
  return peak;
}

std::vector<float> ExcerptOf(const Render& render) {
  std::vector<float> excerpt;
  // Stepping restarts at sample 0 for the right channel, so 24000 samples per channel give 96
  // values each, 192 in all.
  for (const std::vector<float>* channel : {&render.l, &render.r})
    for (size_t i = 0; i < channel->size(); i += kExcerptStride) excerpt.push_back((*channel)[i]);
  return excerpt;
}

std::string WriteReference() {
  std::ostringstream text;
  text << "velvet-grind-reference 1\n";
  char line[96];
  for (int model = 0; model < kNumModels; ++model) {
    for (double rate : HashRates()) {
      for (int signal = 0; signal < 2; ++signal) {
        // The shortened length affects the demo phrase alone; the noise burst ignores it.
        const Render r = RenderCase(model, rate, static_cast<Signal>(signal), kHashSeconds);
        std::snprintf(line, sizeof line, "hash %d %.0f %d %016llx\n", model, rate, signal,
                      static_cast<unsigned long long>(HashOf(r)));
        text << line;
      }
    }
  }
  for (int model = 0; model < kNumModels; ++model) {
    for (int signal = 0; signal < 2; ++signal) {
      const Render r = RenderCase(model, 48000.0, static_cast<Signal>(signal));
      const std::vector<float> excerpt = ExcerptOf(r);
      std::snprintf(line, sizeof line, "excerpt %d %d %08x %zu", model, signal,
                    BitsOf(static_cast<float>(PeakOf(r))), excerpt.size());
      text << line;
      for (size_t i = 0; i < excerpt.size(); ++i) {
        // The line break comes before each group of 16, which also ends the header line written
        // without one.
        std::snprintf(line, sizeof line, "%c%08x", i % 16 == 0 ? '\n' : ' ', BitsOf(excerpt[i]));
        text << line;
      }
      text << "\n";
    }
  }
  return text.str();
}

// Results are appended to `out`, and entries parsed before a failure stay in it.
bool ReadReference(const std::string& text, ParsedReference& out) {
  std::istringstream in(text);
  std::string word;
  int version = 0;
  if (!(in >> word >> version) || word != "velvet-grind-reference" || version != 1) return false;
  // Extraction skips any whitespace, so the row breaks inside an excerpt don't matter; the stored
  // count tells where its samples end.
  while (in >> word) {
    if (word == "hash") {
      ParsedReference::Hash h;
      std::string hex;
      if (!(in >> h.model >> h.rate >> h.signal >> hex)) return false;
      h.hash = std::stoull(hex, nullptr, 16);
      out.hashes.push_back(h);
    } else if (word == "excerpt") {
      ParsedReference::Excerpt e;
      std::string hex;
      size_t count = 0;
      if (!(in >> e.model >> e.signal >> hex >> count)) return false;
      e.peak = FloatOf(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
      for (size_t i = 0; i < count; ++i) {
        if (!(in >> hex)) return false;
        e.samples.push_back(FloatOf(static_cast<uint32_t>(std::stoul(hex, nullptr, 16))));
      }
      out.excerpts.push_back(std::move(e));
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace qvlreference
