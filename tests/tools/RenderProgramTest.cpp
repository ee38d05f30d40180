// velvet-grind-render run as a user runs it, on files the tests make: bypass is bit-exact,
// models, knobs and presets change the sound as their values say, mono runs as a pair, the demo
// lands in its folder, progress shows only on a terminal, and every bad input ends with one
// line on standard error, a non-zero exit and no output file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "ToolsTestFiles.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "tools/render/CQVLDemoPhrase.h"

// The environment of this process, a null-terminated list that StartProgram copies for the child.
extern char** environ;

namespace {

// What a finished run left behind. The exit code stays -1 when the program could not be started,
// so it matches no expected code.
struct SResult {
  int exitCode = -1;
  std::string out, err;
};

// Reads in binary, so bytes arrive unchanged. A file that cannot be opened gives an empty string,
// which is what RunProgram reports for standard error when that went to a terminal.
std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the program in `cwd` with VG_PRESET_DIR = presets. Standard error goes to `stderrFd`
// when given (a terminal), else to a file like standard output.
// Starts the program; returns its pid (0 when it could not start).
pid_t StartProgram(const std::vector<std::string>& args, const CTempFolder& cwd,
                   const std::string& presets, const std::string& out, const std::string& err,
                   int stderrFd) {
  std::vector<std::string> all = {VG_RENDER_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers refer to the strings in the list above, so that list must be complete before they
  // are taken and must outlive the spawn.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The test's own preset folder goes in first, and an inherited setting of the same variable is
  // skipped below, so the child sees one value. The 14 is the length of "VG_PRESET_DIR=" with its
  // equals sign.
  std::vector<std::string> env = {"VG_PRESET_DIR=" + presets};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "VG_PRESET_DIR=", 14) != 0) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order they are added, so relative paths opened after this
  // one are resolved in cwd.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.Path().c_str());
  // Standard input is empty: a read ends at once and cannot wait for the keyboard of whoever runs
  // the tests.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The file is created but not truncated, so callers pass a path in a fresh folder.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT, 0600);
  // The child gets a duplicate of the descriptor; the caller still owns the original and closes
  // it.
  if (stderrFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT, 0600);
  pid_t pid = 0;
  // Returns an error number directly and does not set errno. The program is taken by its path,
  // without a search through PATH, and envp replaces the whole environment.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // This function returns a value, so it cannot use the ASSERT macros; it records the failure
    // and lets the caller stop on pid 0.
    ADD_FAILURE() << "cannot start " << argv[0];
    return 0;
  }
  return pid;
}

SResult RunProgram(const std::vector<std::string>& args, const CTempFolder& cwd,
                   const std::string& presets, int stderrFd = -1) {
  // The captured output lives in a folder of its own, so listings of the working folder show just
  // what the program wrote there.
  CTempFolder capture;
  SResult result;
  const pid_t pid = StartProgram(args, cwd, presets, capture / "out", capture / "err", stderrFd);
  if (pid == 0) return result;
  int status = 0;
  // Waiting first means the capture files are complete when they are read, and no ended child is
  // left behind.
  waitpid(pid, &status, 0);
  // A death by signal is reported as a shell does it: SIGTERM, number 15, gives 143. It therefore
  // differs from the codes 0, 1 and 2 the tests expect.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadText(capture / "out");
  result.err = ReadText(capture / "err");
  return result;
}

// Gives each test a fresh working folder and a fresh preset folder, so presets saved by a user of
// the machine cannot change the results.
class RenderProgram : public ::testing::Test {
 protected:
  SResult Render(const std::vector<std::string>& args, int stderrFd = -1) {
    return RunProgram(args, dir, presets.Path(), stderrFd);
  }
  // Renders in.wav (already written) with the options and returns the output's channels.
  Channels RenderIn(std::vector<std::string> args, const std::string& in = "in.wav") {
    // The file names follow the options, and out.wav is written anew by each call. The samples are
    // returned in memory, so a later render does not disturb an earlier result.
    args.push_back(in);
    args.push_back("out.wav");
    const SResult r = Render(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Standard error is a file here, so a successful render must leave it empty.
    EXPECT_EQ(r.err, "");
    return ReadAudio(dir / "out.wav").channels;
  }
  CTempFolder dir, presets;
};

// Root mean square of the sample differences. Unequal lengths are recorded as a failure, and the
// loop then stays within the shorter one. The divisor is at least 1, so two empty signals give 0.
double RmsDifference(const std::vector<float>& a, const std::vector<float>& b) {
  EXPECT_EQ(a.size(), b.size());
  double sum = 0.0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / static_cast<double>(std::max<size_t>(1, a.size())));
}

// The level of a signal is its difference from silence of the same length.
double Rms(const std::vector<float>& a) { return RmsDifference(a, std::vector<float>(a.size())); }

// Bitwise, so that NaN, -0 and subnormal samples count too.
bool SameBits(const Channels& a, const Channels& b) {
  // The channel counts are compared first, so b[c] exists in the loop, and the lengths before the
  // bytes, so memcmp stays inside both buffers. Comparing with == would call equal NaNs different
  // and -0 the same as 0.
  if (a.size() != b.size()) return false;
  for (size_t c = 0; c < a.size(); ++c)
    if (a[c].size() != b[c].size() ||
        std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0)
      return false;
  return true;
}

TEST_F(RenderProgram, BypassIsBitExactForEverySignalLayoutAndFormat) {
  // 24077 frames in blocks of 100 make 240 full blocks and a last one of 77.
  const long frames = 48000 / 2 + 77;
  const std::vector<float> sine = Sine(1000.0, 0.5, 48000, frames), impulse = Impulse(frames, 10),
                           silence = Silence(frames);
  // Values a float file can hold that arithmetic would disturb: subnormals, -0, NaN, beyond 1.
  std::vector<float> odd = Sine(50.0, 0.25, 48000, frames);
  // 1e-38f is subnormal too, as the smallest normal float is about 1.18e-38, and -1e-45f rounds to
  // the subnormal closest to zero.
  const float special[] = {1e-40f, -1e-45f, -0.0f, std::nanf(""), 4.0f, -8.0f, 1e-38f};
  // The seven values land 37 samples apart, from 1000 to 1222, well inside the signal.
  for (size_t i = 0; i < sizeof special / sizeof *special; ++i) odd[1000 + 37 * i] = special[i];
  // Each output format has the sample type of its input, since a change of depth would round and
  // could not be bit-exact.
  const struct {
    Channels signal;
    int inFormat;
    const char* outFormat;
  } cases[] = {{{sine, impulse}, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "float"},
               {{silence, sine}, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "float"},
               {{impulse}, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "float"},
               {{sine}, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "pcm16"},
               {{impulse, sine}, SF_FORMAT_WAV | SF_FORMAT_PCM_24, "pcm24"},
               {{sine, silence}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "pcm16"},
               {{odd, sine}, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "float"}};
  for (const auto& c : cases) {
    WriteAudio(dir / "in.wav", c.signal, 48000, c.inFormat);
    // PCM files round the generated signal, so the reference is what the input file holds.
    const Channels in = ReadAudio(dir / "in.wav").channels;
    // Bypass comes last, so it wins over a preset and a model.
    EXPECT_TRUE(SameBits(
        RenderIn({"--bypass", "-p", "5", "-m", "7", "--format", c.outFormat, "-b", "100"}), in))
        << c.outFormat << " " << c.signal.size() << " channels";
  }
}

// The input is read to its end before the output is renamed into place, so a file can be
// rendered onto itself.
TEST_F(RenderProgram, OutputMayReplaceTheInput) {
  const Channels signal = {Sine(500.0, 0.5, 44100, 5000), Impulse(5000, 3)};
  WriteAudio(dir / "in.wav", signal, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // The reference is rendered to out.wav first, while in.wav still holds the original signal; the
  // next run replaces it.
  const Channels expected = RenderIn({"-m", "2"});
  const SResult r = Render({"-m", "2", "in.wav", "in.wav"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadAudio(dir / "in.wav").channels, expected);
  // The listing also shows that no temporary file stayed in the folder.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"in.wav", "out.wav"}));
}

TEST_F(RenderProgram, EveryModelChangesTheSoundItsOwnWay) {
  const std::vector<float> sine = Sine(220.0, 0.3, 48000, 24000);
  WriteAudio(dir / "in.wav", {sine, sine}, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  std::vector<std::vector<float>> left;
  for (int m = 0; m < 8; ++m) {
    const Channels out = RenderIn({"-m", std::to_string(m)});
    ASSERT_EQ(out.size(), 2u);
    for (float s : out[0]) ASSERT_TRUE(std::isfinite(s)) << m;
    // Silence would pass this check, as it differs from the sine by the sine's own level, about
    // 0.3 / 1.414 = 0.21. The level check below rules that out.
    EXPECT_GT(RmsDifference(out[0], sine), 0.02) << "model " << m << " sounds like the input";
    EXPECT_GT(Rms(out[0]), 1e-3) << "model " << m << " is silent";
    left.push_back(out[0]);
  }
  // Starting b at a + 1 compares each of the 28 pairs once and no model with itself.
  for (int a = 0; a < 8; ++a)
    for (int b = a + 1; b < 8; ++b)
      EXPECT_GT(RmsDifference(left[a], left[b]), 1e-3) << "models " << a << " and " << b;
  // A model by its name is that model.
  EXPECT_EQ(RenderIn({"-m", "9 Screamer"})[0], left[5]);
}

TEST_F(RenderProgram, KnobsChangeTheSound) {
  const std::vector<float> sine = Sine(330.0, 0.3, 44100, 22050);
  WriteAudio(dir / "in.wav", {sine}, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // Gain up gives more distortion and more level on the 9 Screamer; level knob 0 is quieter.
  const std::vector<float> low = RenderIn({"-m", "5", "-k", "1=0"})[0];
  const std::vector<float> high = RenderIn({"-m", "5", "-k", "1=100"})[0];
  // The gain stays at 100, so just knob 2 differs from the render before.
  const std::vector<float> quiet = RenderIn({"-m", "5", "-k", "1=100", "-k", "2=0"})[0];
  EXPECT_GT(RmsDifference(low, high), 1e-2);
  // Less than half the level is a drop of more than 6 dB.
  EXPECT_LT(Rms(quiet), 0.5 * Rms(high));
}

// A preset's values are those of its table row, by number, by name in any case, and spelled out
// as model and knobs; settings after the preset override it.
TEST_F(RenderProgram, PresetsApplyFirstThenModelAndKnobs) {
  const std::vector<float> sine = Sine(196.0, 0.4, 48000, 24000);
  WriteAudio(dir / "in.wav", {sine, Impulse(24000, 1000, 0.5f)}, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // Presets count from 0, and 5 is Full Drive. The demo calls it 06 because its file 00 is the dry
  // phrase.
  const Channels fullDrive = RenderIn({"-p", "5"});
  EXPECT_EQ(RenderIn({"-p", "Full Drive"}), fullDrive);
  EXPECT_EQ(RenderIn({"--preset=full drive"}), fullDrive);
  // Knob values on the command line are percentages, and fractions such as 33.7 must reach the
  // engine exactly for the samples to be equal.
  EXPECT_EQ(RenderIn({"-m", "5", "-k", "1=100", "-k", "2=33.7", "-k", "3=100", "-k", "4=16", "-k",
                      "5=67", "-k", "6=35"}),
            fullDrive);
  // "Crunch" (model 3) with the model changed to 5 keeps Crunch's knobs.
  EXPECT_EQ(RenderIn({"-m", "5", "-p", "Crunch"}),
            RenderIn({"-m", "5", "-k", "1=38.1", "-k", "2=100", "-k", "3=64.5", "-k", "4=16", "-k",
                      "5=67", "-k", "6=35"}));
  // No preset is preset 0, whose values are the product's defaults.
  EXPECT_EQ(RenderIn({}), RenderIn({"-p", "Kestel's Booster"}));
}

TEST_F(RenderProgram, UserPresetsComeFromTheStoreAfterTheFactoryOnes) {
  // The engine below runs in this process, so the variable is set here for it; StartProgram passes
  // the same folder to the child by itself.
  setenv("VG_PRESET_DIR", presets.Path().c_str(), 1);
  {
    CQVLFretForgePlugInDSP engine(false, false);
    long count = 0, list[16];
    const long first = engine.GetFirstParameterIndex();
    // The model is a normalised value over eight steps: 6 / 7 selects number 6. The next parameter
    // is knob 1, where 0.9 means 90, as the render with "-m 6 -k 1=90" confirms.
    engine.SetVSTParameter(first + 1, 6.0f / 7.0f, list, count);  // 808 Screamer
    engine.SetVSTParameter(first + 2, 0.9f, list, count);
    // The quotes and angle brackets have a meaning in XML, so the name must survive being written
    // and read back.
    engine.SavePresetToXML("My \"Tone\" <1>", false);
  }
  unsetenv("VG_PRESET_DIR");
  const std::vector<float> sine = Sine(110.0, 0.4, 48000, 12000);
  WriteAudio(dir / "in.wav", {sine}, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  const Channels byName = RenderIn({"-p", "My \"Tone\" <1>"});
  // The factory presets take 0 to 7, so the first saved one is 8.
  EXPECT_EQ(RenderIn({"-p", "8"}), byName);
  EXPECT_EQ(RenderIn({"-m", "6", "-k", "1=90"}), byName);
  // Without this, the equalities above would also hold if the saved knob were ignored on both
  // sides.
  EXPECT_NE(RenderIn({"-m", "6"}), byName);
  // One past the last preset. The range in the message grows to 0-8 with the saved one, while it
  // is 0-7 when the store is empty.
  const SResult r = Render({"-p", "9", "in.wav", "out.wav"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("programs are 0-8"), std::string::npos) << r.err;
}

TEST_F(RenderProgram, MonoRunsLikeTheLeftOfAStereoPair) {
  const std::vector<float> sine = Sine(150.0, 0.5, 96000, 30000);
  for (const char* model : {"1", "7"}) {
    WriteAudio(dir / "mono.wav", {sine}, 96000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    WriteAudio(dir / "stereo.wav", {sine, sine}, 96000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const Channels mono = RenderIn({"-m", model}, "mono.wav");
    const Channels stereo = RenderIn({"-m", model}, "stereo.wav");
    ASSERT_EQ(mono.size(), 1u);
    ASSERT_EQ(stereo.size(), 2u);
    EXPECT_EQ(mono[0], stereo[0]) << "model " << model;
    // out.wav now holds the stereo render, the later of the two, and the rate of its input is
    // kept.
    EXPECT_EQ(ReadAudio(dir / "out.wav").sampleRate, 96000);
  }
}

struct SBadRun {
  std::vector<std::string> args;  // "@" stands for the test's folder
  const char* message;
  // In the cases below, 2 marks a command line refused as written, and 1 a failure that depends on
  // files, folders or the preset list.
  int exitCode;
};

// Built on the fixture, so each case starts in a fresh folder.
class RenderProgramRefuses : public RenderProgram, public ::testing::WithParamInterface<SBadRun> {};

TEST_P(RenderProgramRefuses, WithOneLineAndNoOutput) {
  WriteAudio(dir / "in.wav", {Sine(440.0, 0.5, 48000, 4800)}, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  WriteAudio(dir / "three.wav", {Silence(100), Silence(100), Silence(100)}, 48000,
             SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // Starts like a WAV file but has no usable header, so it gets past a glance at the first bytes
  // and must fail when opened as audio.
  WriteBytes(dir / "junk.wav", "RIFF....WAVEfmt nonsense");
  // Most cases name this file as their output; a failed run must leave its old content in place.
  WriteBytes(dir / "existing.wav", "old");
  // Taken after the inputs are written and before the run, so a difference later is the program's
  // doing.
  const std::vector<std::string> before = dir.List();
  std::vector<std::string> args;
  // The folder's path is known only at run time, so the cases write "@" where a folder is given in
  // place of a file.
  for (const std::string& a : GetParam().args) args.push_back(a == "@" ? dir.Path() : a);
  const SResult r = Render(args);
  EXPECT_EQ(r.exitCode, GetParam().exitCode);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("velvet-grind-render: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  // Needed before the next check: on empty text, size() - 1 wraps around to npos, which is also
  // what find returns, and the check would pass.
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line: " << r.err;
  EXPECT_EQ(dir.List(), before);
  EXPECT_EQ(ReadText(dir / "existing.wav"), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderProgramRefuses,
    ::testing::Values(
        SBadRun{{"missing.wav", "existing.wav"}, "cannot read input 'missing.wav'", 1},
        SBadRun{{"junk.wav", "existing.wav"}, "cannot read input 'junk.wav'", 1},
        SBadRun{{"@", "existing.wav"}, "it is a folder", 1},
        SBadRun{{"-m", "Fuzz Face", "in.wav", "existing.wav"}, "unknown model 'Fuzz Face'", 2},
        SBadRun{{"-p", "Nope", "in.wav", "existing.wav"}, "unknown preset 'Nope': use one of 0 \"Kestel's Booster\"", 1},
        SBadRun{{"-p", "8", "in.wav", "existing.wav"}, "unknown preset 8: programs are 0-7", 1},
        SBadRun{{"-k", "7=10", "in.wav", "existing.wav"}, "knobs are 1-6", 2},
        SBadRun{{"-k", "3=150", "in.wav", "existing.wav"}, "outside 0-100", 2},
        SBadRun{{"three.wav", "existing.wav"}, "has 3 channels", 1},
        SBadRun{{"in.wav", "no/such/folder/out.wav"}, "cannot write output 'no/such/folder/out.wav'", 1},
        SBadRun{{"in.wav", "@"}, "cannot write output", 1},
        SBadRun{{"in.wav"}, "missing OUTPUT", 2},
        SBadRun{{"--demo", "existing.wav"}, "cannot create folder 'existing.wav'", 1}));

TEST_F(RenderProgram, DemoWithoutArgumentsWritesDryAndEveryFactoryPreset) {
  const SResult r = Render({});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The dry take is 00 and preset n follows as n + 1, so the order of this list is the order of
  // the presets.
  const std::vector<std::string> files = {
      "00-dry.wav",      "01-kestels-booster.wav", "02-vorrins-riff.wav",  "03-rock-distorion.wav",
      "04-crunch.wav",   "05-rock-drive.wav",      "06-full-drive.wav",    "07-kick-the-amp.wav",
      "08-metal.wav"};
  std::string expected;
  // The program prints one path per take, relative to its working folder, and the whole output is
  // compared.
  for (const std::string& f : files) expected += "velvet-grind-demo/" + f + "\n";
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(dir.List("velvet-grind-demo"), files);
  const std::vector<float> phrase = CQVLDemoPhrase::Synthesise(48000.0);
  std::vector<std::vector<float>> takes;
  for (const std::string& f : files) {
    const SAudio audio = ReadAudio(dir / ("velvet-grind-demo/" + f));
    EXPECT_EQ(audio.sampleRate, 48000);
    EXPECT_EQ(audio.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    ASSERT_EQ(audio.channels.size(), 1u);
    for (float s : audio.channels[0]) ASSERT_TRUE(std::isfinite(s)) << f;
    takes.push_back(audio.channels[0]);
  }
  // The dry take equals the phrase exactly, because the demo's default format is float and its
  // default rate is the 48000 used here.
  EXPECT_EQ(takes[0], phrase);
  // Starts at 1 to leave out the dry take, which would equal the phrase.
  for (size_t a = 1; a < takes.size(); ++a) {
    EXPECT_GT(Rms(takes[a]), 1e-3) << files[a];
    EXPECT_GT(RmsDifference(takes[a], phrase), 1e-3) << files[a] << " sounds dry";
    for (size_t b = a + 1; b < takes.size(); ++b)
      EXPECT_GT(RmsDifference(takes[a], takes[b]), 1e-4) << files[a] << " = " << files[b];
  }
}

TEST_F(RenderProgram, DemoTakesFolderRateFormatAndBlock) {
  const SResult r = Render({"--demo", "a/b", "--rate", "44100", "--format", "pcm16", "-b", "100"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // "a/b/00-dry.wav" and its line break are 15 characters.
  EXPECT_EQ(r.out.substr(0, 15), "a/b/00-dry.wav\n");
  const SAudio metal = ReadAudio(dir / "a/b/08-metal.wav");
  EXPECT_EQ(metal.sampleRate, 44100);
  EXPECT_EQ(metal.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  ASSERT_EQ(metal.channels.size(), 1u);
  // The phrase lasts 5.5 seconds, so 44100 Hz gives 242550 samples; the length shows that the demo
  // was made at the chosen rate.
  EXPECT_EQ(metal.channels[0].size(), static_cast<size_t>(std::llround(5.5 * 44100)));
}

// Standard error as a terminal: a long file shows its progress unless --quiet; a pipe or file
// never gets it, nor does a short file.
TEST_F(RenderProgram, ProgressOnlyOnATerminalForLongFiles) {
  // 40 seconds of sound against a tenth of a second in the short file.
  WriteAudio(dir / "long.wav", {Silence(44100L * 40)}, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  WriteAudio(dir / "short.wav", {Silence(4410)}, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // Runs the program with a pseudo-terminal as its standard error and returns the text that
  // arrived there.
  auto onTerminal = [&](std::vector<std::string> args) {
    int master = -1, slave = -1;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // Render returns after the program has ended, so its text is then waiting in the terminal and
    // can be read in one go.
    const SResult r = Render(args, slave);
    close(slave);
    std::string text;
    char buffer[4096];
    // Without O_NONBLOCK a read could wait for more text; with it, the loop ends on the first read
    // that brings nothing or fails.
    fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(master);
    EXPECT_EQ(r.exitCode, 0) << text;
    return text;
  };
  const std::string shown = onTerminal({"--bypass", "long.wav", "out.wav"});
  EXPECT_NE(shown.find("rendering long.wav:   0%"), std::string::npos) << shown;
  EXPECT_NE(shown.find('\r'), std::string::npos);
  EXPECT_EQ(onTerminal({"--bypass", "-q", "long.wav", "out.wav"}), "");
  EXPECT_EQ(onTerminal({"--bypass", "short.wav", "out.wav"}), "");
  // The same long file with standard error going to a file shows nothing.
  EXPECT_EQ(Render({"--bypass", "long.wav", "out.wav"}).err, "");
}

// Interrupted while it writes, the program removes its temporary file: nothing is left.
TEST_F(RenderProgram, InterruptedRenderLeavesNothingBehind) {
  // 200 seconds of sound keep the program busy long enough to be caught while it writes.
  WriteAudio(dir / "long.wav", {Sine(100.0, 0.5, 48000, 48000L * 200)}, 48000,
             SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  for (int signalNumber : {SIGTERM, SIGINT}) {
    // A new folder for each signal, as the capture files are not truncated when opened.
    CTempFolder capture;
    const pid_t pid = StartProgram({"-m", "7", "long.wav", "out.wav"}, dir, presets.Path(),
                                   capture / "out", capture / "err", -1);
    ASSERT_NE(pid, 0);
    bool writing = false;
    // Polls for up to 20000 times 500 microseconds, at least 10 seconds, and stops as soon as a
    // name with the temporary's prefix shows up.
    for (int tries = 0; tries < 20000 && !writing; ++tries) {
      for (const std::string& name : dir.List()) writing = writing || name.rfind(".vg-render-", 0) == 0;
      if (!writing) usleep(500);
    }
    // Not an ASSERT: the test must go on to end the child and wait for it even if no temporary
    // appeared.
    EXPECT_TRUE(writing) << "no temporary file appeared";
    kill(pid, signalNumber);
    int status = 0;
    waitpid(pid, &status, 0);
    // The program has to die of the signal itself. Cleaning up and then exiting with a code would
    // fail here, as a shell could not tell that it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
    EXPECT_EQ(dir.List(), std::vector<std::string>{"long.wav"});
  }
}

// A file-size limit (SIGXFSZ) ends the render like any other signal: the temporary is removed.
TEST_F(RenderProgram, FileSizeLimitLeavesNothingBehind) {
  // The input is written before the limit is lowered. Its 960000 frames make about 3.8 MB as float
  // output, far above the limit of 256 KiB.
  WriteAudio(dir / "long.wav", {Sine(100.0, 0.5, 48000, 48000L * 20)}, 48000,
             SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  CTempFolder capture;
  struct rlimit previous {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Only the soft limit is changed. The hard limit stays, so the old value can be restored without
  // special rights.
  struct rlimit limited = previous;
  limited.rlim_cur = 256 * 1024;  // the child inherits it; this process writes nothing meanwhile
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const pid_t pid = StartProgram({"--bypass", "long.wav", "out.wav"}, dir, presets.Path(),
                                 capture / "out", capture / "err", -1);
  // The child has its own copy of the limit by now. It is restored before the ASSERT, so leaving
  // the test early cannot keep it in force for later tests.
  setrlimit(RLIMIT_FSIZE, &previous);
  ASSERT_NE(pid, 0);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  EXPECT_EQ(dir.List(), std::vector<std::string>{"long.wav"});
}

// The temporary's name is short: an output name just below the folder's limit of 255 bytes
// is written like any other.
TEST_F(RenderProgram, LongestOutputNamesAreWritten) {
  WriteAudio(dir / "in.wav", {Sine(100.0, 0.5, 8000, 800)}, 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  for (size_t length : {248u, 251u, 255u}) {
    // The four characters of ".wav" count towards the length: 255 is 251 letters and the ending.
    const std::string name = std::string(length - 4, 'n') + ".wav";
    const SResult r = Render({"--bypass", "in.wav", name});
    EXPECT_EQ(r.exitCode, 0) << length << ": " << r.err;
    EXPECT_EQ(ReadAudio(dir / name).channels.size(), 1u) << length;
    // Each output is removed after its check, so the final listing shows the input alone unless a
    // temporary was left.
    std::remove((dir / name).c_str());
  }
  EXPECT_EQ(dir.List(), std::vector<std::string>{"in.wav"});
}

TEST_F(RenderProgram, HelpAndVersion) {
  const SResult help = Render({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Help that was asked for goes to standard output with exit code 0, unlike a refusal, which goes
  // to standard error.
  EXPECT_EQ(help.out.rfind("Usage: velvet-grind-render", 0), 0u);
  const SResult version = Render({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("velvet-grind-render ", 0), 0u);
  // Neither option renders anything, so not even the demo folder appears.
  EXPECT_TRUE(dir.List().empty());
}

}  // namespace
