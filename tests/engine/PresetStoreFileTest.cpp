// The user-preset file: exact round trips, overwrite/delete/duplicates, damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/CQVLPresetFile.h"
#include "tests/engine/PresetStoreTestSupport.h"

namespace {

using presettest::ReadFile;
using presettest::TempFolder;
using presettest::WriteFile;

// Checks the user-preset file directly, without an engine: presets are saved, overwritten and
// deleted through CQVLPresetFile and read back, or the file's bytes are written by hand first. A
// read yields the usable presets along with a flag that says whether the whole file was
// understood. Damaged content is reported on stderr and, if the file does not parse, moved aside
// at the next write, so the tests capture stderr around such calls. The last tests put
// directories, links and a FIFO where the store expects its own files. Each test works in its own
// temporary folder.
constexpr uint32_t kAlgId = 0x76677273;  // 'vgrs'
const std::string kAlgName = "Velvet Grind";

// Defaults to the common algorithm; tests that check how algorithms are kept apart pass their own
// id or name.
QVLStoredPreset Preset(const std::string& name, std::vector<float> values,
                       uint32_t id = kAlgId, const std::string& algorithm = kAlgName) {
  QVLStoredPreset preset;
  preset.algorithmId = id;
  preset.algorithmName = algorithm;
  preset.name = name;
  preset.values = std::move(values);
  return preset;
}

// Returns what could be read even when the read was incomplete. A caller that cares passes a flag,
// which is false when something in the file was damaged or could not be read.
std::vector<QVLStoredPreset> Read(const CQVLPresetFile& file, bool* complete = nullptr,
                                  uint32_t id = kAlgId, const std::string& algorithm = kAlgName) {
  std::vector<QVLStoredPreset> presets;
  bool ok = file.ReadPresets(id, algorithm, presets);
  if (complete) *complete = ok;
  return presets;
}

std::vector<std::string> Names(const std::vector<QVLStoredPreset>& presets) {
  std::vector<std::string> names;
  for (const auto& p : presets) names.push_back(p.name);
  return names;
}

// Copies the bytes because reading a float through an integer pointer is undefined behaviour in
// C++.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Bit-exact, except that any NaN matches any NaN (the payload is not promised).
bool SameFloat(float a, float b) {
  // Comparing bits tells -0.0 from 0.0, which == treats as equal; NaN needs its own test because
  // it equals nothing, itself included.
  return (std::isnan(a) && std::isnan(b)) || Bits(a) == Bits(b);
}

TEST(PresetFile, MissingFolderReadsAsEmptyAndFirstSaveCreatesIt) {
  TempFolder tmp;
  // Three folder levels are missing. A file that does not exist counts as a complete, empty read,
  // not as damage, and the first save creates the folders.
  CQVLPresetFile file(tmp.Sub("a/b/c"));
  bool complete = false;
  EXPECT_TRUE(Read(file, &complete).empty());
  EXPECT_TRUE(complete);
  ASSERT_TRUE(file.SavePreset(Preset("One", {1.0f}), false));
  EXPECT_EQ(Names(Read(file)), std::vector<std::string>{"One"});
}

TEST(PresetFile, HostileNamesRoundTripExactlyAndNeverBecomePaths) {
  // Names holding a NUL are built with an explicit length, since a plain literal would end at the
  // NUL; "nul", the NUL and "inside" make 10 bytes.
  const std::vector<std::string> names = {
      "",
      std::string("nul\0inside", 10),
      std::string(1, '\0'),
      "\x01\x02\t\n\r\x1f\x7f",
      "\xff\xfe\xc3\x28\xed\xa0\x80",  // invalid UTF-8, a lone surrogate
      "\"quoted\" 'single' &amp; &lt;",
      "<CQVLPRESET>",
      "</CQVLPRESET><CQVLPRESET>x",
      "]]><!-- --><?pi?>",
      "../../../etc/passwd",
      "a/b\\c:d*e?",
      "  leading and trailing  ",
      std::string(10000, 'x'),
      presettest::AllBytes(),
  };
  TempFolder tmp;
  CQVLPresetFile file(tmp.path);
  // The value is the index of the name, so a preset that comes back under the wrong name is
  // noticed.
  for (size_t i = 0; i < names.size(); ++i)
    ASSERT_TRUE(file.SavePreset(Preset(names[i], {float(i)}), false)) << i;
  bool complete = false;
  std::vector<QVLStoredPreset> read = Read(file, &complete);
  EXPECT_TRUE(complete);
  ASSERT_EQ(read.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(read[i].name, names[i]) << i;
    EXPECT_EQ(read[i].values, std::vector<float>{float(i)}) << i;
  }
  // Overwrite and delete find hostile names too.
  ASSERT_TRUE(file.SavePreset(Preset("<CQVLPRESET>", {-1.0f}), true));
  // Deleting the empty name removes entry 0 and no other, so the rest move down by one: the
  // overwritten entry goes from index 6 to 5.
  ASSERT_TRUE(file.DeletePreset(kAlgId, kAlgName, ""));
  read = Read(file);
  ASSERT_EQ(read.size(), names.size() - 1);
  EXPECT_EQ(read[0].name, names[1]);
  EXPECT_EQ(read[5].values, std::vector<float>{-1.0f});
  // Only the presets file and its lock file may be there; a name used as a path would have left
  // another entry.
  EXPECT_EQ(tmp.Entries(), (std::set<std::string>{"UserPresets.xml", "UserPresets.lock"}));
}

TEST(PresetFile, HostileAlgorithmNamesKeepAlgorithmsApart) {
  TempFolder tmp;
  CQVLPresetFile file(tmp.path);
  const std::string odd = presettest::AllBytes();
  // Three presets share the name "p" and differ in algorithm id or algorithm name. Both parts form
  // the key, so each lookup must find its own value, and a pair with a known name but an unused id
  // finds nothing.
  ASSERT_TRUE(file.SavePreset(Preset("p", {1.0f}, kAlgId, odd), false));
  ASSERT_TRUE(file.SavePreset(Preset("p", {2.0f}, kAlgId, ""), false));
  ASSERT_TRUE(file.SavePreset(Preset("p", {3.0f}, 0, odd), false));
  std::vector<QVLStoredPreset> read = Read(file, nullptr, kAlgId, odd);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].algorithmName, odd);
  EXPECT_EQ(read[0].values, std::vector<float>{1.0f});
  EXPECT_EQ(Read(file, nullptr, kAlgId, "")[0].values, std::vector<float>{2.0f});
  EXPECT_EQ(Read(file, nullptr, 0, odd)[0].values, std::vector<float>{3.0f});
  EXPECT_TRUE(Read(file, nullptr, 1, odd).empty());
}

TEST(PresetFile, FloatsRoundTripBitExactly) {
  const float inf = std::numeric_limits<float>::infinity();
  // The edge values of float: signed zeros, the smallest subnormals, the limits, infinities and
  // NaN. 1/3 and 0.1 have no exact binary form and fail if too few digits are written.
  std::vector<float> values = {0.0f,
                               -0.0f,
                               1.0f / 3.0f,
                               0.1f,
                               -150.0f,
                               16777217.0f,
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::lowest(),
                               std::nextafter(1.0f, 2.0f),
                               inf,
                               -inf,
                               std::numeric_limits<float>::quiet_NaN()};
  // A fixed seed gives the same bit patterns on each run. Random bits cover the whole range of
  // exponents; about one pattern in 256 has the exponent of infinity or NaN.
  std::mt19937 random(12345);
  for (int i = 0; i < 2000; ++i) {
    uint32_t bits = static_cast<uint32_t>(random());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    values.push_back(f);
  }
  TempFolder tmp;
  CQVLPresetFile file(tmp.path);
  ASSERT_TRUE(file.SavePreset(Preset("all", values), false));
  // A preset without values is valid and must come back as an empty list, not be dropped as
  // damaged.
  ASSERT_TRUE(file.SavePreset(Preset("none", {}), false));
  std::vector<QVLStoredPreset> read = Read(file);
  ASSERT_EQ(read.size(), 2u);
  ASSERT_EQ(read[0].values.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i)
    EXPECT_TRUE(SameFloat(read[0].values[i], values[i]))
        << i << ": " << std::hexfloat << values[i] << " read as " << read[0].values[i];
  EXPECT_TRUE(read[1].values.empty());
}

TEST(PresetFile, OverwriteDeleteAndDuplicatesActOnTheFirstOfThatName) {
  TempFolder tmp;
  CQVLPresetFile file(tmp.path);
  // One operation and the full list of stored presets expected after it. Steps build on each
  // other, so a new step must start from the list of the one before. The value is unused when
  // deleting.
  struct Step {
    enum { kSaveAs, kSave, kDelete } kind;
    std::string name;
    float value;
    std::vector<std::pair<std::string, float>> expected;  // stored presets afterwards
  };
  const std::vector<Step> steps = {
      {Step::kSaveAs, "A", 1, {{"A", 1}}},
      {Step::kSaveAs, "A", 2, {{"A", 1}, {"A", 2}}},             // duplicates are kept
      {Step::kSaveAs, "B", 3, {{"A", 1}, {"A", 2}, {"B", 3}}},
      {Step::kSave, "A", 4, {{"A", 4}, {"A", 2}, {"B", 3}}},     // in place of the first A
      {Step::kSave, "C", 5, {{"A", 4}, {"A", 2}, {"B", 3}, {"C", 5}}},  // none: appended
      {Step::kDelete, "A", 0, {{"A", 2}, {"B", 3}, {"C", 5}}},   // only the first A
      {Step::kDelete, "Z", 0, {{"A", 2}, {"B", 3}, {"C", 5}}},   // unknown name: no error
      {Step::kDelete, "A", 0, {{"B", 3}, {"C", 5}}},
      {Step::kDelete, "A", 0, {{"B", 3}, {"C", 5}}},
      {Step::kSave, "B", 6, {{"B", 6}, {"C", 5}}},
  };
  // Presets of other algorithms with the same names are never touched.
  ASSERT_TRUE(file.SavePreset(Preset("A", {9}, kAlgId + 1), false));
  ASSERT_TRUE(file.SavePreset(Preset("A", {9}, kAlgId, "Other"), false));
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    // Save and save-as are the same call and differ only in the overwrite flag. Both kinds of
    // operation must report success, even for a name that is not stored.
    bool ok = s.kind == Step::kDelete ? file.DeletePreset(kAlgId, kAlgName, s.name)
                                      : file.SavePreset(Preset(s.name, {s.value}),
                                                        s.kind == Step::kSave);
    ASSERT_TRUE(ok) << "step " << i;
    std::vector<std::pair<std::string, float>> stored;
    for (const auto& p : Read(file)) stored.emplace_back(p.name, p.values.at(0));
    EXPECT_EQ(stored, s.expected) << "step " << i;
  }
  EXPECT_EQ(Read(file, nullptr, kAlgId + 1).size(), 1u);
  EXPECT_EQ(Read(file, nullptr, kAlgId, "Other").size(), 1u);
}

TEST(PresetFile, DeleteRemovesOnlyWhileMoreThanTheKeptNumberAreStored) {
  TempFolder tmp;
  CQVLPresetFile file(tmp.path);
  for (float v : {1.0f, 2.0f, 3.0f}) ASSERT_TRUE(file.SavePreset(Preset("A", {v}), false));
  // A call removes the first preset only if more than the kept number are stored, and at most one
  // at a time. With three stored, 3 and 5 remove nothing and 2 removes the first; a second 2 finds
  // two left and does nothing. Doing nothing still counts as success.
  const std::vector<std::pair<size_t, std::vector<float>>> steps = {
      {3, {1, 2, 3}}, {5, {1, 2, 3}}, {2, {2, 3}}, {2, {2, 3}}, {0, {3}}, {0, {}}};
  for (const auto& [keep, expected] : steps) {
    ASSERT_TRUE(file.DeletePreset(kAlgId, kAlgName, "A", keep));
    std::vector<float> left;
    for (const auto& p : Read(file)) left.push_back(p.values.at(0));
    EXPECT_EQ(left, expected) << "keep " << keep;
  }
}

TEST(PresetFile, DeletingAnUnknownNameLeavesTheFileAlone) {
  TempFolder tmp;
  CQVLPresetFile file(tmp.path);
  // With no file yet, deleting succeeds and must not create one.
  ASSERT_TRUE(file.DeletePreset(kAlgId, kAlgName, "nothing"));
  EXPECT_FALSE(std::filesystem::exists(file.GetFilePath()));
  ASSERT_TRUE(file.SavePreset(Preset("kept", {1}), false));
  std::string before = ReadFile(file.GetFilePath());
  // Equal bytes alone would not reveal a rewrite with the same content, so the write time is
  // compared too.
  auto stamp = std::filesystem::last_write_time(file.GetFilePath());
  ASSERT_TRUE(file.DeletePreset(kAlgId, kAlgName, "nothing"));
  EXPECT_EQ(ReadFile(file.GetFilePath()), before);
  EXPECT_EQ(std::filesystem::last_write_time(file.GetFilePath()), stamp);
}

// Files that cannot be parsed: reported, valid complete entries used, kept aside before a write.
class DamagedFile : public ::testing::TestWithParam<const char*> {};

// Returns the bytes of a real file with two presets, to be cut or extended by the caller. The file
// itself is removed again, as only its content is wanted.
std::string ValidFileWithTwoPresets(const std::string& folder) {
  CQVLPresetFile file(folder);
  file.SavePreset(Preset("first", {1, 2}), false);
  file.SavePreset(Preset("second", {3, 4}), false);
  std::string bytes = ReadFile(file.GetFilePath());
  std::filesystem::remove(file.GetFilePath());
  return bytes;
}

std::vector<std::string> AsideFiles(const TempFolder& tmp) {
  std::vector<std::string> names;
  // Looking backwards from position 0 can match only there, so this tests whether the name starts
  // with the prefix.
  for (const std::string& name : tmp.Entries())
    if (name.rfind("UserPresets.unreadable-", 0) == 0) names.push_back(name);
  return names;
}

TEST(PresetFile, UnparsableFilesAreReportedKeptAsideAndTheirValidPresetsKept) {
  TempFolder tmp;
  const std::string valid = ValidFileWithTwoPresets(tmp.path);
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> recovered;
  };
  // The last preset entry in the file, which is the second one.
  const size_t secondStart = valid.rfind("<preset");
  // Expected recovery follows one rule: an entry counts only if it is complete and under the right
  // root element. An empty file is damage, unlike a missing one, and a foreign root yields nothing
  // although it contains a preset element. Losing just the closing tag costs no preset, but the
  // read is still incomplete.
  const std::vector<Case> cases = {
      {"garbage", "\x89PNG\r\n\x1a\n not xml at all", {}},
      {"empty file", "", {}},
      {"another kind of XML", "<settings><preset name=\"00\"/></settings>", {}},
      {"cut inside the second entry", valid.substr(0, secondStart + 40), {"first"}},
      {"cut before the closing tag", valid.substr(0, valid.rfind("</")), {"first", "second"}},
      {"garbage after the root", valid + "<extra", {"first", "second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    CQVLPresetFile file(folder.path);
    WriteFile(file.GetFilePath(), c.bytes);

    testing::internal::CaptureStderr();
    bool complete = true;
    std::vector<QVLStoredPreset> read = Read(file, &complete);
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(complete);
    EXPECT_EQ(Names(read), c.recovered);
    // One damaged file gives one line on stderr, and that line names the file.
    EXPECT_NE(report.find(file.GetFilePath()), std::string::npos) << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
    EXPECT_EQ(ReadFile(file.GetFilePath()), c.bytes) << "reading never rewrites";

    testing::internal::CaptureStderr();
    // The first write moves the damaged file aside byte for byte, says where it went, and starts a
    // new file from the recovered presets plus the new one. From then on reads are complete.
    ASSERT_TRUE(file.SavePreset(Preset("new", {5}), false));
    report = testing::internal::GetCapturedStderr();
    std::vector<std::string> aside = AsideFiles(folder);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(folder.Sub(aside[0])), c.bytes);
    EXPECT_NE(report.find(aside[0]), std::string::npos) << report;

    std::vector<std::string> expected = c.recovered;
    expected.push_back("new");
    EXPECT_EQ(Names(Read(file, &complete)), expected);
    EXPECT_TRUE(complete);
  }
}

TEST(PresetFile, EachDamagedFileIsKeptAsideUnderItsOwnName) {
  TempFolder tmp;
  CQVLPresetFile file(tmp.path);
  testing::internal::CaptureStderr();
  // Each round damages the file that the previous save had just repaired. The second and third
  // copies must not replace earlier ones, so all three contents are looked for, not just three
  // names.
  for (int i = 0; i < 3; ++i) {
    WriteFile(file.GetFilePath(), "damaged " + std::to_string(i));
    ASSERT_TRUE(file.SavePreset(Preset("p", {1}), false));
  }
  testing::internal::GetCapturedStderr();
  std::vector<std::string> aside = AsideFiles(tmp);
  ASSERT_EQ(aside.size(), 3u);
  std::set<std::string> contents;
  for (const auto& name : aside) contents.insert(ReadFile(tmp.Sub(name)));
  EXPECT_EQ(contents, (std::set<std::string>{"damaged 0", "damaged 1", "damaged 2"}));
}

// Every prefix of a good file: whatever is read is a prefix of what was stored, never a
// half-read preset, and the recovered part grows with the prefix.
TEST(PresetFile, EveryTruncationReadsAPrefixOfThePresets) {
  TempFolder tmp;
  CQVLPresetFile file(tmp.path);
  std::vector<QVLStoredPreset> stored;
  for (int i = 0; i < 5; ++i) {
    // The three values differ from preset to preset and include numbers that need many digits, so
    // a number cut short would show up as a changed value.
    stored.push_back(Preset("preset " + std::to_string(i), {i * 0.25f, -1.0f / (i + 1), 1e-3f}));
    ASSERT_TRUE(file.SavePreset(stored.back(), false));
  }
  const std::string bytes = ReadFile(file.GetFilePath());
  size_t previous = 0;
  testing::internal::CaptureStderr();
  // The last round, with the cut at the full size, is the undamaged file. Cut 0 is the empty file.
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    WriteFile(file.GetFilePath(), bytes.substr(0, cut));
    bool complete = false;
    std::vector<QVLStoredPreset> read = Read(file, &complete);
    ASSERT_LE(read.size(), stored.size()) << cut;
    // One more byte must not lose a preset that a shorter prefix already gave.
    ASSERT_GE(read.size(), previous) << cut;
    for (size_t i = 0; i < read.size(); ++i) {
      ASSERT_EQ(read[i].name, stored[i].name) << cut;
      ASSERT_EQ(read[i].values, stored[i].values) << cut;
    }
    // A read may call itself complete only if all five presets are there; otherwise a cut file
    // would pass for a whole one.
    if (complete) {
      ASSERT_EQ(read.size(), stored.size()) << cut;
    }
    previous = read.size();
  }
  // Nearly every cut writes a report; the text is captured only to keep it out of the test output.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(previous, stored.size());
}

// A parseable file with entries that cannot be read: each is skipped with one line, the others
// are used, and a later write keeps the bad entries as they were without putting the file aside.
TEST(PresetFile, InvalidEntriesAreSkippedReportedAndPreserved) {
  const std::string id = "76677273";
  std::string algHex;  // the algorithm's short name, hex-encoded by hand
  // The loop variable is unsigned so that a byte above 0x7f would print as two digits instead of a
  // sign-extended number. The buffer holds two digits and the terminator.
  for (unsigned char c : kAlgName) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    algHex += two;
  }
  // Entries are written by hand, so the test pins down the format itself and not merely that
  // writer and reader agree. The layout, two spaces in front and three characters at the end, is
  // relied on further down.
  auto entry = [&](const std::string& attributes) { return "  <preset " + attributes + "/>\n"; };
  const std::string good = "algorithmId=\"" + id + "\" algorithmName=\"" + algHex + "\" ";
  // Each entry breaks one rule, in this order: no algorithm id, no name, an odd number of hex
  // digits, a digit that is not hex, an id of seven digits, a value that is no number, a decimal
  // comma, a value beyond the float range, a count that does not match, no count, and a negative
  // count.
  const std::vector<std::string> bad = {
      entry("algorithmName=\"" + algHex + "\" name=\"41\" values=\"1\" count=\"1\""),
      entry(good + "values=\"1\" count=\"1\""),
      entry(good + "name=\"414\" values=\"1\" count=\"1\""),
      entry(good + "name=\"4g\" values=\"1\" count=\"1\""),
      entry("algorithmId=\"7667727\" algorithmName=\"" + algHex +
            "\" name=\"41\" values=\"1\" count=\"1\""),
      entry(good + "name=\"41\" values=\"1 x\" count=\"2\""),
      entry(good + "name=\"41\" values=\"1,5\" count=\"1\""),
      entry(good + "name=\"41\" values=\"1e50\" count=\"1\""),
      entry(good + "name=\"41\" values=\"1 2\" count=\"3\""),
      entry(good + "name=\"41\" values=\"1 2\""),
      entry(good + "name=\"41\" values=\"1\" count=\"-1\""),
  };
  std::string bytes = "<?xml version=\"1.0\"?>\n<QVLUserPresets version=\"1\">\n";
  // Good entries stand before and after the bad ones, so stopping at the first bad entry would
  // lose "ok2".
  bytes += entry(good + "name=\"6f6b31\" values=\"1 2\" count=\"2\"");  // "ok1"
  for (const auto& b : bad) bytes += b;
  bytes += entry(good + "name=\"6f6b32\" values=\"3\" count=\"1\"");  // "ok2"
  bytes += "  <unknown element=\"kept\"/>\n</QVLUserPresets>\n";

  TempFolder tmp;
  CQVLPresetFile file(tmp.path);
  WriteFile(file.GetFilePath(), bytes);
  testing::internal::CaptureStderr();
  bool complete = true;
  std::vector<QVLStoredPreset> read = Read(file, &complete);
  std::string report = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(complete);
  EXPECT_EQ(Names(read), (std::vector<std::string>{"ok1", "ok2"}));
  // One line for each bad entry and none for the unknown element, which is carried along without a
  // report.
  EXPECT_EQ(static_cast<size_t>(std::count(report.begin(), report.end(), '\n')), bad.size())
      << report;

  // An overwrite and a delete both rewrite the file; the entries that could not be read must
  // survive both. As the file parses as XML, no copy is put aside.
  ASSERT_TRUE(file.SavePreset(Preset("ok1", {7, 8}), true));
  ASSERT_TRUE(file.DeletePreset(kAlgId, kAlgName, "ok2"));
  EXPECT_TRUE(AsideFiles(tmp).empty());
  const std::string after = ReadFile(file.GetFilePath());
  // Drops the two leading spaces and the closing three characters, so the entry's attributes must
  // be unchanged while the writer may end the element in its own way.
  for (const auto& b : bad) EXPECT_NE(after.find(b.substr(2, b.size() - 5)), std::string::npos) << b;
  EXPECT_NE(after.find("<unknown element=\"kept\""), std::string::npos);
  testing::internal::CaptureStderr();
  read = Read(file);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(Names(read), std::vector<std::string>{"ok1"});
  EXPECT_EQ(read[0].values, (std::vector<float>{7, 8}));
}

TEST(PresetFile, AFileThatCannotBeOpenedIsReportedAndNotReplaced) {
  TempFolder tmp;
  CQVLPresetFile file(tmp.path);
  std::filesystem::create_directory(file.GetFilePath());  // where the file should be
  // A file inside the directory shows afterwards that the directory was neither removed nor
  // replaced.
  std::filesystem::path marker = std::filesystem::path(file.GetFilePath()) / "inside";
  presettest::WriteFile(marker.string(), "x");
  testing::internal::CaptureStderr();
  bool complete = true;
  EXPECT_TRUE(Read(file, &complete).empty());
  EXPECT_FALSE(complete);
  // Both changes fail here: without knowing what is stored, a write could lose it. This differs
  // from unparsable content, which can be read and is put aside.
  EXPECT_FALSE(file.SavePreset(Preset("p", {1}), false));
  EXPECT_FALSE(file.DeletePreset(kAlgId, kAlgName, "p"));
  std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("cannot read"), std::string::npos) << report;
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_TRUE(AsideFiles(tmp).empty());
}

// Links planted in the folder by someone else. Nothing outside the folder is ever created or
// written; a link at the presets file's own name is replaced by a regular file.
struct PlantedLink {
  const char* name;     // the link's name in the folder
  bool targetExists;    // the link points at an existing file outside, else at nothing
  // False for the lock file's name: a link there makes the save fail rather than be followed.
  bool saveSucceeds;
};

class PresetFileLink : public ::testing::TestWithParam<PlantedLink> {};

TEST_P(PresetFileLink, NothingOutsideTheFolderIsCreatedOrWritten) {
  const PlantedLink& c = GetParam();
  TempFolder store, outside;
  const std::string target = outside.Sub("target");
  const std::string original = "not a preset file\n";
  if (c.targetExists) WriteFile(target, original);
  const std::string link = store.Sub(c.name);
  // The link is planted before the store first touches the folder. If nothing was written to the
  // target, the link dangles.
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

  CQVLPresetFile file(store.path);
  testing::internal::CaptureStderr();
  const bool saved = file.SavePreset(Preset("p", {1, 2}), false);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_EQ(saved, c.saveSucceeds) << report;

  if (c.targetExists) {
    EXPECT_EQ(ReadFile(target), original);
  } else {
    // The status is taken without following links, so even a link left at the target would count
    // as something created.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
  }
  EXPECT_EQ(outside.Entries().size(), c.targetExists ? 1u : 0u);
  // Looks at the entry itself, not at what it points to; following it would let a surviving link
  // to a regular file pass as a regular file.
  const auto status = std::filesystem::symlink_status(file.GetFilePath());
  if (c.saveSucceeds) {
    EXPECT_TRUE(std::filesystem::is_regular_file(status));
    EXPECT_EQ(Names(Read(file)), std::vector<std::string>{"p"});
    // A link under a name the store does not use for its data is left in place, neither followed
    // nor removed.
    if (std::string(c.name) != CQVLPresetFile::kFileName) {
      EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link)));
    }
  } else {
    // Without the lock nothing is written: the report says so and no presets file appears.
    EXPECT_NE(report.find("cannot lock"), std::string::npos) << report;
    EXPECT_FALSE(std::filesystem::exists(status));
  }
  // Temporary files carry "tmp-" in their names and must be gone whether the save succeeded or
  // not. The planted "UserPresets.xml.tmp" does not match this pattern.
  for (const std::string& entry : store.Entries())
    EXPECT_EQ(entry.find("tmp-"), std::string::npos) << "temporary left: " << entry;
}

// Three names, each with an existing and a missing target, give six cases.
INSTANTIATE_TEST_SUITE_P(
    Planted, PresetFileLink,
    ::testing::Values(PlantedLink{"UserPresets.xml.tmp", true, true},
                      PlantedLink{"UserPresets.xml.tmp", false, true},
                      PlantedLink{"UserPresets.lock", true, false},
                      PlantedLink{"UserPresets.lock", false, false},
                      PlantedLink{"UserPresets.xml", true, true},
                      PlantedLink{"UserPresets.xml", false, true}),
    [](const ::testing::TestParamInfo<PlantedLink>& info) {
      // GoogleTest allows only letters, digits and underscores in these names and needs them to be
      // unique, so dots are replaced and the kind of target is added, as in
      // "UserPresets_xml_tmpToAFile".
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == '.') ch = '_';
      return name + (info.param.targetExists ? "ToAFile" : "Dangling");
    });

TEST(PresetFile, AFifoAtThePathIsReportedNotReadAndNotReplaced) {
  TempFolder tmp;
  CQVLPresetFile file(tmp.path);
  // Opening a FIFO for reading normally waits until someone opens it for writing. No one does
  // here, so a blocking open would hang the test rather than fail it.
  ASSERT_EQ(::mkfifo(file.GetFilePath().c_str(), 0600), 0);
  testing::internal::CaptureStderr();
  bool complete = true;
  EXPECT_TRUE(Read(file, &complete).empty());  // returns at once: opening does not block
  EXPECT_FALSE(complete);
  // The save has to read the existing presets first, and it gives up when the path holds something
  // other than a regular file.
  EXPECT_FALSE(file.SavePreset(Preset("p", {1}), false));
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("not a regular file"), std::string::npos) << report;
  struct stat info;
  // Checks the type of the entry itself: it must still be the FIFO, neither replaced by a new file
  // nor moved aside.
  ASSERT_EQ(::lstat(file.GetFilePath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_TRUE(AsideFiles(tmp).empty());
}

}  // namespace
