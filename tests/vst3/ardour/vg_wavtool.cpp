// Small audio and state helper for the host tests:
//   vg_wavtool merge LEFT RIGHT OUT        two mono files -> one stereo float file
//   vg_wavtool split STEREO LEFT RIGHT     one stereo file -> two mono float files (LEFT may be
//                                          STEREO itself)
//   vg_wavtool compare A B SKIP_S TAIL_S MAXLAG
//       aligns B to A by the lag (|lag| <= MAXLAG) with the smallest difference over a window
//       in the middle, then prints "lag L maxdiff D" over A's middle (SKIP_S seconds after the
//       start, TAIL_S before the end)
//   vg_wavtool compare A B SKIP_S TAIL_S MAXLAG AT FROM LENGTH
//       the same where A holds a region that starts AT frames into A and plays LENGTH frames of
//       B from B's frame FROM: the lags are searched around FROM - AT, and the window runs from
//       SKIP_S seconds after the region's start to TAIL_S before its end (or A's end)
//   vg_wavtool chunk FILE                  prints the sections of a decoded VST3 session chunk
//   vg_wavtool iids FILE...                every interface ID the host must share with the
//                                          plug-in, searched in the host's binaries
#include <sndfile.h>

#include "platform/vst3/iplugview.h"
#include "platform/vst3/ivstaudioprocessor.h"
#include "platform/vst3/ivsteditcontroller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Audio {
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;  // interleaved
  long frames() const { return channels ? static_cast<long>(samples.size()) / channels : 0; }
};

bool Read(const char* path, Audio& audio) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return false;
  }
  audio.channels = info.channels;
  audio.rate = info.samplerate;
  audio.samples.resize(static_cast<size_t>(info.frames * info.channels));
  sf_readf_float(file, audio.samples.data(), info.frames);
  sf_close(file);
  return true;
}

int Merge(const char* left, const char* right, const char* out) {
  Audio l, r;
  if (!Read(left, l) || !Read(right, r) || l.channels != 1 || r.channels != 1) return 2;
  long n = std::min(l.frames(), r.frames());
  std::vector<float> stereo(static_cast<size_t>(2 * n));
  for (long i = 0; i < n; ++i) {
    stereo[2 * i] = l.samples[i];
    stereo[2 * i + 1] = r.samples[i];
  }
  SF_INFO info{};
  info.channels = 2;
  info.samplerate = l.rate;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(out, SFM_WRITE, &info);
  if (!file) return 2;
  sf_writef_float(file, stereo.data(), n);
  sf_close(file);
  return 0;
}

bool WriteMono(const char* path, const std::vector<float>& samples, int rate) {
  SF_INFO info{};
  info.channels = 1;
  info.samplerate = rate;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path, SFM_WRITE, &info);
  if (!file) return false;
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
  return true;
}

int Split(const char* stereo, const char* left, const char* right) {
  Audio a;
  if (!Read(stereo, a) || a.channels != 2) return 2;
  std::vector<float> l(static_cast<size_t>(a.frames())), r(l.size());
  for (long i = 0; i < a.frames(); ++i) {
    l[i] = a.samples[2 * i];
    r[i] = a.samples[2 * i + 1];
  }
  return WriteMono(left, l, a.rate) && WriteMono(right, r, a.rate) ? 0 : 2;
}

double MaxDiff(const Audio& a, const Audio& b, long from, long to, long lag) {
  double worst = 0.0;
  for (long i = from; i < to; ++i) {
    long j = i + lag;
    if (j < 0 || j >= b.frames()) return INFINITY;
    for (int c = 0; c < a.channels; ++c) {
      double d = std::fabs(double(a.samples[i * a.channels + c]) - b.samples[j * b.channels + c]);
      if (!(d <= worst)) worst = d;  // NaN counts as the worst
    }
  }
  return worst;
}

int Compare(const char* pa, const char* pb, double skip, double tail, long maxLag, long at = 0,
            long from0 = 0, long length = -1) {
  Audio a, b;
  if (!Read(pa, a) || !Read(pb, b)) return 2;
  if (a.channels != b.channels || a.rate != b.rate) {
    std::printf("format differs: %d/%d channels, %d/%d Hz\n", a.channels, b.channels, a.rate, b.rate);
    return 1;
  }
  long end = length < 0 ? a.frames() : std::min(a.frames(), at + length);
  long from = at + static_cast<long>(skip * a.rate);
  long to = end - static_cast<long>(tail * a.rate);
  if (to - from < a.rate / 4) {
    std::printf("too short: %ld frames\n", a.frames());
    return 1;
  }
  long mid = (from + to) / 2;
  long window = std::min<long>(4096, (to - from) / 2);
  long base = from0 - at;
  long bestLag = base;
  double best = INFINITY;
  for (long lag = base - maxLag; lag <= base + maxLag; ++lag) {
    double d = MaxDiff(a, b, mid - window / 2, mid + window / 2, lag);
    if (d < best) {
      best = d;
      bestLag = lag;
    }
  }
  std::printf("lag %ld maxdiff %.3g\n", bestLag, MaxDiff(a, b, from, to, bestLag));
  return 0;
}

uint64_t Le(const std::string& s, size_t at, int bytes) {
  uint64_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(s[at + k]);
  return v;
}

int Chunk(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (s.size() < 48 || s.compare(0, 4, "VST3") != 0) {
    std::printf("no VST3 header\n");
    return 1;
  }
  std::printf("header VST3 cid %s\n", s.substr(8, 32).c_str());
  uint64_t list = Le(s, 40, 8);
  if (list + 8 > s.size() || s.compare(list, 4, "List") != 0) {
    std::printf("no list\n");
    return 1;
  }
  uint64_t count = Le(s, list + 4, 4);
  for (uint64_t e = 0; e < count; ++e) {
    size_t at = list + 8 + e * 20;
    if (at + 20 > s.size()) return 1;
    std::string id = s.substr(at, 4);
    uint64_t offset = Le(s, at + 4, 8), size = Le(s, at + 12, 8);
    if (offset + size > s.size()) return 1;
    std::printf("%s %llu", id.c_str(), static_cast<unsigned long long>(size));
    if (id == "Comp") {
      for (uint64_t k = 0; k + 4 <= size; k += 4) {
        float f;
        std::memcpy(&f, s.data() + offset + k, 4);
        std::printf(" %.6f", f);
      }
    } else {
      for (uint64_t k = 0; k < size; ++k) std::printf(" %u", static_cast<unsigned char>(s[offset + k]));
    }
    std::printf("\n");
  }
  return 0;
}

struct NamedIID {
  const char* name;
  const Steinberg::FUID* iid;
};

int FindIIDs(int count, char** paths) {
  using namespace Steinberg;
  using namespace Steinberg::Vst;
  const NamedIID table[] = {
      {"FUnknown", &FUnknown::iid},
      {"IPluginBase", &IPluginBase::iid},
      {"IPluginFactory", &IPluginFactory::iid},
      {"IPluginFactory2", &IPluginFactory2::iid},
      {"IComponent", &IComponent::iid},
      {"IAudioProcessor", &IAudioProcessor::iid},
      {"IConnectionPoint", &IConnectionPoint::iid},
      {"IMessage", &IMessage::iid},
      {"IAttributeList", &IAttributeList::iid},
      {"IHostApplication", &IHostApplication::iid},
      {"IEditController", &IEditController::iid},
      {"IEditController2", &IEditController2::iid},
      {"IComponentHandler", &IComponentHandler::iid},
      {"IComponentHandler2", &IComponentHandler2::iid},
      {"IMidiMapping", &IMidiMapping::iid},
      {"IBStream", &IBStream::iid},
      {"IParameterChanges", &IParameterChanges::iid},
      {"IParamValueQueue", &IParamValueQueue::iid},
      {"IEventList", &IEventList::iid},
      {"IPlugView", &IPlugView::iid},
      {"IPlugFrame", &IPlugFrame::iid},
      {"Linux::IRunLoop", &Linux::IRunLoop::iid},
  };
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) {
    std::ifstream in(paths[i], std::ios::binary);
    files.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  int missing = 0;
  for (const NamedIID& entry : table) {
    const std::string whole(entry.iid->data, 16);
    const std::string first(entry.iid->data, 8), second(entry.iid->data + 8, 8);
    bool found = false;
    for (const std::string& f : files) {
      if (f.find(whole) != std::string::npos ||
          (f.find(first) != std::string::npos && f.find(second) != std::string::npos)) {
        found = true;
        break;
      }
    }
    std::printf("%s %s\n", found ? "found" : "MISSING", entry.name);
    if (!found) ++missing;
  }
  return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "merge" && argc == 5) return Merge(argv[2], argv[3], argv[4]);
  if (mode == "split" && argc == 5) return Split(argv[2], argv[3], argv[4]);
  if (mode == "compare" && argc == 7)
    return Compare(argv[2], argv[3], std::atof(argv[4]), std::atof(argv[5]), std::atol(argv[6]));
  if (mode == "compare" && argc == 10)
    return Compare(argv[2], argv[3], std::atof(argv[4]), std::atof(argv[5]), std::atol(argv[6]),
                   std::atol(argv[7]), std::atol(argv[8]), std::atol(argv[9]));
  if (mode == "chunk" && argc == 3) return Chunk(argv[2]);
  if (mode == "iids" && argc > 2) return FindIIDs(argc - 2, argv + 2);
  std::fprintf(stderr, "usage: vg_wavtool merge|compare|chunk ...\n");
  return 2;
}
