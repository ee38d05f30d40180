/*
 * Acts as the host side of a Cocoa view: it asks a unit for its view class, makes a factory of
 * that class and opens views from it. ReadCocoaUI has to fill className and bundleFolder before
 * MakeFactory looks the class up, and a bundle is loaded in between. Failures on that path leave
 * their reason in error.
 */
#include "tests/auview/host/QVLStandInAUHost.h"

#include <dlfcn.h>

#include <algorithm>

#include "params/QVLUtilities.h"
#include "platform/audiounit/AudioUnitProperties.h"
#include "platform/corefoundation/CFRunLoop.h"
#include "platform/corefoundation/CFURL.h"

namespace Quorvale {

QVLStandInAUHost::QVLStandInAUHost() : pool(NSAutoreleasePool::alloc()->init()) {}

QVLStandInAUHost::~QVLStandInAUHost() {
  // Views, factory and pooled objects may run code from the bundle when they go, so the classes
  // are unregistered and the library closed only after them.
  for (NSView* view : openViews) view->release();
  if (factoryObject) factoryObject->release();
  pool->drain();
  if (unregisterLinked) unregisterLinked();
  if (library) dlclose(library);
}

bool QVLStandInAUHost::ReadCocoaUI(AudioUnit unit) {
  AudioUnitCocoaViewInfo info = {};
  UInt32 size = sizeof info;
  if (AudioUnitGetProperty(unit, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &info, &size) != noErr ||
      size < sizeof info) {
    error = "the unit names no Cocoa view";
    return false;
  }
  UInt8 path[1024] = {};
  const bool gotPath = CFURLGetFileSystemRepresentation(info.mCocoaAUViewBundleLocation, true, path, sizeof path);
  // Copied into className before the C string is given back, and the C string is given back before
  // the CFString it came from is released.
  const char* name = QVLGetCStringFromCFString(info.mCocoaAUViewClass[0]);
  className = name ? name : "";
  QVLReleaseCStringFromCFString(info.mCocoaAUViewClass[0], name);
  // Both references belong to the host once the property call has succeeded.
  CFRelease(info.mCocoaAUViewBundleLocation);
  CFRelease(info.mCocoaAUViewClass[0]);
  if (!gotPath) {
    error = "the bundle location is no path";
    return false;
  }
  bundleFolder = reinterpret_cast<const char*>(path);
  while (bundleFolder.size() > 1 && bundleFolder.back() == '/') bundleFolder.pop_back();
  return true;
}

bool QVLStandInAUHost::MakeFactory() {
  Class found = NSClassFromString(NSString::stringWithUTF8String(className.c_str()));
  if (!found) {
    error = "no class " + className;
    return false;
  }
  factoryObject = found->alloc()->init();
  // If the cast fails, factoryObject stays set and the destructor releases it.
  factory = dynamic_cast<AUCocoaUIBase*>(factoryObject);
  if (!factory) {
    error = className + " is no view factory";
    return false;
  }
  return true;
}

bool QVLStandInAUHost::LoadViewBundle(AudioUnit unit) {
  if (!ReadCocoaUI(unit)) return false;
  // "/x/VG.bundle" gives "VG", hence "/x/VG.bundle/Contents/x86_64-linux/VG.so".
  std::string name = bundleFolder.substr(bundleFolder.rfind('/') + 1);
  const std::size_t dot = name.rfind(".bundle");
  if (dot != std::string::npos) name.erase(dot);
  const std::string executable = bundleFolder + "/Contents/x86_64-linux/" + name + ".so";
  library = dlopen(executable.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    error = dlerror();
    return false;
  }
  return MakeFactory();
}

NSView* QVLStandInAUHost::OpenView(AudioUnit unit, NSSize proposed) {
  NSView* view = factory ? factory->uiViewForAudioUnit(unit, proposed) : nil;
  // The host's own reference keeps the view alive across DrainPool.
  if (view) openViews.push_back(static_cast<NSView*>(view->retain()));
  return view;
}

void QVLStandInAUHost::CloseView(NSView* view) {
  auto found = std::find(openViews.begin(), openViews.end(), view);
  // Views not in the list are ignored, so closing one twice releases it once.
  if (found == openViews.end()) return;
  openViews.erase(found);
  view->release();
}

void QVLStandInAUHost::DrainPool() {
  pool->drain();
  pool = NSAutoreleasePool::alloc()->init();
}

void QVLStandInAUHost::Run(double seconds) { CFRunLoopRunInMode(kCFRunLoopDefaultMode, seconds, false); }

}  // namespace Quorvale
