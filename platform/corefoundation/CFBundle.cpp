/*
 * Keeps a table from bundle identifier to folder and turns its entries into URLs. Registration
 * fills the table, lookup hands out a pointer to an entry, and the URL calls take that pointer.
 * One lock covers both the table and the folder texts.
 */
#include "platform/corefoundation/CFBundle.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/corefoundation/QVLCFString.h"

struct QVLCFBundle {
  std::string folder;
};

namespace {

std::mutex gBundlesLock;
// Bundles stay allocated once registered, so a CFBundleRef handed out never dangles.
std::map<std::string, std::unique_ptr<QVLCFBundle>>& Bundles() {
  static std::map<std::string, std::unique_ptr<QVLCFBundle>> bundles;
  return bundles;
}

}  // namespace

void QVLRegisterBundle(const char* identifier, const char* folder) {
  if (!identifier) return;
  std::lock_guard<std::mutex> lock(gBundlesLock);
  auto& bundles = Bundles();
  auto it = bundles.find(identifier);
  if (!folder) {
    // The entry stays, since callers may still hold its pointer. Lookups treat an empty folder as
    // not registered, and a later registration revives the same pointer.
    if (it != bundles.end()) it->second->folder.clear();
    return;
  }
  if (it == bundles.end()) it = bundles.emplace(identifier, std::make_unique<QVLCFBundle>()).first;
  it->second->folder = folder;
}

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID) {
  if (!bundleID) return nullptr;
  std::lock_guard<std::mutex> lock(gBundlesLock);
  auto it = Bundles().find(bundleID->utf8);
  if (it == Bundles().end() || it->second->folder.empty()) return nullptr;
  return it->second.get();
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) {
  if (!bundle) return nullptr;
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(gBundlesLock);
    // Copied under the lock, because another thread may move the bundle while the URL is being
    // built.
    folder = bundle->folder;
  }
  if (folder.empty()) return nullptr;
  CFStringRef path = qvlcf::MakeStringFromUTF8(folder);
  CFURLRef url = path ? CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, true)
                      : nullptr;
  CFRelease(path);
  return url;
}

CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle) {
  if (!bundle) return nullptr;
  // The path is the same for each bundle and has no base URL.
  CFStringRef text = qvlcf::MakeStringFromUTF8("Contents/Resources/");
  CFURLRef url = CFURLCreateWithString(nullptr, text, nullptr);
  CFRelease(text);
  return url;
}
