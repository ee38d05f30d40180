// Reading scrambled value-table files: fixtures of kind 0 and 1, truncation, and hostile sizes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "params/QVLUtilities.h"

namespace {

// Scrambles a float the way the files store it: every byte combined with the key.
uint32_t Scrambled(float value) {
  unsigned char bytes[4];
  std::memcpy(bytes, &value, 4);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(b ^ kQVLValueTableKey);
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  return word;
}

class ValueTable : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vg-table-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = pattern;
  }
  void TearDown() override { unlink(path_.c_str()); }

  // count, three dimensions, six header values (kind first), then the given data words.
  void Write(float count, std::vector<float> dims, float kind, const std::vector<float>& data,
             size_t dropBytes = 0) {
    std::vector<float> words = {count};
    words.insert(words.end(), dims.begin(), dims.end());
    words.insert(words.end(), {kind, 7.0f, 7.0f, 7.0f, 7.0f, 7.0f});
    words.insert(words.end(), data.begin(), data.end());
    std::vector<uint32_t> raw;
    for (float w : words) raw.push_back(Scrambled(w));
    FILE* f = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(raw.data(), 1, raw.size() * 4 - dropBytes, f);
    std::fclose(f);
  }
  // Arrays of count values each, value = 100 * array + index + 0.5.
  static std::vector<float> Data(int arrays, int count) {
    std::vector<float> data;
    for (int a = 0; a < arrays; ++a)
      for (int i = 0; i < count; ++i) data.push_back(100.0f * a + i + 0.5f);
    return data;
  }

  std::string path_;
  int count_ = -99;
  int dims_[3] = {-7, -7, -7};
  std::vector<std::vector<float>> tables_;
};

TEST_F(ValueTable, KindZeroHoldsTwoTimesProductPlusOneArrays) {
  // n = 2 * 1 * 2 + 1 = 5, so 10 arrays of 3 floats.
  Write(3, {2, 1, 2}, 0, Data(10, 3));
  ASSERT_TRUE(loadEncryptedFile(path_, count_, dims_, tables_));
  EXPECT_EQ(count_, 3);
  EXPECT_EQ((std::vector<int>{dims_[0], dims_[1], dims_[2]}), (std::vector<int>{2, 1, 2}));
  ASSERT_EQ(tables_.size(), 10u);
  for (int a = 0; a < 10; ++a)
    EXPECT_EQ(tables_[a], (std::vector<float>{100.0f * a + 0.5f, 100.0f * a + 1.5f,
                                              100.0f * a + 2.5f}))
        << "array " << a;
}

TEST_F(ValueTable, KindOneHoldsTwoTimesProductOfTwoArrays) {
  // n = 3 * 2 = 6 (the third dimension does not count), so 12 arrays of 2 floats.
  Write(2, {3, 2, 9}, 1, Data(12, 2));
  ASSERT_TRUE(loadEncryptedFile(path_, count_, dims_, tables_));
  EXPECT_EQ(count_, 2);
  EXPECT_EQ((std::vector<int>{dims_[0], dims_[1], dims_[2]}), (std::vector<int>{3, 2, 9}));
  ASSERT_EQ(tables_.size(), 12u);
  EXPECT_EQ(tables_[11], (std::vector<float>{1100.5f, 1101.5f}));
}

TEST_F(ValueTable, OtherKindsHaveNoArraysAndKeepTheCallersDimensions) {
  Write(4, {2, 2, 2}, 2, {});
  tables_.assign(3, {1.0f});
  ASSERT_TRUE(loadEncryptedFile(path_, count_, dims_, tables_));
  EXPECT_EQ(count_, 4);
  EXPECT_TRUE(tables_.empty());
  EXPECT_EQ((std::vector<int>{dims_[0], dims_[1], dims_[2]}), (std::vector<int>{-7, -7, -7}));
}

TEST_F(ValueTable, ATruncatedTailWithinTheFilesLengthReadsAsZeros) {
  // Declared: 10 arrays of 3 floats (120 bytes) in a file of 40 + 120 - 8 = 152 bytes.
  Write(3, {2, 1, 2}, 0, Data(10, 3), 8);
  ASSERT_TRUE(loadEncryptedFile(path_, count_, dims_, tables_));
  ASSERT_EQ(tables_.size(), 10u);
  EXPECT_EQ(tables_[8], (std::vector<float>{800.5f, 801.5f, 802.5f}));
  EXPECT_EQ(tables_[9], (std::vector<float>{900.5f, 0.0f, 0.0f}));
}

TEST_F(ValueTable, FilesThatCannotBeReadOrHoldTooLittleGiveFalseAndWriteNothing) {
  EXPECT_FALSE(loadEncryptedFile(path_ + ".missing", count_, dims_, tables_));
  EXPECT_FALSE(loadEncryptedFile(path_, count_, dims_, tables_));  // empty file: no count
  Write(3, {2, 1, 2}, 0, Data(4, 3));                              // 6 of 10 arrays missing
  EXPECT_FALSE(loadEncryptedFile(path_, count_, dims_, tables_));
  EXPECT_EQ(count_, -99);
  EXPECT_EQ(dims_[0], -7);
  EXPECT_TRUE(tables_.empty());
}

size_t PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<size_t>(usage.ru_maxrss);
}

TEST_F(ValueTable, HostileSizesReturnFalseQuicklyWithoutABigAllocation) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float count;
    std::vector<float> dims;
    float kind;
  };
  const std::vector<Case> cases = {
      {1e9f, {1, 1, 1}, 0},              // 2 arrays of a billion floats
      {2147483520.0f, {1, 1, 1}, 1},     // the largest count an int holds
      {1e10f, {1, 1, 1}, 0},             // a count no int holds
      {4, {1e6f, 1e6f, 1e6f}, 0},        // 10^18 arrays
      {4, {2147483520.0f, 2147483520.0f, 2147483520.0f}, 0},  // the product overflows 64 bits
      {0, {1e6f, 1e6f, 1e6f}, 0},        // empty arrays, but 2 * 10^18 of them
      {1e6f, {1e6f, 1e6f, 1}, 1},        // count times arrays overflows
      {-1, {1, 1, 1}, 0},                // negative count
      {4, {-1, 1, 1}, 0},                // negative dimension
      {nan, {1, 1, 1}, 0}, {inf, {1, 1, 1}, 0}, {4, {nan, 1, 1}, 1}, {4, {1, -inf, 1}, 0},
  };
  const size_t peakBefore = PeakResidentKiB();
  const auto start = std::chrono::steady_clock::now();
  for (const Case& c : cases) {
    Write(c.count, c.dims, c.kind, Data(2, 4));
    EXPECT_FALSE(loadEncryptedFile(path_, count_, dims_, tables_)) << c.count << " " << c.dims[0];
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 1.0);
  // Any of these, if allocated, would take gigabytes; the peak grows by far less than 64 MiB.
  EXPECT_LT(PeakResidentKiB() - peakBefore, 64u * 1024u);
  EXPECT_EQ(count_, -99);
  EXPECT_TRUE(tables_.empty());
}

}  // namespace
