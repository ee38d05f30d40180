/*
 * Turns the program's arguments into render options, or throws CQVLUsageError. One rule table
 * drives the work: Parse builds getopt_long's tables from it, looks each answer up in it and runs
 * the matching function, which checks the value and stores it in an SParseState. Once the options
 * are used up, Conclude checks their combinations and picks help, version, demo or file rendering.
 * Values are therefore judged in command-line order, before any combination is. Parsing works
 * through getopt's global variables, so two threads must not parse at once.
 */
#include "tools/render/CQVLRenderCommandLine.h"

#include <getopt.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "params/CQVLFretForgeParamInfo.h"
#include "tools/render/CQVLRenderError.h"

namespace {

std::string Lower(const std::string& text) {
  std::string lower = text;
  // The cast to unsigned char matters because tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The display names of the pedal models, in model-number order, from the product table.
std::vector<std::string> ModelLabels() {
  CQVLFretForgeParamInfo info(0);
  const CQVLAudioParameter* model = info.GetAudioParameter(info.GetFirstParameterIndex() + 1);
  // A missing parameter gives an empty list, and then ResolveModel answers -1 to everything.
  return model ? model->physUnits : std::vector<std::string>();
}

// Whole decimal number, nothing before or after it.
bool ParseLong(const std::string& text, long& value) {
  // strtol would skip leading spaces and would read an empty text as 0, so both are refused first.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise look like a new one.
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // A number followed by other text, such as "12x", leaves end at the "x" and is refused; value
  // keeps its old content on failure.
  if (errno != 0 || *end != '\0') return false;
  value = parsed;
  return true;
}

// Finite decimal number, nothing before or after it.
bool ParseNumber(const std::string& text, double& value) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  // strtod also accepts "inf" and "nan", which isfinite turns away.
  if (errno != 0 || *end != '\0' || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// Splits at the first "=" and checks both halves before storing anything. "3=75%" becomes knob 3
// and "75%", loses the percent sign and stores 75 under key 3. "3=" and "=75" both fail as
// malformed, since neither parser accepts an empty text.
void ParseKnob(const std::string& text, SQVLEngineSettings& settings) {
  const std::string::size_type equals = text.find('=');
  long knob = 0;
  double value = 0.0;
  if (equals == std::string::npos || !ParseLong(text.substr(0, equals), knob))
    throw CQVLUsageError("knob setting '" + text + "' is not K=V (knob 1-6, value 0-100 percent)");
  std::string valueText = text.substr(equals + 1);
  // One trailing percent sign is optional; a second one stays in the text and makes the number
  // parse fail.
  if (!valueText.empty() && valueText.back() == '%') valueText.pop_back();
  if (!ParseNumber(valueText, value))
    throw CQVLUsageError("knob setting '" + text + "' is not K=V (knob 1-6, value 0-100 percent)");
  if (knob < 1 || knob > 6)
    throw CQVLUsageError("knob " + text.substr(0, equals) + " does not exist: knobs are 1-6");
  if (value < 0.0 || value > 100.0)
    throw CQVLUsageError("knob " + std::to_string(knob) + " value " + valueText +
                         " is outside 0-100 percent");
  // The range check came before this narrowing to int. When a knob is given twice, the later value
  // replaces the earlier one.
  settings.knobs[static_cast<int>(knob)] = value;
}

}  // namespace

// Accepts a model number or a display name in any letter case, and returns -1 when neither fits.
int CQVLRenderCommandLine::ResolveModel(const std::string& text) {
  const std::vector<std::string> labels = ModelLabels();
  long number = 0;
  // A whole number is judged as a number only, with no second try as a name. "9 Screamer" starts
  // with a digit but has text after it, so ParseLong refuses it and the name search below gets its
  // turn.
  if (ParseLong(text, number))
    return number >= 0 && number < static_cast<long>(labels.size()) ? static_cast<int>(number) : -1;
  const std::string wanted = Lower(text);
  for (size_t m = 0; m < labels.size(); ++m)
    if (Lower(labels[m]) == wanted) return static_cast<int>(m);
  return -1;
}

// Builds one line of the form 0 "first", 1 "second", used by both the help text and the
// unknown-model message, so the two follow the product table.
std::string CQVLRenderCommandLine::ModelNames() {
  std::string names;
  const std::vector<std::string> labels = ModelLabels();
  for (size_t m = 0; m < labels.size(); ++m)
    names += (m ? ", " : "") + std::to_string(m) + " \"" + labels[m] + "\"";
  return names;
}

std::string CQVLRenderCommandLine::Usage() {
  return "Usage: velvet-grind-render [OPTIONS] INPUT OUTPUT\n"
         "       velvet-grind-render [OPTIONS] [--demo DIR]\n"
         "Runs an audio file through the Velvet Grind drive pedals and writes a WAV file of the\n"
         "same rate and channels. Without INPUT and OUTPUT it renders a built-in guitar phrase,\n"
         "dry and through every factory preset, into DIR (default velvet-grind-demo/).\n"
         "\n"
         "  -m, --model M      pedal model: 0-7 or its name (\"9 Screamer\")\n"
         "  -p, --preset P     factory or user preset: program number or name (applied first)\n"
         "  -k, --knob K=V     knob K (1-6) to V percent (0-100); repeatable\n"
         "      --bypass       effect off\n"
         "  -b, --block N      host block size in frames (default 512)\n"
         "      --format F     float (default), pcm24 or pcm16\n"
         "      --rate HZ      sample rate of the demo signal (default 48000)\n"
         "      --pro-tools T  render through the Pro Tools plug-in: stereo, mono or audiosuite\n"
         "      --pro-tools-bundle PATH\n"
         "                     the Pro Tools bundle (default: VelvetGrindPT.so beside the program)\n"
         "  -q, --quiet        no progress display\n"
         "  -h, --help         this text\n"
         "      --version      program version\n"
         "\n"
         "Models: " + ModelNames() + "\n";
}

namespace {

// What the options have said so far.
struct SParseState {
  // The flags record that an option was typed, which the stored value cannot always show: "--rate
  // 48000" asks for the rate that Usage names as the default.
  SQVLRenderOptions options;
  bool help = false, version = false, demoGiven = false, rateGiven = false;
};

// One option: its long name, its letter (0 for a long option only), whether it takes a value,
// and what it does with the value (it throws CQVLUsageError for a value it cannot accept).
struct SOptionRule {
  const char* name;
  char letter;
  bool takesValue;
  // A plain function pointer is enough because the lambdas in the table capture nothing;
  // everything they change is reached through state.
  void (*apply)(const std::string& value, SParseState& state);
};

// The order of the entries matters only through their index, which gives a long-only option its
// code: bypass, at index 3, is answered as 1003. A new option needs just an entry here and a line
// in Usage. The preset text is stored unchecked, because its names are looked up later by the
// engine side.
const SOptionRule kOptionRules[] = {
    {"model", 'm', true,
     [](const std::string& arg, SParseState& s) {
       const int model = CQVLRenderCommandLine::ResolveModel(arg);
       if (model < 0)
         throw CQVLUsageError("unknown model '" + arg + "': use one of " +
                              CQVLRenderCommandLine::ModelNames());
       s.options.settings.model = model;
     }},
    {"preset", 'p', true,
     [](const std::string& arg, SParseState& s) { s.options.settings.preset = arg; }},
    {"knob", 'k', true,
     [](const std::string& arg, SParseState& s) { ParseKnob(arg, s.options.settings); }},
    {"bypass", 0, false,
     [](const std::string&, SParseState& s) { s.options.settings.bypass = true; }},
    {"block", 'b', true,
     [](const std::string& arg, SParseState& s) {
       constexpr long kMax = CQVLRenderCommandLine::kMaxBlockSize;
       long frames = 0;
       // ParseLong comes first so that the range tests see a parsed number; 0 and negative sizes
       // are refused.
       if (!ParseLong(arg, frames) || frames < 1 || frames > kMax)
         throw CQVLUsageError("block size '" + arg + "' is not a whole number of frames from 1 to " +
                              std::to_string(kMax));
       s.options.blockSize = frames;
     }},
    {"format", 0, true,
     [](const std::string& arg, SParseState& s) {
       if (arg == "float") s.options.format = EQVLSampleFormat::kFloat;
       else if (arg == "pcm24") s.options.format = EQVLSampleFormat::kPCM24;
       else if (arg == "pcm16") s.options.format = EQVLSampleFormat::kPCM16;
       else throw CQVLUsageError("unknown format '" + arg + "': use float, pcm24 or pcm16");
     }},
    {"rate", 0, true,
     [](const std::string& arg, SParseState& s) {
       constexpr double kMin = CQVLRenderCommandLine::kMinDemoRate;
       constexpr double kMax = CQVLRenderCommandLine::kMaxDemoRate;
       long rate = 0;
       // Only whole rates pass, so "44100.5" is an error even though the option is stored as a
       // double.
       if (!ParseLong(arg, rate) || rate < kMin || rate > kMax)
         throw CQVLUsageError("demo rate '" + arg + "' is not a whole number of Hz from " +
                              std::to_string(static_cast<long>(kMin)) + " to " +
                              std::to_string(static_cast<long>(kMax)));
       s.options.demoRate = static_cast<double>(rate);
       s.rateGiven = true;
     }},
    {"quiet", 'q', false, [](const std::string&, SParseState& s) { s.options.quiet = true; }},
    {"help", 'h', false, [](const std::string&, SParseState& s) { s.help = true; }},
    {"version", 0, false, [](const std::string&, SParseState& s) { s.version = true; }},
    {"demo", 0, true,
     [](const std::string& arg, SParseState& s) {
       if (arg.empty()) throw CQVLUsageError("--demo needs a folder name");
       s.options.demoDirectory = arg;
       s.demoGiven = true;
     }},
    {"pro-tools", 0, true,
     [](const std::string& arg, SParseState& s) {
       if (arg != "stereo" && arg != "mono" && arg != "audiosuite")
         throw CQVLUsageError("unknown Pro Tools type '" + arg +
                              "': use stereo, mono or audiosuite");
       s.options.proToolsType = arg;
     }},
    {"pro-tools-bundle", 0, true,
     [](const std::string& arg, SParseState& s) {
       // Conclude takes an empty path to mean that the option was not given, so an empty value has
       // to be stopped here.
       if (arg.empty()) throw CQVLUsageError("--pro-tools-bundle needs a path");
       s.options.proToolsBundle = arg;
     }},
};
constexpr int kOptionCount = static_cast<int>(sizeof kOptionRules / sizeof kOptionRules[0]);

// getopt_long's answer for a long option without a letter: past every character.
constexpr int kFirstLongOnly = 1000;

// The rule of getopt_long's answer, or null for an answer that is no option.
const SOptionRule* RuleOf(int c) {
  for (int i = 0; i < kOptionCount; ++i) {
    const SOptionRule& rule = kOptionRules[i];
    // Lettered rules match by letter and the others by 1000 plus index. The ':' and '?' that
    // getopt_long returns for errors match neither, so they end in null and Parse reports them.
    if (rule.letter ? c == rule.letter : c == kFirstLongOnly + i) return &rule;
  }
  return nullptr;
}

// The action the options and the positional arguments (INPUT and OUTPUT) ask for.
SQVLRenderOptions Conclude(SParseState& state, int positional, char** arguments) {
  SQVLRenderOptions& options = state.options;
  // Help wins over the combination checks below, though not over a bad value, which has already
  // thrown while the options were read.
  if (state.help) { options.action = SQVLRenderOptions::EAction::kHelp; return options; }
  // This check stands before the version action, so a bundle path without a plug-in type is an
  // error even together with --version.
  if (!options.proToolsBundle.empty() && options.proToolsType.empty())
    throw CQVLUsageError("--pro-tools-bundle needs --pro-tools");
  if (state.version) { options.action = SQVLRenderOptions::EAction::kVersion; return options; }

  // No positional arguments means the demo, with or without --demo. Settings that would alter the
  // sound are refused rather than silently ignored, while --block, --format, --rate and --quiet
  // remain allowed.
  if (positional == 0) {
    if (!options.proToolsType.empty())
      throw CQVLUsageError("--pro-tools needs INPUT and OUTPUT");
    const SQVLEngineSettings& s = options.settings;
    if (s.preset || s.model || !s.knobs.empty() || s.bypass)
      throw CQVLUsageError("--model, --preset, --knob and --bypass need INPUT and OUTPUT; the demo "
                           "renders every factory preset");
    options.action = SQVLRenderOptions::EAction::kRenderDemo;
    return options;
  }
  if (positional != 2)
    throw CQVLUsageError(positional == 1 ? "missing OUTPUT: give INPUT and OUTPUT (see --help)"
                                         : "too many arguments: give INPUT and OUTPUT (see --help)");
  if (state.demoGiven) throw CQVLUsageError("--demo cannot be combined with INPUT and OUTPUT");
  if (state.rateGiven) throw CQVLUsageError("--rate sets the demo's rate; files keep their own rate");
  options.action = SQVLRenderOptions::EAction::kRenderFile;
  options.input = arguments[0];
  options.output = arguments[1];
  // A quoted empty argument still counts as positional, so the count of two does not rule it out.
  if (options.input.empty() || options.output.empty())
    throw CQVLUsageError("INPUT and OUTPUT must not be empty");
  return options;
}

}  // namespace

SQVLRenderOptions CQVLRenderCommandLine::Parse(int argc, char** argv) {
  // getopt_long's tables, made from the rules: ':' first, so a missing value is told apart.
  std::vector<option> longOptions;
  // The leading ':' makes getopt_long return ':' for a missing value and '?' for other errors.
  // With the present rules the string becomes ":m:p:k:b:qh", where a colon after a letter marks an
  // option with a value.
  std::string letters = ":";
  for (int i = 0; i < kOptionCount; ++i) {
    const SOptionRule& rule = kOptionRules[i];
    longOptions.push_back({rule.name, rule.takesValue ? required_argument : no_argument, nullptr,
                           rule.letter ? rule.letter : kFirstLongOnly + i});
    if (rule.letter) letters += std::string(1, rule.letter) + (rule.takesValue ? ":" : "");
  }
  // getopt_long finds the end of the table by this all-zero entry.
  longOptions.push_back({nullptr, 0, nullptr, 0});

  SParseState state;
  opterr = 0;  // messages are ours, one line each
  // Zero, rather than the usual 1, is what makes GNU getopt reset its internal scanning state.
  optind = 0;  // full re-initialisation, so the parser can run more than once
  for (;;) {
    // Cleared on each pass so that a letter left from an earlier error cannot end up in this
    // pass's message.
    optopt = 0;
    const int c = getopt_long(argc, argv, letters.c_str(), longOptions.data(), nullptr);
    if (c == -1) break;
    // optarg is null for an option without a value, and a std::string must not be built from null.
    const std::string arg = optarg ? optarg : "";
    // The option as typed, for messages: a long one is the whole word, a short one its letter.
    const std::string last = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    // "--block=0x" is cut at the "=" to name just "--block". A long option can also leave a code
    // above 127 in optopt, which is no printable letter, so the word itself is used then.
    const std::string given = last.rfind("--", 0) == 0 || optopt <= 0 || optopt > 127
                                  ? last.substr(0, last.find('='))
                                  : std::string("-") + static_cast<char>(optopt);
    if (const SOptionRule* rule = RuleOf(c)) {
      rule->apply(arg, state);
      continue;
    }
    if (c == ':') throw CQVLUsageError("option '" + given + "' needs a value (see --help)");
    // getopt_long answers '?' both for an unknown option and for a value on an option that takes
    // none. A known name typed with "=" tells them apart: "--quiet=1" gets this message,
    // "--nosuch=1" the one below.
    for (const SOptionRule& rule : kOptionRules)
      if (given == std::string("--") + rule.name && last.find('=') != std::string::npos)
        throw CQVLUsageError("option '" + given + "' takes no value");
    throw CQVLUsageError("unknown option '" + given + "' (see --help)");
  }
  // By default GNU getopt_long moves positional arguments behind the options, so "in.wav out.wav
  // -q" leaves optind at the first file name and a count of 2.
  return Conclude(state, argc - optind, argv + optind);
}
