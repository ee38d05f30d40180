// The application-support folder: where it is found, and the errors around it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/corefoundation/CSFolders.h"
#include "tests/QVLTestHelpers.h"

namespace {

// A temporary folder and a clean environment for each test (tests run one per process).
class Folders : public testing::Test {
 protected:
  // With HOME pointing to an empty folder and no XDG_DATA_HOME, lookups stay under dir_ and do not
  // touch the user's own data folder.
  void SetUp() override {
    dir_ = qvltest::MakeTemporaryFolder("vg-folders");
    ASSERT_FALSE(dir_.empty());
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    // Deepest first, because rmdir removes only empty folders. Entries that a test did not make
    // simply fail, and the result is ignored.
    for (const char* d : {"/.local/share", "/.local", "/xdg/a/b", "/xdg/a", "/xdg"})
      rmdir((dir_ + d).c_str());
    rmdir(dir_.c_str());
  }
  // The folder found, or "<error N>".
  static std::string Find(Boolean create = kDontCreateFolder) {
    FSRef ref;
    const OSErr err =
        FSFindFolder(kOnAppropriateDisk, kApplicationSupportFolderType, create, &ref);
    // Putting the error number in the text lets one string comparison cover both outcomes; -43 is
    // fnfErr.
    if (err != noErr) return "<error " + std::to_string(err) + ">";
    UInt8 path[1024];
    if (FSRefMakePath(&ref, path, sizeof path) != noErr) return "<path failed>";
    return reinterpret_cast<const char*>(path);
  }
  std::string dir_;
};

TEST_F(Folders, HomeDataFolderWhenNoXdgSetting) {
  EXPECT_EQ(Find(), "<error -43>");  // not there, and not made
  ASSERT_EQ(mkdir((dir_ + "/.local").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir_ + "/.local/share").c_str(), 0700), 0);
  EXPECT_EQ(Find(), dir_ + "/.local/share");
  // Trailing slashes must go before the suffix is added, or the result would hold three in a row.
  setenv("HOME", (dir_ + "//").c_str(), 1);
  EXPECT_EQ(Find(), dir_ + "/.local/share");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);  // only an absolute setting counts
  EXPECT_EQ(Find(), dir_ + "/.local/share");
  // An empty setting counts as none, so HOME decides.
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(Find(), dir_ + "/.local/share");
}

TEST_F(Folders, XdgSettingWinsAndCanBeCreated) {
  const std::string xdg = dir_ + "/xdg/a/b";
  // The trailing slash is not part of the folder reported below.
  setenv("XDG_DATA_HOME", (xdg + "/").c_str(), 1);
  EXPECT_EQ(Find(), "<error -43>");
  // None of xdg, a and b exists yet, so the call has to make all three levels.
  EXPECT_EQ(Find(kCreateFolder), xdg);
  struct stat st {};
  ASSERT_EQ(stat(xdg.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Only the owner has access to the folder made.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(Find(), xdg);
}

TEST_F(Folders, ErrorsForOtherFoldersVolumesAndMissingHome) {
  FSRef ref;
  // The setting names a folder that exists, so the errors below come from the folder type, the
  // volume and the null record, not from a failed lookup.
  setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  EXPECT_EQ(FSFindFolder(kOnAppropriateDisk, 0x70726566 /* 'pref' */, false, &ref), fnfErr);
  EXPECT_EQ(FSFindFolder(-100, kApplicationSupportFolderType, false, &ref), nsvErr);
  EXPECT_EQ(FSFindFolder(kOnAppropriateDisk, kApplicationSupportFolderType, false, nullptr),
            paramErr);
  unsetenv("XDG_DATA_HOME");
  // With both variables gone there is no base folder to search, which is reported as not found.
  unsetenv("HOME");
  EXPECT_EQ(Find(), "<error -43>");
  // A path that does not fit the folder record.
  setenv("XDG_DATA_HOME", ("/" + std::string(1100, 'x')).c_str(), 1);
  EXPECT_EQ(Find(kCreateFolder), "<error -43>");
}

TEST_F(Folders, MakePathNeedsRoomForTheTerminator) {
  setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  FSRef ref;
  ASSERT_EQ(FSFindFolder(kOnAppropriateDisk, kApplicationSupportFolderType, false, &ref), noErr);
  UInt8 path[1024];
  // Counts the characters without the terminator: a path of 7 characters is refused with a buffer
  // size of 7 and fits in 8.
  const UInt32 size = static_cast<UInt32>(dir_.size());
  EXPECT_EQ(FSRefMakePath(&ref, path, size), paramErr);
  EXPECT_EQ(FSRefMakePath(&ref, path, size + 1), noErr);
  EXPECT_EQ(reinterpret_cast<const char*>(path), dir_);
  EXPECT_EQ(FSRefMakePath(nullptr, path, sizeof path), paramErr);
  EXPECT_EQ(FSRefMakePath(&ref, nullptr, sizeof path), paramErr);
}

}  // namespace
