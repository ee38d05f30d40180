/*
 * Asks the dynamic loader where this module's file lies, climbs two folders to find the bundle's
 * Resources, and hands that path to the bitmap loader on the first call.
 */
#include "vst3/QVLVST3BundleResources.h"

#include <dlfcn.h>

#include "platform/vstgui/CBitmap.h"

namespace Quorvale {

namespace {

// The path without its last component ("" when it has none).
std::string Parent(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string QVLModuleResourcesFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&QVLModuleResourcesFolder), &info) == 0 || !info.dli_fname)
    return std::string();
  const std::string architecture = Parent(info.dli_fname);  // …/Contents/x86_64-linux
  const std::string contents = Parent(architecture);
  // For /p/A.vst3/Contents/x86_64-linux/A.so, contents is /p/A.vst3/Contents and passes. A path
  // such as /usr/bin/app gives /usr and is turned down.
  if (architecture.empty() || LastComponent(contents) != "Contents") return std::string();
  return contents + "/Resources";
}

void QVLUseBundleResources() {
  static bool done = false;
  if (done) return;
  const std::string folder = QVLModuleResourcesFolder();
  if (!folder.empty()) VSTGUI::QVLSetBitmapResourceFolder(folder.c_str());
  // Set even when no folder was found, so the lookup is not repeated.
  done = true;
}

}  // namespace Quorvale
