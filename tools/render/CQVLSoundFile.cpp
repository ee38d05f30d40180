/*
 * Moves audio between sound files and per-channel float buffers, with libsndfile doing the file
 * formats. The reader opens in its constructor and hands out frames until Read returns 0. The
 * writer creates a temporary file in the output's folder, Write converts and interleaves into it,
 * and Commit closes, syncs and renames it, in that order. Whatever Commit has not finished is
 * removed by Discard, which the destructor calls. The writer and the signal handler share
 * gTemporaryPath and gHaveTemporary, which have room for one file at a time.
 */
#include "tools/render/CQVLSoundFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "tools/render/CQVLRenderError.h"

namespace {

const char kTemporaryPattern[] = ".vg-render-XXXXXX";

// The temporary file being written, for the signal handler. The program writes one at a time.
char gTemporaryPath[4096];
// Set only once gTemporaryPath is complete, so the handler cannot unlink half a name.
volatile sig_atomic_t gHaveTemporary = 0;

// Uses only calls that POSIX allows in a signal handler. Restoring the default action and raising
// the signal again makes the process end by that signal, so its parent sees the real cause.
void RemoveTemporaryAndDie(int signalNumber) {
  if (gHaveTemporary) unlink(gTemporaryPath);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// The signals that end the program while it writes; SIGXFSZ is a file-size limit reached.
constexpr int kWatchedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

// Creates the temporary file from the mkstemp pattern with the termination signals held back,
// so that no signal can arrive between its creation and the handler knowing its name.
int CreateWatchedTemporary(std::vector<char>& pattern) {
  static bool installed = false;
  if (!installed) {
    for (int s : kWatchedSignals) signal(s, RemoveTemporaryAndDie);
    installed = true;
  }
  sigset_t hold, previous;
  sigemptyset(&hold);
  for (int s : kWatchedSignals) sigaddset(&hold, s);
  sigprocmask(SIG_BLOCK, &hold, &previous);
  const int fd = mkstemp(pattern.data());
  // Restoring the signal mask could change errno, and the caller builds its message from mkstemp's
  // value.
  const int error = errno;
  if (fd >= 0 && std::strlen(pattern.data()) < sizeof(gTemporaryPath)) {
    std::memcpy(gTemporaryPath, pattern.data(), std::strlen(pattern.data()) + 1);
    gHaveTemporary = 1;
  }
  // A signal held back since the block is delivered here, when the handler already has the name.
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return fd;
}

void ForgetTemporary() { gHaveTemporary = 0; }

std::string SystemError() { return std::strerror(errno); }

// libsndfile's last message, without its "System error :" style prefix clutter.
std::string SndfileError(SNDFILE* file) {
  std::string message = sf_strerror(file);
  while (!message.empty() && (message.back() == '.' || message.back() == '\n')) message.pop_back();
  return message;
}

// Left-justified 32-bit value that libsndfile stores as the top `bits` bits: x * 2^(bits-1),
// rounded to the nearest step and clipped to the format's range.
int ToLeftJustified(float x, int bits) {
  // For 16 bits the scale is 32768 and the top 32767: 0.5 becomes 16384, while 1.0 would be 32768
  // and is clipped to 32767.
  const double scale = std::ldexp(1.0, bits - 1);
  const double top = scale - 1.0;
  // NaN has no place in the range and becomes silence; infinities are caught by the clipping
  // below.
  double v = std::isnan(x) ? 0.0 : std::nearbyint(static_cast<double>(x) * scale);
  v = std::min(std::max(v, -scale), top);
  // The factor is 65536 for 16 bits and 256 for 24. Multiplying also works for negative values,
  // whose left shift is undefined before C++20.
  return static_cast<int>(v) * (1 << (32 - bits));
}

}  // namespace

CQVLSoundFileReader::CQVLSoundFileReader(const std::string& path) : path_(path) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0)
    throw CQVLRenderError("cannot read input '" + path + "': " + SystemError());
  if (S_ISDIR(st.st_mode))
    throw CQVLRenderError("cannot read input '" + path + "': it is a folder");
  file_ = sf_open(path.c_str(), SFM_READ, &info_);
  if (!file_)
    throw CQVLRenderError("cannot read input '" + path + "': " + SndfileError(nullptr));
  if (info_.channels < 1 || info_.samplerate < 1) {
    // The destructor does not run when a constructor throws, so the handle is closed here.
    sf_close(file_);
    throw CQVLRenderError("cannot read input '" + path + "': no audio in it");
  }
}

CQVLSoundFileReader::~CQVLSoundFileReader() {
  if (file_) sf_close(file_);
}

long CQVLSoundFileReader::Read(float* const* channels, long maxFrames) {
  const int n = info_.channels;
  interleaved_.resize(static_cast<size_t>(maxFrames) * n);
  const sf_count_t got = sf_readf_float(file_, interleaved_.data(), maxFrames);
  // A short count alone may just be the end of the file; libsndfile's error state tells the two
  // apart.
  if (got < maxFrames && sf_error(file_) != SF_ERR_NO_ERROR)
    throw CQVLRenderError("cannot read input '" + path_ + "': " + SndfileError(file_));
  for (sf_count_t i = 0; i < got; ++i)
    for (int c = 0; c < n; ++c) channels[c][i] = interleaved_[static_cast<size_t>(i) * n + c];
  return static_cast<long>(got);
}

CQVLSoundFileWriter::CQVLSoundFileWriter(const std::string& path, int sampleRate, int channels,
                                         EQVLSampleFormat format)
    : path_(path), channels_(channels), format_(format) {
  // "out/a.wav" splits into "out/" and "a.wav". The temporary file goes into the same folder
  // because rename cannot cross file systems.
  const std::string::size_type slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..")
    throw CQVLRenderError("cannot write output '" + path + "': it names a folder, not a file");
  struct stat st{};
  // Checked now because otherwise the rename would fail only after all the audio had been
  // rendered.
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw CQVLRenderError("cannot write output '" + path + "': it is a folder");

  // A short name of its own, so that any output name the folder allows also fits here.
  std::string pattern = (slash == std::string::npos ? std::string() : folder) + kTemporaryPattern;
  // mkstemp overwrites the X characters in place, so it needs a writable, terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  fd_ = CreateWatchedTemporary(buffer);
  if (fd_ < 0) throw CQVLRenderError("cannot write output '" + path + "': " + SystemError());
  temporaryPath_ = buffer.data();
  // mkstemp makes the file private; the output gets the usual permissions.
  const mode_t mask = umask(0);
  // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
  // file gets 0644.
  umask(mask);
  fchmod(fd_, 0666 & ~mask);

  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | (format == EQVLSampleFormat::kFloat   ? SF_FORMAT_FLOAT
                                 : format == EQVLSampleFormat::kPCM24 ? SF_FORMAT_PCM_24
                                                                      : SF_FORMAT_PCM_16);
  // SF_FALSE leaves the descriptor open after sf_close, because Commit still has to sync it.
  file_ = sf_open_fd(fd_, SFM_WRITE, &info, SF_FALSE);
  if (!file_) {
    const std::string why = SndfileError(nullptr);
    Discard();
    throw CQVLRenderError("cannot write output '" + path + "': " + why);
  }
}

CQVLSoundFileWriter::~CQVLSoundFileWriter() { Discard(); }

// Can be called repeatedly, and after Commit, since each member is reset once released. libsndfile
// closes first because it may still write to the descriptor.
void CQVLSoundFileWriter::Discard() {
  if (file_) sf_close(file_);
  file_ = nullptr;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporaryPath_.empty()) {
    unlink(temporaryPath_.c_str());
    ForgetTemporary();
    temporaryPath_.clear();
  }
}

void CQVLSoundFileWriter::Write(const float* const* channels, long frames) {
  const size_t count = static_cast<size_t>(frames) * channels_;
  sf_count_t written = 0;
  if (format_ == EQVLSampleFormat::kFloat) {
    floatFrames_.resize(count);
    for (long i = 0; i < frames; ++i)
      for (int c = 0; c < channels_; ++c) floatFrames_[static_cast<size_t>(i) * channels_ + c] =
          channels[c][i];
    written = sf_writef_float(file_, floatFrames_.data(), frames);
  } else {
    const int bits = format_ == EQVLSampleFormat::kPCM24 ? 24 : 16;
    intFrames_.resize(count);
    for (long i = 0; i < frames; ++i)
      for (int c = 0; c < channels_; ++c)
        intFrames_[static_cast<size_t>(i) * channels_ + c] = ToLeftJustified(channels[c][i], bits);
    // libsndfile keeps the top bits of each int for narrower formats, hence the left-justified
    // values.
    written = sf_writef_int(file_, intFrames_.data(), frames);
  }
  if (written != frames)
    throw CQVLRenderError("cannot write output '" + path_ + "': " + SndfileError(file_));
}

void CQVLSoundFileWriter::Commit() {
  sf_write_sync(file_);
  const int closeError = sf_close(file_);
  // Cleared before the error check, so that Discard cannot close the handle a second time.
  file_ = nullptr;
  if (closeError != 0)
    throw CQVLRenderError("cannot write output '" + path_ + "': " + sf_error_number(closeError));
  const bool synced = fsync(fd_) == 0;
  // The text is taken before close, which may overwrite errno.
  const std::string syncError = synced ? std::string() : SystemError();
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  if (!synced || !closed)
    throw CQVLRenderError("cannot write output '" + path_ + "': " +
                          (synced ? SystemError() : syncError));
  // Renaming after the sync means the output name never refers to unfinished data. If it fails,
  // temporaryPath_ is still set and the destructor removes the file.
  if (rename(temporaryPath_.c_str(), path_.c_str()) != 0)
    throw CQVLRenderError("cannot write output '" + path_ + "': " + SystemError());
  ForgetTemporary();
  temporaryPath_.clear();
}
