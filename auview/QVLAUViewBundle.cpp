// What the view bundle does when a host loads it: registers its factory class by name, so that
// the host finds the class the unit names, and tells Core Foundation where the bundle lies, so
// that the editor finds its bitmaps among the bundle's resources. Unloading undoes both.
#include <dlfcn.h>

#include <string>

#include "auview/QuorvaleVelvetGrind_CocoaViewFactory.h"
#include "editor/CQVLFretForgeGUIContainer.h"
#include "platform/corefoundation/CFBundle.h"

namespace {

// The bundle folder: this library lies in <bundle>/Contents/<platform folder>/.
std::string BundleFolder() {
  Dl_info info = {};
  if (!dladdr(reinterpret_cast<void*>(&BundleFolder), &info) || !info.dli_fname) return std::string();
  std::string path = info.dli_fname;
  for (int level = 0; level < 3; ++level) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    path.erase(slash);
  }
  return path;
}

__attribute__((constructor)) void LoadBundle() {
  try {
    QVLRegisterAUViewClasses();
    const std::string folder = BundleFolder();
    if (!folder.empty()) QVLRegisterBundle(kQVLAUViewBundleIdentifier, folder.c_str());
  } catch (...) {
    // A failed registration leaves the class unknown to the host; nothing may escape the loader.
  }
}

__attribute__((destructor)) void UnloadBundle() {
  try {
    QVLUnregisterAUViewClasses();
    QVLRegisterBundle(kQVLAUViewBundleIdentifier, nullptr);
  } catch (...) {
  }
}

}  // namespace
