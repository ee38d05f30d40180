// Bundles registered by identifier and the path of their resources folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/corefoundation/CFBundle.h"

namespace {

// Follows the way from a bundle identifier to a path on disk, then tests the URL-to-path step
// alone. QVLRegisterBundle must come first, because the lookup finds only registered identifiers;
// each test uses its own, so registrations do not mix. Objects from Create or Copy calls,
// including the string returned here, are released by the caller, while the bundle from a Get call
// is not.
CFStringRef Str(const char* s) { return CFStringCreateWithCString(nullptr, s, kCFStringEncodingUTF8); }

// The steps an editor takes: bundle URL + resources folder URL, as a file-system path.
bool ResourcesPath(const char* identifier, UInt8* buffer, CFIndex size) {
  CFStringRef id = Str(identifier);
  CFBundleRef bundle = CFBundleGetBundleWithIdentifier(id);
  CFRelease(id);
  if (!bundle) return false;
  CFURLRef bundleURL = CFBundleCopyBundleURL(bundle);
  CFURLRef resources = CFBundleCopyResourcesDirectoryURL(bundle);
  // The resources URL holds a path relative to the bundle, so its text is appended to the bundle's
  // URL.
  CFURLRef full = CFURLCreateCopyAppendingPathComponent(nullptr, bundleURL, CFURLGetString(resources), true);
  // Stored first, so the three URLs are released even when the buffer is too small.
  const bool ok = CFURLGetFileSystemRepresentation(full, true, buffer, size);
  CFRelease(full);
  CFRelease(resources);
  CFRelease(bundleURL);
  return ok;
}

TEST(Bundle, TheResourcesFolderOfARegisteredBundleIsAFileSystemPath) {
  QVLRegisterBundle("com.quorvale.test.space", "/tmp/My Plug-Ins/Velvet Grind.component");
  UInt8 buffer[256];
  ASSERT_TRUE(ResourcesPath("com.quorvale.test.space", buffer, sizeof buffer));
  // The path comes back without a trailing slash, so one is added here, and the spaces in the
  // folder name appear unescaped.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)) + "/",
            "/tmp/My Plug-Ins/Velvet Grind.component/Contents/Resources/");
}

TEST(Bundle, UnknownIdentifiersAndSmallBuffersAnswerNothing) {
  CFStringRef unknown = Str("com.quorvale.test.unknown");
  EXPECT_EQ(CFBundleGetBundleWithIdentifier(unknown), nullptr);
  CFRelease(unknown);
  QVLRegisterBundle("com.quorvale.test.small", "/tmp/b");
  UInt8 buffer[256];
  // "/tmp/b/Contents/Resources" is 25 bytes, plus the terminator.
  EXPECT_FALSE(ResourcesPath("com.quorvale.test.small", buffer, 25));
  EXPECT_TRUE(ResourcesPath("com.quorvale.test.small", buffer, 26));
  // A null path removes the registration, so the call below fails although 26 bytes were enough
  // before.
  QVLRegisterBundle("com.quorvale.test.small", nullptr);
  EXPECT_FALSE(ResourcesPath("com.quorvale.test.small", buffer, 26));
}

TEST(Bundle, FileSystemRepresentationDecodesEscapesAndRefusesOtherSchemes) {
  CFStringRef text = Str("file:///tmp/a%20b/%C3%A9t%C3%A9/");
  CFURLRef url = CFURLCreateWithString(nullptr, text, nullptr);
  UInt8 buffer[64];
  ASSERT_TRUE(CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer));
  // %20 becomes a space, %C3%A9 the two UTF-8 bytes of "é", and the final slash is dropped.
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "/tmp/a b/\xC3\xA9t\xC3\xA9");
  CFRelease(url);
  CFRelease(text);
  // A web address names no local file, and a decoded %00 would end the C string early.
  for (const char* other : {"https://example.com/x", "file:///tmp/a%00b"}) {
    CFStringRef t = Str(other);
    CFURLRef u = CFURLCreateWithString(nullptr, t, nullptr);
    // Both URLs can be created, so the refusal comes from the conversion to a path.
    ASSERT_NE(u, nullptr) << other;
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(u, true, buffer, sizeof buffer)) << other;
    CFRelease(u);
    CFRelease(t);
  }
}

}  // namespace
