// URLs of the Core Foundation stand-in: which texts make a URL, and file URLs from paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/corefoundation/CFURL.h"

namespace {

// Pins down which texts become a URL and how file paths are turned into one. Each case builds a
// string, passes it to a create call and compares the URL's text with the expected bytes. Accepted
// text must come back unchanged, while paths are percent-escaped. The tests own, and release, what
// the create calls return.
CFStringRef Str(const std::string& text, CFStringEncoding encoding = kCFStringEncodingUTF8) {
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                 static_cast<CFIndex>(text.size()), encoding, false);
}

// The returned std::string is a copy, so it outlives the URL. A null URL becomes a marker text,
// which turns a failed creation into a plain mismatch.
std::string URLText(CFURLRef url) {
  return url ? CFStringGetCStringPtr(CFURLGetString(url), kCFStringEncodingUTF8) : "<null>";
}

TEST(CFURL, AcceptsURLCharactersAndRejectsTheRest) {
  struct Case {
    std::string text;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"https://www.example.com/", true},
      {"http://h/p?q=1&r=a+b#frag", true},
      {"mailto:someone@example.com", true},
      {"https://h/a%20b", true},
      {"https://h/a%2", false},     // cut escape
      {"https://h/a%zz", false},    // not hex
      {"https://h/a b", false},     // space
      {"https://h/\"x\"", false},
      {"https://h/<x>", false},
      {"https://h/a\\b", false},
      {"https://h/\x7F", false},
      {"https://h/\n", false},
      {std::string("https://h/\0x", 11), false},
      {"https://h/caf\xC3\xA9", false},  // non-ASCII must be escaped
      {"", true},                         // an empty relative reference
  };
  for (const Case& c : cases) {
    CFStringRef s = Str(c.text);
    ASSERT_NE(s, nullptr);
    CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, s, nullptr);
    EXPECT_EQ(url != nullptr, c.valid) << testing::PrintToString(c.text);
    if (url) {
      EXPECT_EQ(URLText(url), c.text);
    }
    // Rejected texts arrive here with a null url, which this CFRelease accepts.
    CFRelease(url);
    CFRelease(s);
  }
  EXPECT_EQ(CFURLCreateWithString(kCFAllocatorDefault, nullptr, nullptr), nullptr);
}

TEST(CFURL, KeepsItsStringAliveAndRefusesABase) {
  CFStringRef s = Str("https://h/");
  CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, s, nullptr);
  ASSERT_NE(url, nullptr);
  CFRelease(s);  // the URL holds its own reference
  EXPECT_EQ(URLText(url), "https://h/");
  CFStringRef rel = Str("x");
  // A relative text is accepted without a base, so it is the non-null base that makes this fail.
  EXPECT_EQ(CFURLCreateWithString(kCFAllocatorDefault, rel, url), nullptr);
  CFRelease(rel);
  CFRelease(url);
}

TEST(CFURL, FileURLsEscapeWhatAPathMayNotHold) {
  struct Case {
    std::string path;
    bool directory;
    std::string url;
  };
  // Escaping works on bytes: the accented letter is C3 A9 in UTF-8 and gives two escapes. A
  // percent sign in a path becomes %25, or it would read as the start of an escape. The directory
  // flag adds a slash only where the path lacks one.
  const std::vector<Case> cases = {
      {"/a/Velvet Grind Manual.pdf", false, "file:///a/Velvet%20Grind%20Manual.pdf"},
      {"/x/caf\xC3\xA9", false, "file:///x/caf%C3%A9"},
      {"/x/100%#?", false, "file:///x/100%25%23%3F"},
      {"/x/dir", true, "file:///x/dir/"},
      {"/x/dir/", true, "file:///x/dir/"},
  };
  for (const Case& c : cases) {
    CFStringRef s = Str(c.path);
    CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, s, kCFURLPOSIXPathStyle,
                                                 c.directory);
    EXPECT_EQ(URLText(url), c.url);
    CFRelease(url);
    CFRelease(s);
  }
  // A relative path is taken from the current folder.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  CFStringRef rel = Str("m.pdf");
  CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, rel, kCFURLPOSIXPathStyle, 0);
  const std::string text = URLText(url);
  EXPECT_EQ(text.rfind("file:///", 0), 0u);
  // The suffix is six characters long, and so is "<null>", so substr stays in range even if no URL
  // was made.
  EXPECT_EQ(text.substr(text.size() - 6), "/m.pdf");
  CFRelease(url);
  CFRelease(rel);
  CFStringRef empty = Str("");
  EXPECT_EQ(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, empty, kCFURLPOSIXPathStyle, 0),
            nullptr);
  CFRelease(empty);
}

}  // namespace
