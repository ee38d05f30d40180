/*
 * Keeps one toolkit bitmap per id and finds the folder an Audio Unit reads its pictures from.
 * LoadBitmapFromResources chooses between folder and numbered resource by the switch and path
 * setIsAU stored, so setIsAU has to run before the loads it should affect. The map holds one
 * reference per entry, given up on reload or destruction; pointers from GetBitmap are borrowed.
 */
#include "editor/CQVLGUIContainerInterface.h"

#include <climits>

#include "editor/QVLBitmapIds.h"
#include "platform/corefoundation/CFBundle.h"
#include "platform/corefoundation/CFURL.h"

CQVLGUIContainerInterface::~CQVLGUIContainerInterface() {
  for (auto& entry : bitmaps) entry.second->forget();
}

int CQVLGUIContainerInterface::LoadBitmapFromResources(long id) {
  const auto cached = bitmaps.find(id);
  if (cached != bitmaps.end()) {
    VSTGUI::CBitmap* old = cached->second;
    // Taken out before the load, so a failed reload leaves no entry rather than a stale pointer.
    bitmaps.erase(cached);
    old->forget();
  }

  VSTGUI::CBitmap* bitmap = nullptr;
  // A file that cannot be read from the folder fails the load; the numbered resource is not tried.
  if (isAU && !resourcePath.empty()) {
    const std::string path = resourcePath + Quorvale::QVLBitmapFileName(id);
    if (VSTGUI::IPlatformBitmap* platformBitmap = VSTGUI::IPlatformBitmap::createFromPath(path.c_str())) {
      bitmap = new VSTGUI::CBitmap(platformBitmap);
      platformBitmap->forget();  // the bitmap holds its own reference
    }
  } else if (id >= INT_MIN && id <= INT_MAX) {
    bitmap = new VSTGUI::CBitmap(VSTGUI::CResourceDescription(static_cast<int>(id)));
    // The CBitmap object exists even when its resource was not found.
    if (!bitmap->isLoaded()) {
      bitmap->forget();
      bitmap = nullptr;
    }
  }
  if (!bitmap) return 1;
  bitmaps[id] = bitmap;
  return 0;
}

VSTGUI::CBitmap* CQVLGUIContainerInterface::GetBitmap(long id) {
  const auto it = bitmaps.find(id);
  return it == bitmaps.end() ? nullptr : it->second;
}

QVLRect CQVLGUIContainerInterface::getPosition(long id) {
  // The key is an int: unchecked, a 64-bit id of 4294967297 would be looked up as 1.
  if (!positions || id < INT_MIN || id > INT_MAX) return QVLRect();
  return (*positions)[static_cast<int>(id)];
}

void CQVLGUIContainerInterface::setIsAU(bool on, const char* bundleIdentifier) {
  isAU = on;
  if (!on || !bundleIdentifier) return;

  CFStringRef identifier =
      CFStringCreateWithCString(kCFAllocatorDefault, bundleIdentifier, kCFStringEncodingUTF8);
  if (!identifier) return;
  CFBundleRef bundle = CFBundleGetBundleWithIdentifier(identifier);  // not owned
  CFRelease(identifier);
  if (!bundle) return;

  CFURLRef bundleURL = CFBundleCopyBundleURL(bundle);
  CFURLRef resourcesURL = CFBundleCopyResourcesDirectoryURL(bundle);  // relative to the bundle
  CFURLRef folderURL = nullptr;
  if (bundleURL && resourcesURL)
    folderURL = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, bundleURL,
                                                      CFURLGetString(resourcesURL), true);
  char path[256];
  // False when the path and its terminator do not fit in 256 bytes; resourcePath then stays as it
  // was.
  if (folderURL && CFURLGetFileSystemRepresentation(folderURL, true,
                                                    reinterpret_cast<UInt8*>(path), sizeof path)) {
    resourcePath = path;
    if (resourcePath.empty() || resourcePath.back() != '/') resourcePath += '/';
  }
  // CFRelease must not be given null, and each of the three may be.
  if (folderURL) CFRelease(folderURL);
  if (resourcesURL) CFRelease(resourcesURL);
  if (bundleURL) CFRelease(bundleURL);
}
