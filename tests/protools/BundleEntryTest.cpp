// The bundle as a host sees it: loaded with dlopen, its group and types, instances of each type,
// controls, a render and a chunk round trip, and nothing exported but the two entries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/ptsim/CQVLPTSimHost.h"
#include "tools/ptsim/CQVLPTSimInstance.h"

namespace {

// The parameter is an array of exactly five chars, so the compiler takes four-letter literals and
// rejects other lengths. The first letter goes into the top byte: "QVGd" becomes 0x51564764. The
// step through uint8_t keeps a char above 0x7f from sign-extending over the higher bytes.
constexpr uint32_t FourCC(const char (&c)[5]) {
  return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) |
         (uint32_t(uint8_t(c[2])) << 8) | uint32_t(uint8_t(c[3]));
}

// A function that returns a value cannot use ASSERT, so a failed load is recorded here with the
// loader's message and the null pointer is handed back. Callers must check it before use.
std::unique_ptr<CQVLPTSimHost> LoadBundle() {
  std::string error;
  auto host = CQVLPTSimHost::LoadBundle(VG_PT_BUNDLE, &error);
  EXPECT_TRUE(host) << error;
  return host;
}

TEST(BundleEntryTest, GroupIdentity) {
  auto host = LoadBundle();
  ASSERT_TRUE(host);
  const SQVLPTSimGroup group = host->Group();
  EXPECT_EQ(group.manufacturerName, "Quorvale");
  EXPECT_EQ(group.manufacturerID, FourCC("Qrvl"));
  EXPECT_EQ(group.plugInName, "Velvet Grind");
  EXPECT_EQ(group.version, 100);
  EXPECT_EQ(group.gestalts, std::vector<int32_t>({14}));
  EXPECT_TRUE(host->IsViewRegistered("NoUIView"));
  EXPECT_FALSE(host->IsViewRegistered("OtherView"));
}

// The identifier is kept as text so that it can also label the trace of a failing row.
struct TypeRow {
  const char* typeID;
  int32_t plugInType;
  int32_t inputStem, outputStem, stemReserved;
  int32_t numInputs, numOutputs;
};

TEST(BundleEntryTest, ThreeTypesInAddOrder) {
  auto host = LoadBundle();
  ASSERT_TRUE(host);
  const std::vector<SQVLPTSimType> types = host->Types();
  const TypeRow rows[] = {
      {"QVGd", 0, 1, 1, 0, 2, 2},
      {"QVGe", 0, 0, 0, 0, 1, 1},
      {"QVGf", 1, -1, -1, -1, 2, 2},
  };
  // Stops here on a wrong count, because the loop indexes types up to 2.
  ASSERT_EQ(types.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(rows[i].typeID);
    const SQVLPTSimType& t = types[i];
    const char* id = rows[i].typeID;
    // FourCC needs an array and the row holds a pointer, so the four letters are packed by hand in
    // the same order.
    EXPECT_EQ(t.typeID, (uint32_t(uint8_t(id[0])) << 24) | (uint32_t(uint8_t(id[1])) << 16) |
                            (uint32_t(uint8_t(id[2])) << 8) | uint32_t(uint8_t(id[3])));
    // The last letter sits in the lowest byte, so adding the row number steps through the letters:
    // "QVGd" + 1 is "QVGe" and + 2 is "QVGf".
    EXPECT_EQ(t.typeID, FourCC("QVGd") + i);
    EXPECT_EQ(t.productID, FourCC("qVGd"));
    EXPECT_EQ(t.category, 64);
    EXPECT_EQ(t.sampleRateSupport, 6);
    EXPECT_EQ(t.gestalts, std::vector<int32_t>({48, 55}));
    EXPECT_EQ(t.plugInType, rows[i].plugInType);
    EXPECT_EQ(t.inputStem, rows[i].inputStem);
    EXPECT_EQ(t.outputStem, rows[i].outputStem);
    EXPECT_EQ(t.stemReserved, rows[i].stemReserved);
    EXPECT_EQ(t.numInputs, rows[i].numInputs);
    EXPECT_EQ(t.numOutputs, rows[i].numOutputs);
    EXPECT_TRUE(t.hasCreator);
    EXPECT_EQ(t.name, "Velvet Grind");
  }
}

TEST(BundleEntryTest, EachTypeInstantiatesWithEightControls) {
  auto host = LoadBundle();
  ASSERT_TRUE(host);
  const int32_t outputs[] = {2, 1, 2};
  for (int32_t type = 0; type < 3; ++type) {
    SCOPED_TRACE(type);
    // Starts at a failing value, so a creation that never writes the status is caught by the check
    // for 0.
    int32_t status = -1;
    CQVLPTSimInstance* instance = host->CreateInstance(type, 48000, &status);
    ASSERT_TRUE(instance);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(instance->NumOutputs(), outputs[type]);
    // Controls are numbered from 1, so with eight of them both 1 and 8 must exist before they are
    // read below.
    ASSERT_EQ(instance->NumControls(), 8);
    EXPECT_EQ(instance->Control(1).name, "Effect State");
    EXPECT_EQ(instance->Control(8).name, "Parameter 6");
    host->DestroyInstance(instance);
  }
  // Instances left to the unload are deleted before the group.
  ASSERT_TRUE(host->CreateInstance(0, 44100));
  ASSERT_TRUE(host->CreateInstance(2, 44100));
  // Type indices run from 0 to 2; 3 is the first one past the end and must give null.
  EXPECT_FALSE(host->CreateInstance(3, 44100));
}

TEST(BundleEntryTest, RendersAutomatesAndRestoresChunks) {
  auto host = LoadBundle();
  ASSERT_TRUE(host);
  CQVLPTSimInstance* a = host->CreateInstance(0, 48000);
  CQVLPTSimInstance* b = host->CreateInstance(0, 48000);
  ASSERT_TRUE(a && b);
  // Moves two controls away from the values a fresh instance has, so a restore that did nothing
  // would leave b different from a.
  a->SetNormalised(2, 3.0 / 7.0);
  a->SetNormalised(3, 0.9);
  host->Pump();
  std::vector<std::vector<float>> in(2, std::vector<float>(4096)), outA, outB;
  for (size_t i = 0; i < in[0].size(); ++i)
    in[0][i] = in[1][i] = 0.7f * static_cast<float>(std::sin(0.02 * static_cast<double>(i)));
  const std::vector<unsigned char> chunk = a->SaveChunk();
  // A fixed 60 bytes and eight records of 12 make 156.
  ASSERT_EQ(chunk.size(), 60u + 12u * 8u);
  EXPECT_EQ(b->RestoreChunk(chunk), 0);
  host->Pump();
  for (int32_t i = 1; i <= 8; ++i) EXPECT_EQ(b->Value(i), a->Value(i)) << i;
  // Both instances are new and get the same input in the same blocks of 512, so their output can
  // be compared exactly, without a tolerance.
  ASSERT_EQ(a->RenderSignal(in, outA, {512}), 0);
  ASSERT_EQ(b->RenderSignal(in, outB, {512}), 0);
  EXPECT_EQ(outA, outB);
  double energy = 0.0;
  for (float v : outA[0]) {
    ASSERT_TRUE(std::isfinite(v));
    energy += double(v) * v;
  }
  // Two silent instances would also compare equal. Energy above zero rules out silence, and the
  // next check rules out input passed straight through.
  EXPECT_GT(energy, 0.0);
  EXPECT_NE(outA[0], in[0]);
}

TEST(BundleEntryTest, ExportsOnlyTheEntries) {
  // The -D option reads the dynamic symbol table and --defined-only drops the imports. The quotes
  // keep a path with spaces in one piece for the shell.
  const std::string command = std::string("nm -D --defined-only '") + VG_PT_BUNDLE + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // nm puts the symbol name last on its line, after the address and the type letter, so the text
    // behind the last space is the name.
    const size_t space = text.find_last_of(' ');
    if (space != std::string::npos) names.insert(text.substr(space + 1));
  }
  // Reports a failed nm run as such, before the names it printed are judged.
  ASSERT_EQ(pclose(pipe), 0);
  // Comparing whole sets makes an extra export fail just as a missing one does, whatever order nm
  // lists them in.
  EXPECT_EQ(names, (std::set<std::string>{"NewMachOPlugIn", "getPrivateDocs"}));
}

}  // namespace
