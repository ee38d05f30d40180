#include "platform/corefoundation/CSLaunchServices.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

std::atomic<QVLURLOpener> gOpener{nullptr};

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's path, found the way a shell would find it; empty when there is none.
std::string ResolveProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  const char* env = std::getenv("PATH");
  const std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return std::string();
}

// scheme ":" with scheme = letter *( letter / digit / "+" / "-" / "." )
bool HasScheme(const char* text) {
  const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!text || !isAlpha(text[0])) return false;
  for (const char* p = text + 1; *p; ++p) {
    if (*p == ':') return true;
    if (!isAlpha(*p) && !(*p >= '0' && *p <= '9') && *p != '+' && *p != '-' && *p != '.')
      return false;
  }
  return false;
}

}  // namespace

OSStatus QVLSpawnDetached(const char* const* argv) {
  if (!argv || !argv[0] || !argv[0][0]) return paramErr;
  const std::string program = ResolveProgram(argv[0]);
  if (program.empty()) return kLSApplicationNotFoundErr;

  // The grandchild reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return kLSUnknownErr;
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return kLSUnknownErr;
  }
  if (child == 0) {
    // From here on only async-signal-safe calls: the host may have other threads.
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      setsid();  // out of the host's session: its terminal signals do not reach the handler
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      signal(SIGPIPE, SIG_DFL);
      signal(SIGCHLD, SIG_DFL);
      // The host's open files and sockets stay with the host.
      close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
      execve(program.c_str(), const_cast<char* const*>(argv), environ);
      const int error = errno;
      (void)!write(report[1], &error, sizeof error);
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(report[1]);
  int status = 0;
  pid_t waited;
  do waited = waitpid(child, &status, 0);
  while (waited < 0 && errno == EINTR);
  int error = 0;
  ssize_t got;
  do got = read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  // A host that reaps children itself leaves nothing to wait for; the pipe still tells.
  if (waited == child && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) return kLSUnknownErr;
  if (got == static_cast<ssize_t>(sizeof error)) return kLSApplicationNotFoundErr;
  return got == 0 ? OSStatus(noErr) : OSStatus(kLSUnknownErr);
}

QVLURLOpener QVLSetURLOpener(QVLURLOpener opener) {
  return gOpener.exchange(opener, std::memory_order_acq_rel);
}

OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL) {
  if (outLaunchedURL) *outLaunchedURL = nullptr;
  // URL text is plain ASCII (CFURL admits nothing else), so the string has its own UTF-8 buffer.
  const char* text = CFStringGetCStringPtr(CFURLGetString(inURL), kCFStringEncodingUTF8);
  if (!HasScheme(text)) return paramErr;
  const char* const argv[] = {kQVLURLOpenerProgram, text, nullptr};
  QVLURLOpener opener = gOpener.load(std::memory_order_acquire);
  return (opener ? opener : &QVLSpawnDetached)(argv);
}
