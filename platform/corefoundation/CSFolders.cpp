/*
 * Finds the user's data folder from the environment, creates it on request and hands its path out
 * through a fixed-size record. A lookup picks the path, trims it, checks its length and only then
 * touches the file system, so an overlong path creates no folders.
 */
#include "platform/corefoundation/CSFolders.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes every missing folder of an absolute path.
bool MakeFolders(const std::string& path) {
  // Starting at index 1 skips the root slash. For "/a/b" the prefixes are "/a" and then, with
  // slash at npos, the whole path, after which the loop ends.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // An existing entry passes the loop even when it is a plain file, so the result is checked here.
  return IsDirectory(path);
}

std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') {
    std::string h = home;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    return (h == "/" ? std::string() : h) + "/.local/share";
  }
  return std::string();
}

}  // namespace

OSErr FSFindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, FSRef* foundRef) {
  if (!foundRef) return paramErr;
  if (vRefNum != kOnAppropriateDisk) return nsvErr;
  if (folderType != kApplicationSupportFolderType) return fnfErr;
  std::string path = DataHome();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty() || path.size() >= sizeof foundRef->path) return fnfErr;
  if (!IsDirectory(path) && !(createFolder && MakeFolders(path))) return fnfErr;
  std::memcpy(foundRef->path, path.c_str(), path.size() + 1);
  return noErr;
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
  if (!ref || !path) return paramErr;
  // The bounded scan keeps a record without a terminator from being read past its end.
  const size_t length = strnlen(ref->path, sizeof ref->path);
  if (length >= sizeof ref->path || length + 1 > maxPathSize) return paramErr;
  std::memcpy(path, ref->path, length + 1);
  return noErr;
}
