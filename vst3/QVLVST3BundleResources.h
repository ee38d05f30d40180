// The editor's artwork in the VST3 build lies in the bundle, as files "bmp%05d.png" in
// <bundle>/Contents/Resources. The module finds that folder from its own file,
// <bundle>/Contents/<architecture>/<name>.so, and points the toolkit's numbered resources at it.
// A program that links the plug-in itself (it lies in no bundle) keeps the compiled-in artwork.
//
// Threads: main thread.
#pragma once

#include <string>

namespace Quorvale {

// The Resources folder of the bundle that holds this module, or empty when it lies in none.
std::string QVLModuleResourcesFolder();
// Sets the toolkit's resource folder from QVLModuleResourcesFolder (once it is found, every call
// after the first does nothing).
void QVLUseBundleResources();

}  // namespace Quorvale
