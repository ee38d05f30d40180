// Notices: the block written for each alert level, and the result code.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/corefoundation/CFUserNotification.h"

namespace {

// Checks the text a notice writes and the code it returns by redirecting the notice stream.
// Capture installs a temporary file, shows one notice, takes the file out again and reads it back
// as a string. The installed stream is shared state, so both users of it reset it with nullptr
// before closing their file.
CFStringRef Str(const char* text) {
  return CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
}

// Shows one notice into a temporary stream and returns what was written.
std::string Capture(CFOptionFlags flags, CFStringRef header, CFStringRef message,
                    SInt32* result = nullptr) {
  FILE* stream = std::tmpfile();
  if (!stream) return "<no stream>";
  QVLSetNoticeStream(stream);
  const SInt32 r = CFUserNotificationDisplayNotice(0, flags, nullptr, nullptr, nullptr, header,
                                                   message, nullptr);
  QVLSetNoticeStream(nullptr);
  if (result) *result = r;
  std::rewind(stream);
  std::string text;
  // An int holds what fgetc returns, so EOF stays distinct from a 0xFF byte, and multi-byte text
  // such as the accented e is kept byte by byte.
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  std::fclose(stream);
  return text;
}

TEST(UserNotification, WritesLevelHeaderAndMessage) {
  struct Case {
    CFOptionFlags flags;
    const char* header;
    const char* message;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {kCFUserNotificationStopAlertLevel, "Error", "Disk full", "[Stop] Error: Disk full\n"},
      {kCFUserNotificationNoteAlertLevel, "Info", "caf\xC3\xA9", "[Note] Info: caf\xC3\xA9\n"},
      {kCFUserNotificationCautionAlertLevel, "T", "", "[Caution] T: \n"},
      {kCFUserNotificationPlainAlertLevel, "", "m", "[Plain] : m\n"},
      // Only the two lowest bits carry the level.
      {0x100 | kCFUserNotificationNoteAlertLevel, "T", "m", "[Note] T: m\n"},
      // Further lines are indented; one closing line feed is not doubled.
      {kCFUserNotificationNoteAlertLevel, "List", "one\ntwo\n", "[Note] List: one\n  two\n"},
  };
  for (const Case& c : cases) {
    CFStringRef header = Str(c.header);
    CFStringRef message = Str(c.message);
    // Starts at a value that is not noErr, so the check below fails if Capture returns before
    // storing the code.
    SInt32 result = 99;
    EXPECT_EQ(Capture(c.flags, header, message, &result), c.expected);
    EXPECT_EQ(result, noErr);
    CFRelease(header);
    CFRelease(message);
  }
  // Null header and message are written like empty ones, leaving just the level and the
  // separators.
  EXPECT_EQ(Capture(kCFUserNotificationStopAlertLevel, nullptr, nullptr), "[Stop] : \n");
}

TEST(UserNotification, AStreamThatCannotBeWrittenGivesAnError) {
  FILE* readOnly = std::fopen("/dev/null", "r");
  ASSERT_NE(readOnly, nullptr);
  QVLSetNoticeStream(readOnly);
  CFStringRef text = Str("x");
  EXPECT_EQ(CFUserNotificationDisplayNotice(0, 0, nullptr, nullptr, nullptr, text, text, nullptr),
            -1);
  // The setter hands back the stream it replaces, which shows that the failed write left readOnly
  // installed.
  EXPECT_EQ(QVLSetNoticeStream(nullptr), readOnly);
  CFRelease(text);
  std::fclose(readOnly);
}

}  // namespace
