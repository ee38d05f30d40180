// The module's exported entry and exit hooks. A Linux host calls ModuleEntry/ModuleExit; the
// bundle hooks bundleEntry/bundleExit are exported as well. All four share one counter: the
// first entry keeps the handle and calls InitModule, the last exit calls DeinitModule.
//
// Threads: main thread (the host loads and unloads the module there).
#include "platform/vst3/sdk/main.h"

namespace {

int gModuleCounter = 0;
void* gModuleHandle = nullptr;

bool Enter(void* handle) {
  try {
    if (++gModuleCounter == 1) {
      gModuleHandle = handle;
      return InitModule();
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool Leave() {
  try {
    if (gModuleCounter <= 0) return false;
    if (--gModuleCounter == 0) {
      gModuleHandle = nullptr;
      return DeinitModule();
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

void* QVLGetModuleHandle() { return gModuleHandle; }

extern "C" {
QVL_VST3_EXPORT bool ModuleEntry(void* sharedLibraryHandle) { return Enter(sharedLibraryHandle); }
QVL_VST3_EXPORT bool ModuleExit() { return Leave(); }
QVL_VST3_EXPORT bool bundleEntry(void* bundle) { return Enter(bundle); }
QVL_VST3_EXPORT bool bundleExit() { return Leave(); }
}
