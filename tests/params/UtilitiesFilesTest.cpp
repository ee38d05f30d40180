// File helpers and the numbered batch copy, in a temporary folder.
#include <gtest/gtest.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "params/QVLUtilities.h"
#include "tests/QVLTestHelpers.h"

namespace {

// Runs the file helpers and FileCopyWithPrefix on real files in a temporary folder made fresh for
// each test. A test writes its sources into src_ with Put, makes the call, then checks the names
// in out_ with List and the bytes with Get. TearDown empties src_ and out_ one level deep, so a
// test that makes a subfolder there would leave it and its parents behind.
class Files : public testing::Test {
 protected:
  void SetUp() override {
    root_ = qvltest::MakeTemporaryFolder("vg-files");
    ASSERT_FALSE(root_.empty());
    src_ = root_ + "/src";
    out_ = root_ + "/out";
    ASSERT_EQ(mkdir(src_.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(out_.c_str(), 0700), 0);
  }
  void TearDown() override {
    for (const std::string& dir : {src_, out_}) {
      for (const std::string& name : List(dir)) unlink((dir + "/" + name).c_str());
      rmdir(dir.c_str());
    }
    rmdir(root_.c_str());
  }
  // The stream is a temporary, so it is flushed and closed by the end of the statement and the
  // content can be read back at once.
  static void Put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  // A missing file gives a marker text, which keeps it apart from an empty file.
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The set sorts the names, so the order of readdir does not matter. A folder that cannot be
  // opened looks the same as an empty one.
  static std::set<std::string> List(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
          names.insert(e->d_name);
      closedir(d);
    }
    return names;
  }
  std::string root_, src_, out_;
};

TEST_F(Files, ExistenceOpeningAndSize) {
  const std::string file = src_ + "/f.bin";
  Put(file, std::string(1234, 'z'));
  EXPECT_TRUE(checkFileExistence(file));
  EXPECT_FALSE(checkFileExistence(src_ + "/none"));
  FILE* f = QVLOpenFile(file, "rb");
  ASSERT_NE(f, nullptr);
  // Moves off the start, so the position check below shows that GetFileSize rewinds.
  std::fseek(f, 100, SEEK_SET);
  EXPECT_EQ(GetFileSize(f), 1234);
  EXPECT_EQ(std::ftell(f), 0);  // back at the start
  std::fclose(f);
  EXPECT_EQ(GetFileSize(nullptr), 0);
  EXPECT_EQ(QVLOpenFile(src_ + "/none", "rb"), nullptr);
}

TEST_F(Files, NumberedCopiesFromTenAndTheLeadingZeroDropsAtHundred) {
  // A binary content larger than any copy buffer, zero bytes included.
  std::string big;
  for (int i = 0; i < 200000; ++i) big += static_cast<char>((i * 7919) & 0xFF);
  Put(src_ + "/a.wav", "AAA");
  Put(src_ + "/b.txt", big);
  const std::vector<std::string> sources = {src_ + "/a.wav", src_ + "/b.txt"};
  // The number is the start value plus 10 plus the index: 0 gives 010 and 011.
  EXPECT_EQ(FileCopyWithPrefix(sources, out_, 0, true), 1);
  EXPECT_EQ(List(out_), (std::set<std::string>{"010_a.wav", "011_b.txt"}));
  EXPECT_EQ(Get(out_ + "/010_a.wav"), "AAA");
  EXPECT_EQ(Get(out_ + "/011_b.txt"), big);

  // 89 + 10 gives 099, and the next file takes 100. The earlier copies are still in out_, so
  // single names are looked up instead of the whole set.
  EXPECT_EQ(FileCopyWithPrefix(sources, out_, 89, true), 1);
  EXPECT_TRUE(List(out_).count("099_a.wav"));
  EXPECT_TRUE(List(out_).count("100_b.txt"));

  EXPECT_EQ(FileCopyWithPrefix(sources, out_, 0, false), 1);
  EXPECT_EQ(Get(out_ + "/a.wav"), "AAA");
  EXPECT_EQ(Get(out_ + "/b.txt"), big);
}

TEST_F(Files, ACopyReplacesAnExistingFile) {
  Put(src_ + "/a.wav", "new");
  // Longer than the new content, so a copy that did not truncate would leave a tail.
  Put(out_ + "/010_a.wav", "an older and longer content");
  EXPECT_EQ(FileCopyWithPrefix({src_ + "/a.wav"}, out_, 0, true), 1);
  EXPECT_EQ(Get(out_ + "/010_a.wav"), "new");
}

TEST_F(Files, FailureStopsAfterTheFilesCopiedSoFar) {
  Put(src_ + "/a.wav", "AAA");
  Put(src_ + "/c.wav", "CCC");
  EXPECT_EQ(FileCopyWithPrefix({src_ + "/a.wav", src_ + "/missing.wav", src_ + "/c.wav"}, out_, 0,
                               true),
            -1);
  // The file before the missing one stays; c.wav, after it, is not reached.
  EXPECT_EQ(List(out_), (std::set<std::string>{"010_a.wav"}));
  EXPECT_EQ(FileCopyWithPrefix({src_ + "/a.wav"}, root_ + "/no-such-folder", 0, true), -1);
  EXPECT_EQ(FileCopyWithPrefix({}, out_, 0, true), 1);  // nothing to copy
}

TEST_F(Files, ASourceIsNeverCopiedOntoItself) {
  Put(src_ + "/a.wav", "keep me");
  // Without a prefix the target path equals the source path, and opening it for writing would
  // empty the file before it was read.
  EXPECT_EQ(FileCopyWithPrefix({src_ + "/a.wav"}, src_, 0, false), -1);
  EXPECT_EQ(Get(src_ + "/a.wav"), "keep me");
}

TEST_F(Files, AFailedWriteIsReportedAndLeavesNoPartialCopy) {
  // A file-size limit below the source's size makes the writes fail, like a full disk.
  Put(src_ + "/a.wav", "AAA");
  Put(src_ + "/big.wav", std::string(200000, 'x'));
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);  // report EFBIG instead of a signal
  rlimit small = saved;
  // Lies between the 3 bytes of a.wav and the 200000 of big.wav, so only the second copy fails,
  // partway. The hard limit is untouched, which lets the soft one be raised again.
  small.rlim_cur = 65536;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = FileCopyWithPrefix({src_ + "/a.wav", src_ + "/big.wav"}, out_, 0, true);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(List(out_), (std::set<std::string>{"010_a.wav"}));
}

}  // namespace
