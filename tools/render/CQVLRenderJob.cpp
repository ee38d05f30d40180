/*
 * Moves audio in blocks from a source through a processor into a sound file, either for one input
 * file or for each demo take. Prepare runs before the writer is constructed, so a rejected setting
 * or channel count stops the job before the output is touched. Commit follows the last block and
 * is not reached when an error is thrown.
 */
#include "tools/render/CQVLRenderJob.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "tools/render/CQVLDemoPhrase.h"
#include "tools/render/CQVLRenderError.h"
#include "tools/render/CQVLSoundFile.h"

namespace {

// Channel buffers of one block for input and output.
struct SBlockBuffers {
  // The pointer lists refer to the storage of in and out, so those vectors must not be resized,
  // and a copy of this struct would still point into the original.
  SBlockBuffers(int channels, long frames)
      : in(channels, std::vector<float>(frames)), out(channels, std::vector<float>(frames)) {
    for (int c = 0; c < channels; ++c) {
      inPointers.push_back(in[c].data());
      outPointers.push_back(out[c].data());
    }
  }
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inPointers, outPointers;
};

// Creates each level in turn: "a/b/c" makes "a", "a/b" and "a/b/c". A leading slash gives an empty
// first part, which is skipped.
void MakeFolders(const std::string& folder) {
  std::string path;
  size_t start = 0;
  while (start <= folder.size()) {
    const size_t slash = folder.find('/', start);
    path = folder.substr(0, slash == std::string::npos ? folder.size() : slash);
    start = slash == std::string::npos ? folder.size() + 1 : slash + 1;
    if (path.empty()) continue;
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
      throw CQVLRenderError("cannot create folder '" + path + "': " + std::strerror(errno));
  }
  // EEXIST is also what mkdir reports for a plain file, so the final check confirms a folder. It
  // rejects an empty name too, which RenderDemo's call to back() relies on.
  struct stat st{};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw CQVLRenderError("cannot create folder '" + folder + "': a file of that name exists");
}

}  // namespace

void CQVLRenderJob::RenderFile(const std::string& input, const std::string& output,
                               IQVLBlockProcessor& processor, long blockSize,
                               EQVLSampleFormat format, CQVLProgressDisplay& progress) {
  CQVLSoundFileReader reader(input);
  const int channels = reader.Channels();
  if (channels > 2)
    throw CQVLRenderError("input '" + input + "' has " + std::to_string(channels) +
                          " channels; only mono and stereo files can be rendered");
  processor.Prepare(reader.SampleRate(), channels, blockSize);
  CQVLSoundFileWriter writer(output, reader.SampleRate(), channels, format);

  SBlockBuffers buffers(channels, blockSize);
  progress.Begin(input, reader.Frames(), reader.SampleRate());
  long long done = 0;
  try {
    for (;;) {
      // The last block may be shorter than blockSize, so the count actually read is what gets
      // processed and written.
      const long frames = reader.Read(buffers.inPointers.data(), blockSize);
      if (frames == 0) break;
      processor.Process(buffers.inPointers.data(), buffers.outPointers.data(), frames);
      writer.Write(buffers.outPointers.data(), frames);
      done += frames;
      progress.Update(done);
    }
    writer.Commit();
  } catch (...) {
    // The progress line is cleared before the error travels on, so that its message doesn't land
    // on the same line.
    progress.End();
    throw;
  }
  progress.End();
}

void CQVLRenderJob::RenderDemo(const std::string& folder, double sampleRate, long blockSize,
                               EQVLSampleFormat format, const std::vector<SDemoTake>& takes,
                               const std::function<void(const std::string&)>& written) {
  const std::vector<float> phrase = CQVLDemoPhrase::Synthesise(sampleRate);
  MakeFolders(folder);
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  SBlockBuffers buffers(1, blockSize);
  for (const SDemoTake& take : takes) {
    // Every take asks for its own processor and prepares it before any audio is passed.
    std::unique_ptr<IQVLBlockProcessor> processor = take.makeProcessor();
    processor->Prepare(sampleRate, 1, blockSize);
    const std::string path = prefix + take.fileName;
    CQVLSoundFileWriter writer(path, static_cast<int>(sampleRate), 1, format);
    for (size_t at = 0; at < phrase.size(); at += static_cast<size_t>(blockSize)) {
      // At 48000 Hz the phrase has 264000 samples: with blocks of 512 that is 515 full blocks and
      // a last one of 320.
      const long frames = static_cast<long>(std::min(phrase.size() - at, static_cast<size_t>(blockSize)));
      std::copy(phrase.begin() + at, phrase.begin() + at + frames, buffers.in[0].begin());
      processor->Process(buffers.inPointers.data(), buffers.outPointers.data(), frames);
      writer.Write(buffers.outPointers.data(), frames);
    }
    writer.Commit();
    written(path);
  }
}

// "Bob's Lead #2" becomes "bobs-lead-2": apostrophes vanish, and any run of other characters
// becomes one hyphen, but not at the start or end. Non-ASCII bytes count as gaps. Different names
// can share a stem, such as "A B" and "a-b".
std::string CQVLRenderJob::FileNameStem(const std::string& name) {
  std::string stem;
  bool gap = false;
  for (unsigned char c : name) {
    if (std::isalnum(c) && c < 128) {
      if (gap && !stem.empty()) stem += '-';
      stem += static_cast<char>(std::tolower(c));
      gap = false;
    } else if (c != '\'') {
      gap = true;
    }
  }
  return stem.empty() ? "preset" : stem;
}
