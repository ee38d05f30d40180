// The renderer's command line: what it accepts, what it refuses, and how it says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/render/CQVLRenderCommandLine.h"
#include "tools/render/CQVLRenderError.h"

namespace {

using Action = SQVLRenderOptions::EAction;

// Turns a list of words into the argc and argv that main would get, with the program name put
// first. The list is taken by value because the pointers need writable strings that live until the
// parser returns.
SQVLRenderOptions Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "velvet-grind-render");
  // The name is inserted before the pointers are taken, since an insertion may move the strings
  // and leave earlier pointers dangling.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The closing null is not part of the count, so argv[argc] is null, as it is for main.
  argv.push_back(nullptr);
  return CQVLRenderCommandLine::Parse(static_cast<int>(args.size()), argv.data());
}

TEST(RenderCommandLine, DefaultsWithoutArgumentsRenderTheDemo) {
  // An empty command line is a valid request for the demo. Settings without files are not, as the
  // refusals of "-m 1" and "--bypass" below show.
  const SQVLRenderOptions o = Parse({});
  EXPECT_EQ(o.action, Action::kRenderDemo);
  EXPECT_EQ(o.demoDirectory, "velvet-grind-demo");
  EXPECT_EQ(o.blockSize, 512);
  EXPECT_EQ(o.format, EQVLSampleFormat::kFloat);
  EXPECT_EQ(o.demoRate, 48000.0);
  EXPECT_FALSE(o.quiet);
  EXPECT_FALSE(o.settings.preset || o.settings.model || o.settings.bypass);
  EXPECT_TRUE(o.settings.knobs.empty());
}

TEST(RenderCommandLine, FileRenderTakesEveryOptionInAnyPosition) {
  // A value may be the next word (-m), joined to a short option (-k6=100%) or set after an equals
  // sign on a long one (--preset=Crunch). Bare words are files: the first is the input and the
  // second the output, whatever stands between them.
  const SQVLRenderOptions o =
      Parse({"-m", "9 screamer", "in.wav", "--knob", "1=42.5", "-k6=100%", "--preset=Crunch",
             "out.wav", "--bypass", "-b", "64", "--format", "pcm24", "-q", "-k", "1=0"});
  EXPECT_EQ(o.action, Action::kRenderFile);
  EXPECT_EQ(o.input, "in.wav");
  EXPECT_EQ(o.output, "out.wav");
  // The parser resolves a model name to its number, ignoring case, while a preset stays the text
  // that was given.
  EXPECT_EQ(o.settings.model, 5);
  EXPECT_EQ(o.settings.preset, "Crunch");
  // Knob 1 is given as 42.5 and later as 0, so the map keeps 0. The percent sign after knob 6's
  // value is dropped.
  EXPECT_EQ(o.settings.knobs, (std::map<int, double>{{1, 0.0}, {6, 100.0}}));  // last one wins
  EXPECT_TRUE(o.settings.bypass);
  EXPECT_EQ(o.blockSize, 64);
  EXPECT_EQ(o.format, EQVLSampleFormat::kPCM24);
  EXPECT_TRUE(o.quiet);
}

TEST(RenderCommandLine, DemoOptions) {
  // A block of 1 is the smallest size accepted, as 0 is refused below.
  const SQVLRenderOptions o = Parse({"--demo", "out/demo", "--rate", "44100", "--format", "pcm16",
                                     "--block=1"});
  EXPECT_EQ(o.action, Action::kRenderDemo);
  EXPECT_EQ(o.demoDirectory, "out/demo");
  EXPECT_EQ(o.demoRate, 44100.0);
  EXPECT_EQ(o.format, EQVLSampleFormat::kPCM16);
  EXPECT_EQ(o.blockSize, 1);
}

TEST(RenderCommandLine, HelpAndVersionWinOverEverythingElse) {
  // Without -h, a lone "in.wav" would be refused for its missing OUTPUT, so help has to win over
  // that check too.
  EXPECT_EQ(Parse({"in.wav", "-h"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"--help", "--demo", "x"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"--version"}).action, Action::kVersion);
  const std::string usage = CQVLRenderCommandLine::Usage();
  for (const char* option : {"--model", "--preset", "--knob", "--bypass", "--block", "--format",
                             "--rate", "--quiet", "--demo", "808 Screamer"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(RenderCommandLine, ModelsByNumberOrDisplayName) {
  // The position in this array is the model number expected for the name.
  const char* names[] = {"Treble Booster", "XXL Distortion+", "BAT Distortion", "Over Drive",
                         "Super Drive",    "9 Screamer",      "808 Screamer",   "Metal Tone"};
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(CQVLRenderCommandLine::ResolveModel(std::to_string(m)), m);
    EXPECT_EQ(CQVLRenderCommandLine::ResolveModel(names[m]), m) << names[m];
  }
  EXPECT_EQ(CQVLRenderCommandLine::ResolveModel("metal TONE"), 7);
  // A failed lookup gives -1, not an exception. A name must match in full, so "Screamer", which
  // two names share, finds neither, and a trailing space is not trimmed. Number 8 is one past the
  // last model, and "5.0" and " 5" do not count as 5.
  for (const char* bad : {"8", "-1", "", "Screamer", "5.0", " 5", "9 Screamer "})
    EXPECT_EQ(CQVLRenderCommandLine::ResolveModel(bad), -1) << "'" << bad << "'";
}

// One command line the parser must refuse. The program name is left out of the words, as Parse
// adds it.
struct SRefusal {
  std::vector<std::string> args;
  const char* message;  // a part of the one-line message
};

class RenderCommandLineRefuses : public ::testing::TestWithParam<SRefusal> {};

TEST_P(RenderCommandLineRefuses, WithOneClearLine) {
  const SRefusal& c = GetParam();
  try {
    Parse(c.args);
    // Reached when nothing was thrown. An exception of another type is not caught here, and the
    // test framework reports it as a failure.
    FAIL() << "accepted";
  } catch (const CQVLUsageError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

// Block sizes 0 and 32769 lie just outside 1 to 32768, and knobs 0 and 7 just outside 1 to 6.
// "2=-1" is read as a value for knob 2 although it holds a minus sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderCommandLineRefuses,
    ::testing::Values(
        SRefusal{{"-m", "8", "a", "b"}, "unknown model '8'"},
        SRefusal{{"--model", "Fuzz", "a", "b"}, "unknown model 'Fuzz': use one of 0 \"Treble Booster\""},
        SRefusal{{"-k", "0=50", "a", "b"}, "knob 0 does not exist: knobs are 1-6"},
        SRefusal{{"-k", "7=50", "a", "b"}, "knobs are 1-6"},
        SRefusal{{"-k", "1=100.5", "a", "b"}, "knob 1 value 100.5 is outside 0-100"},
        SRefusal{{"-k", "2=-1", "a", "b"}, "knob 2 value -1 is outside 0-100"},
        SRefusal{{"-k", "1", "a", "b"}, "is not K=V"},
        SRefusal{{"-k", "1=", "a", "b"}, "is not K=V"},
        SRefusal{{"-k", "=5", "a", "b"}, "is not K=V"},
        SRefusal{{"-k", "1=nan", "a", "b"}, "is not K=V"},
        SRefusal{{"-k", "1=5x", "a", "b"}, "is not K=V"},
        SRefusal{{"-b", "0", "a", "b"}, "block size '0'"},
        SRefusal{{"-b", "32769", "a", "b"}, "from 1 to 32768"},
        SRefusal{{"-b", "12k", "a", "b"}, "block size '12k'"},
        SRefusal{{"--format", "wav", "a", "b"}, "unknown format 'wav'"},
        SRefusal{{"--rate", "7999"}, "demo rate '7999'"},
        SRefusal{{"--rate", "44100.5"}, "demo rate '44100.5'"},
        SRefusal{{"--rate", "44100", "a", "b"}, "--rate sets the demo's rate"},
        SRefusal{{"a"}, "missing OUTPUT"},
        SRefusal{{"a", "b", "c"}, "too many arguments"},
        SRefusal{{"--demo", "d", "a", "b"}, "--demo cannot be combined"},
        SRefusal{{"--demo", ""}, "--demo needs a folder"},
        SRefusal{{"-m", "1"}, "need INPUT and OUTPUT"},
        SRefusal{{"--bypass"}, "need INPUT and OUTPUT"},
        SRefusal{{"--frobnicate", "a", "b"}, "unknown option '--frobnicate'"},
        SRefusal{{"-z", "a", "b"}, "unknown option '-z'"},
        SRefusal{{"a", "b", "-m"}, "option '-m' needs a value"},
        SRefusal{{"a", "b", "--format"}, "option '--format' needs a value"},
        SRefusal{{"--bypass=yes", "a", "b"}, "option '--bypass' takes no value"}));

}  // namespace
