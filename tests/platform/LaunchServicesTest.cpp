// Opening URLs: the argument vector handed to the opener, and detached spawning without a shell.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/corefoundation/CSLaunchServices.h"
#include "tests/QVLTestHelpers.h"

namespace {

// Checks how a URL reaches the opener program and how programs are started. The LaunchServices
// tests install Recorder as the opener, so no process starts and the argument vector is left in
// gRecorded, with gCalls counting the calls. The Spawn tests start real processes: a small script
// writes its arguments to a file, and Recorded polls for that file. The opener is a plain function
// pointer that can carry no state, hence the globals, which SetUp resets before each test.
std::vector<std::string> gRecorded;
int gCalls = 0;

OSStatus Recorder(const char* const* argv) {
  ++gCalls;
  gRecorded.clear();
  // Copies the strings up to the null pointer that ends the vector, so the record does not depend
  // on the caller's pointers staying valid.
  for (const char* const* a = argv; *a; ++a) gRecorded.push_back(*a);
  return noErr;
}

// The caller owns the URL and must release it; the string is released here once the URL has been
// created.
CFURLRef MakeURL(const std::string& text) {
  CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(),
                                            kCFStringEncodingUTF8);
  CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, s, nullptr);
  CFRelease(s);
  return url;
}

class LaunchServices : public testing::Test {
 protected:
  void SetUp() override {
    QVLSetURLOpener(&Recorder);
    gCalls = 0;
    gRecorded.clear();
  }
  void TearDown() override { QVLSetURLOpener(nullptr); }
};

TEST_F(LaunchServices, HandsTheOpenerExactlyItsProgramAndTheURL) {
  // Holds characters that a shell would act on; they must arrive unchanged as a single argument.
  const std::string text = "https://www.example.com/a?b=1&c=$(x);d='e'";
  CFURLRef url = MakeURL(text);
  ASSERT_NE(url, nullptr);
  // Starts non-null, so the null check below proves that the call wrote to it.
  CFURLRef launched = url;
  EXPECT_EQ(LSOpenCFURLRef(url, &launched), noErr);
  EXPECT_EQ(launched, nullptr);
  EXPECT_EQ(gRecorded, (std::vector<std::string>{"xdg-open", text}));
  CFRelease(url);
}

TEST_F(LaunchServices, RefusesRelativeAndNullURLs) {
  // A URL without a scheme could be taken for one of the opener's options.
  for (const char* text : {"--help", "-x", "www.example.com", "", "1http://x", "ht@tp://x"}) {
    CFURLRef url = MakeURL(text);
    ASSERT_NE(url, nullptr) << text;
    EXPECT_EQ(LSOpenCFURLRef(url, nullptr), paramErr) << text;
    CFRelease(url);
  }
  EXPECT_EQ(LSOpenCFURLRef(nullptr, nullptr), paramErr);
  // The refusal comes before the opener is called.
  EXPECT_EQ(gCalls, 0);
}

// A temporary folder with a program that writes its arguments, one a line, to "args".
class Spawn : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = qvltest::MakeTemporaryFolder("vg-spawn");
    ASSERT_FALSE(dir_.empty());
    program_ = dir_ + "/record";
    // The script writes to args.tmp and then renames it, so Recorded never sees a half-written
    // args. It calls mv by its full path because one test reduces PATH to dir_ alone.
    std::ofstream(program_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                            << dir_ << "/args.tmp\"\n/bin/mv \"" << dir_ << "/args.tmp\" \"" << dir_
                            << "/args\"\n";
    ASSERT_EQ(chmod(program_.c_str(), 0700), 0);
  }
  void TearDown() override {
    // Lists the file names the tests use; a file with another name would keep the rmdir below from
    // succeeding.
    for (const char* f : {"/record", "/args", "/args.tmp", "/INJECTED", "/xdg-open"})
      unlink((dir_ + f).c_str());
    rmdir(dir_.c_str());
  }
  // Waits (up to 10 s) for the program's record.
  std::vector<std::string> Recorded() {
    for (int i = 0; i < 1000; ++i) {
      std::ifstream in(dir_ + "/args");
      if (in) {
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {"<no record>"};
  }
  std::string dir_, program_;
};

TEST_F(Spawn, ArgumentsReachTheProgramLiterallyWithoutAShell) {
  const std::string injected = dir_ + "/INJECTED";
  // Each argument would create the INJECTED file if a shell parsed it, each through a different
  // piece of syntax.
  const std::vector<std::string> args = {
      "http://h/;touch " + injected, "$(touch " + injected + ")", "`touch " + injected + "`",
      "a b|touch " + injected, "&& touch " + injected};
  std::vector<const char*> argv = {program_.c_str()};
  // Stores pointers into args, which must therefore stay unchanged until the call has been made.
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  EXPECT_EQ(QVLSpawnDetached(argv.data()), noErr);
  EXPECT_EQ(Recorded(), args);
  struct stat st {};
  EXPECT_NE(stat(injected.c_str(), &st), 0) << "a shell ran part of an argument";
  // Nothing is left for this process to reap.
  errno = 0;
  // -1 with ECHILD means this process has no child at all; a child still running would give 0.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(Spawn, DoesNotWaitForTheProgram) {
  const char* argv[] = {"/bin/sleep", "2", nullptr};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(QVLSpawnDetached(argv), noErr);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Well under the 2 seconds the program sleeps, with room for a slow start.
  EXPECT_LT(seconds, 0.7) << "the call waited for the program it started";
}

TEST_F(Spawn, FindsProgramsInPathAndReportsMissingOnes) {
  const char* oldPath = getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  // The search has to get past a folder that does not exist and an empty entry before it reaches
  // dir_.
  setenv("PATH", ("/nonexistent::" + dir_).c_str(), 1);
  const char* byName[] = {"record", "found-in-path", nullptr};
  EXPECT_EQ(QVLSpawnDetached(byName), noErr);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"found-in-path"}));
  const char* missing[] = {"vg-no-such-program", nullptr};
  EXPECT_EQ(QVLSpawnDetached(missing), kLSApplicationNotFoundErr);
  setenv("PATH", saved.c_str(), 1);

  // Left by the Recorded call above; the script's redirection created it without execute bits.
  const std::string plain = dir_ + "/args";  // exists, but is not executable
  const char* notExecutable[] = {plain.c_str(), nullptr};
  EXPECT_EQ(QVLSpawnDetached(notExecutable), kLSApplicationNotFoundErr);
  const char* empty[] = {"", nullptr};
  EXPECT_EQ(QVLSpawnDetached(empty), paramErr);
  EXPECT_EQ(QVLSpawnDetached(nullptr), paramErr);
}

TEST_F(Spawn, WithoutARecorderTheURLGoesToTheOpenerFoundInPath) {
  // The recording program stands in for the desktop's opener, so no browser starts.
  ASSERT_EQ(link(program_.c_str(), (dir_ + "/xdg-open").c_str()), 0);
  const char* oldPath = getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  // With dir_ as the only entry, a system-wide xdg-open cannot be found, neither here nor after
  // the link is removed below.
  setenv("PATH", dir_.c_str(), 1);
  CFURLRef url = MakeURL("https://www.example.com/a?b=$(c)");
  ASSERT_NE(url, nullptr);
  const OSStatus status = LSOpenCFURLRef(url, nullptr);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"https://www.example.com/a?b=$(c)"}));
  unlink((dir_ + "/xdg-open").c_str());
  EXPECT_EQ(LSOpenCFURLRef(url, nullptr), kLSApplicationNotFoundErr);
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(status, noErr);
  CFRelease(url);
}

TEST_F(Spawn, AProgramThatCannotBeExecutedIsReported) {
  // Executable bits but no valid format: the exec itself fails in the child.
  const std::string bad = dir_ + "/INJECTED";
  // The literal is split because the hex escape would otherwise take in the E that follows.
  std::ofstream(bad) << "\x7F" "ELF garbage";
  ASSERT_EQ(chmod(bad.c_str(), 0700), 0);
  const char* argv[] = {bad.c_str(), nullptr};
  // The file is found and has its execute bits, so the failure in the child must travel back to
  // the caller, with the same code as for a missing program.
  EXPECT_EQ(QVLSpawnDetached(argv), kLSApplicationNotFoundErr);
}

}  // namespace
