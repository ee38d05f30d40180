/*
 * Builds URL objects around a single text string and turns them back into file-system paths. Text
 * given as a URL is checked character by character, while paths are percent-escaped as they are
 * appended, so both ways end in plain ASCII. Reading a path back strips the file scheme, decodes
 * the escapes and stops at a query or fragment. URL objects do not change once made; appending a
 * component builds a new one.
 */
#include "platform/corefoundation/CFURL.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/corefoundation/QVLCFString.h"

struct QVLCFURL final : QVLCFObject {
  // Takes over one reference to s, which the destructor releases, so a caller must pass a string
  // it has created or retained.
  explicit QVLCFURL(CFStringRef s) : text(s) {}
  ~QVLCFURL() override { CFRelease(text); }
  CFStringRef text;
};

namespace {

bool IsHex(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A zero byte would pass here, because strchr also finds the terminator of its list; both callers
// rule out zero first.
bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("-._~", c) != nullptr;
}

// Characters a URL may hold as they are: unreserved, general and sub-delimiters.
bool IsURLCharacter(unsigned char c) {
  return c != '\0' && (IsUnreserved(c) || std::strchr(":/?#[]@!$&'()*+,;=", c) != nullptr);
}

bool IsValidURLText(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // Both digits must lie inside the text: "%4" has size 2, so i + 2 = 2 fails, while "%41" has
      // size 3 and passes.
      if (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2])) return false;
      i += 2;
    } else if (!IsURLCharacter(c)) {
      return false;
    }
  }
  return true;
}

// Characters a path segment may hold unescaped (besides the "/" between segments).
bool IsPathCharacter(unsigned char c) {
  return c != '\0' && (IsUnreserved(c) || c == '/' || std::strchr("!$&'()*+,;=:@", c) != nullptr);
}

// Appends a path, writing bytes a path may not hold as %XX.
void AppendEscapedPath(std::string& text, const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : path) {
    if (IsPathCharacter(c)) {
      text += static_cast<char>(c);
    } else {
      text += '%';
      // The high four bits come first, then the low four: a space, 0x20, becomes "%20". A "%" in
      // the path is escaped too, as "%25", so decoding gives back the original bytes.
      text += kHex[c >> 4];
      text += kHex[c & 15];
    }
  }
}

}  // namespace

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef URLString, CFURLRef baseURL) {
  if (!URLString || baseURL) return nullptr;
  if (!IsValidURLText(URLString->utf8)) return nullptr;
  // The URL shares the caller's string instead of copying it; the retain here is balanced by the
  // release in the destructor.
  return new QVLCFURL(static_cast<CFStringRef>(CFRetain(URLString)));
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory) {
  if (!filePath || pathStyle != kCFURLPOSIXPathStyle || filePath->utf8.empty()) return nullptr;
  std::string path = filePath->utf8;
  if (path[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return nullptr;
    std::string base = cwd;
    if (base.empty() || base.back() != '/') base += '/';
    path = base + path;
  }
  if (isDirectory && path.back() != '/') path += '/';
  std::string text = "file://";
  AppendEscapedPath(text, path);
  CFStringRef s = qvlcf::MakeStringFromUTF8(text);  // pure ASCII, always valid
  return s ? new QVLCFURL(s) : nullptr;
}

CFStringRef CFURLGetString(CFURLRef url) { return url ? url->text : nullptr; }

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory) {
  if (!url || !pathComponent) return nullptr;
  std::string text = url->text->utf8;
  if (!text.empty() && text.back() != '/') text += '/';
  AppendEscapedPath(text, pathComponent->utf8);
  if (isDirectory && (text.empty() || text.back() != '/')) text += '/';
  CFStringRef s = qvlcf::MakeStringFromUTF8(text);  // ASCII only
  return s ? new QVLCFURL(s) : nullptr;
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer, CFIndex maxBufLen) {
  if (!url || !buffer || maxBufLen <= 0) return false;
  const std::string& text = url->text->utf8;
  std::string encoded;
  static const std::string kFileScheme = "file://";
  if (text.compare(0, kFileScheme.size(), kFileScheme) == 0) {
    encoded = text.substr(kFileScheme.size());
    if (encoded.empty() || encoded[0] != '/') return false;  // a host part is not a local path
  } else if (text.find(':') == std::string::npos || text.find('/') < text.find(':')) {
    encoded = text;  // a relative URL
  } else {
    return false;
  }
  std::string path;
  for (size_t i = 0; i < encoded.size(); ++i) {
    char c = encoded[i];
    if (c == '%' && i + 2 < encoded.size() && IsHex(encoded[i + 1]) && IsHex(encoded[i + 2])) {
      c = static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
      // Skips the two digits, with the loop's own step passing the "%". An escaped "%3F" therefore
      // adds a "?" to the path, whereas a bare "?" ends it.
      i += 2;
    } else if (c == '?' || c == '#') {
      break;  // query and fragment are no part of the path
    }
    if (c == '\0') return false;
    path += c;
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // The terminator counts too: a path of 10 bytes needs maxBufLen of at least 11. Nothing is
  // written to buffer on failure.
  if (static_cast<CFIndex>(path.size()) + 1 > maxBufLen) return false;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}
