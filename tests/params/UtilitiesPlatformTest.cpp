// Shared helpers over the platform: text of strings, opening URLs, notices.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "params/QVLUtilities.h"
#include "platform/corefoundation/CSLaunchServices.h"

namespace {

// Checks string conversion, URL opening and notices without starting a program or showing a
// window. QVLSetURLOpener installs Recorder, which stores each argument list in gOpened, and
// QVLSetNoticeStream sends notices to a temporary file that is read back. Both hooks outlive a
// single call, so they are reset with nullptr after use. gOpened is shared by the URL tests, and
// the fixture empties it before each one.
std::vector<std::vector<std::string>> gOpened;

OSStatus Recorder(const char* const* argv) {
  std::vector<std::string> args;
  // The list ends at a null pointer. The texts are copied, so the record does not depend on the
  // caller's memory, and noErr reports a successful launch.
  for (const char* const* a = argv; *a; ++a) args.push_back(*a);
  gOpened.push_back(args);
  return noErr;
}

TEST(UtilitiesStrings, OwnBufferWhenThereIsOneElseAnAllocatedCopy) {
  // The literal is split because "e" is a hex digit and would otherwise be read as part of the
  // \x9F escape.
  CFStringRef utf8 = CFStringCreateWithCString(kCFAllocatorDefault, "Stra\xC3\x9F" "e",
                                               kCFStringEncodingUTF8);
  const char* own = QVLGetCStringFromCFString(utf8);
  EXPECT_STREQ(own, "Stra\xC3\x9F" "e");
  // The same address proves that nothing was allocated; the pointer is valid only while the string
  // lives.
  EXPECT_EQ(own, CFStringGetCStringPtr(utf8, kCFStringEncodingUTF8));
  QVLReleaseCStringFromCFString(utf8, own);  // nothing to free
  CFRelease(utf8);

  // Made from Mac Roman, the string has no UTF-8 buffer of its own: é is 0x8E there.
  CFStringRef roman = CFStringCreateWithCString(kCFAllocatorDefault, "Caf\x8E",
                                                kCFStringEncodingMacRoman);
  const char* copy = QVLGetCStringFromCFString(roman);
  EXPECT_STREQ(copy, "Caf\xC3\xA9");
  EXPECT_EQ(CFStringGetCStringPtr(roman, kCFStringEncodingUTF8), nullptr);
  QVLReleaseCStringFromCFString(roman, copy);  // freed (the leak checker would tell otherwise)
  CFRelease(roman);

  EXPECT_EQ(QVLGetCStringFromCFString(nullptr), nullptr);
}

class UtilitiesURL : public testing::Test {
 protected:
  void SetUp() override {
    gOpened.clear();
    QVLSetURLOpener(&Recorder);
  }
  void TearDown() override { QVLSetURLOpener(nullptr); }
};

TEST_F(UtilitiesURL, OpensWhatMakesAURLAndRefusesTheRest) {
  EXPECT_TRUE(OpenURL("https://www.example.com/update.php?app=vgr"));
  // An assertion, because the next check reads element 0.
  ASSERT_EQ(gOpened.size(), 1u);
  EXPECT_EQ(gOpened[0],
            (std::vector<std::string>{"xdg-open", "https://www.example.com/update.php?app=vgr"}));

  // A space, a byte that is not valid UTF-8, quotes, and an embedded zero byte. The explicit
  // length 13 keeps the zero and the two characters after it, which a plain C string would lose.
  for (const std::string& bad : {std::string("https://h/a b"), std::string("http://h/caf\x8E"),
                                 std::string("https://h/\"$(x)\""),
                                 std::string("https://h/\0;x", 13)})
    EXPECT_FALSE(OpenURL(bad)) << testing::PrintToString(bad);
  EXPECT_EQ(gOpened.size(), 1u);

  // A URL is made, so the call reports true, but a relative one is never handed to the opener.
  EXPECT_TRUE(OpenURL("--help"));
  EXPECT_EQ(gOpened.size(), 1u);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. The hook is
// reset before the stream is closed, so no later notice can reach a closed file.
std::string CaptureNotice(void (*show)()) {
  FILE* stream = std::tmpfile();
  if (!stream) return "<no stream>";
  QVLSetNoticeStream(stream);
  show();
  QVLSetNoticeStream(nullptr);
  std::rewind(stream);
  std::string text;
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  std::fclose(stream);
  return text;
}

TEST(UtilitiesNotices, KindTwoStopsEveryOtherKindIsANote) {
  const std::vector<std::pair<long, int>> kinds = {{2, 0}, {0, 1}, {1, 1}, {3, 1}, {-2, 1}};
  for (const auto& k : kinds) EXPECT_EQ(resolveAllertType(k.first), k.second) << k.first;

  // Static, so that the lambda can assign it without a capture; 99 shows whether the assignment
  // happened.
  static SInt32 result = 99;
  EXPECT_EQ(CaptureNotice([] { result = ShowAllert(nullptr, "Preset", "Saved \xE2\x9C\x93", 2, 0); }),
            "[Stop] Preset: Saved \xE2\x9C\x93\n");
  EXPECT_EQ(result, noErr);
  EXPECT_EQ(CaptureNotice([] { ShowAllert(nullptr, "T", "m", 1, 0); }), "[Note] T: m\n");
  // The first item shares the title's line, and later ones get their own line indented by two
  // spaces.
  EXPECT_EQ(CaptureNotice([] { ShowItemsAllert(nullptr, "Files", {"a.wav", "b.wav"}, 5); }),
            "[Note] Files: a.wav\n  b.wav\n");
}

}  // namespace
