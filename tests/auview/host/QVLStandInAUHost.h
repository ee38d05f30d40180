// The tests' Audio Unit host: finds the view class the unit names in its Cocoa view property,
// makes a factory and asks it for views, keeps them as a host keeps them (retained, inside an
// autorelease pool of its own), and runs the main thread's run loop in the default mode.
//
// It either loads the view bundle the property names (dlopen, as a host does) or uses the view
// classes linked into the test itself, registered as the bundle registers them; both paths then
// look the class up by name and drive the same factory code.
//
// Threads: the test's main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/appkit/AppKit.h"
#include "platform/audiounit/AUCocoaUIView.h"

namespace Quorvale {

class QVLStandInAUHost {
 public:
  QVLStandInAUHost();
  ~QVLStandInAUHost();
  QVLStandInAUHost(const QVLStandInAUHost&) = delete;
  QVLStandInAUHost& operator=(const QVLStandInAUHost&) = delete;

  // Reads the unit's kAudioUnitProperty_CocoaUI, loads <bundle>/Contents/x86_64-linux/<name>.so
  // and makes a factory of the class it names. False (with the reason in error) on any failure.
  bool LoadViewBundle(AudioUnit unit);
  // The same with the classes linked into the test: registers them and makes the factory of the
  // class the unit names (QVLStandInAUHostLinked.cpp, in tests that link the view).
  bool UseLinkedViewClasses(AudioUnit unit);

  // The factory's view for unit, retained by the host (nil when it answered nil).
  NSView* OpenView(AudioUnit unit, NSSize proposed = NSMakeSize(400, 300));
  // Releases a view the host opened (the host releases those still open when it goes).
  void CloseView(NSView* view);
  // Drains the host's pool and starts a new one (what the host's event loop does per event).
  void DrainPool();
  // Runs the main thread's run loop in the default mode for seconds.
  void Run(double seconds);

  AUCocoaUIBase* factory = nullptr;
  NSObject* factoryObject = nullptr;
  std::string bundleFolder;
  std::string className;
  std::string error;

 private:
  bool ReadCocoaUI(AudioUnit unit);
  bool MakeFactory();
  std::vector<NSView*> openViews;
  void* library = nullptr;
  NSAutoreleasePool* pool = nullptr;
  void (*unregisterLinked)() = nullptr;
};

}  // namespace Quorvale
