// The view bundle as a host loads it: the stand-in host reads the component's Cocoa view
// property, loads the bundle named there, finds the factory class by name and asks it for views.
// The bundle shares the platform frameworks with the host; its own code is reached only through
// the classes it registered.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/corefoundation/CFBundle.h"
#include "platform/corefoundation/CFRunLoop.h"
#include "platform/corefoundation/CSLaunchServices.h"
#include "tests/QVLTestHelpers.h"
#include "tests/auview/host/QVLStandInAUHost.h"
#include "tests/auview/support/QVLTestAudioUnit.h"

namespace Quorvale {
namespace {

// Width and height from a PNG file's header.
bool PNGSize(const std::string& path, uint32_t& width, uint32_t& height) {
  std::ifstream file(path, std::ios::binary);
  unsigned char header[24] = {};
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  auto word = [&](int at) {
    return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 | header[at + 3];
  };
  width = word(16);
  height = word(20);
  return true;
}

TEST(AUViewBundle, AHostLoadsTheBundleAndGetsViewsOfTheEditorsSize) {
  QVLTestAudioUnit unit(VG_AU_VIEW_BUNDLE_DIR);
  const long views = NSView::QVLLiveViewCount();
  {
    QVLStandInAUHost host;
    ASSERT_TRUE(host.LoadViewBundle(&unit)) << host.error;
    EXPECT_EQ(host.factory->interfaceVersion(), 0u);
    EXPECT_STREQ(host.factoryObject->description()->UTF8String(),
                 "Quorvale: Cocoa UI for Brightmoor Calderon Effects");
    CFStringRef identifier =
        CFStringCreateWithCString(kCFAllocatorDefault, "example.quorvale.VelvetGrindAUView", kCFStringEncodingUTF8);
    EXPECT_NE(CFBundleGetBundleWithIdentifier(identifier), nullptr);
    CFRelease(identifier);

    uint32_t width = 0, height = 0;
    ASSERT_TRUE(PNGSize(host.bundleFolder + "/Contents/Resources/bmp00500.png", width, height));
    for (NSSize proposed : {NSMakeSize(0, 0), NSMakeSize(10, 10), NSMakeSize(4000, 4000)}) {
      NSView* view = host.OpenView(&unit, proposed);
      ASSERT_NE(view, nil);
      EXPECT_EQ(view->frame().size.width, width);
      EXPECT_EQ(view->frame().size.height, height);
      EXPECT_EQ(view->mouseDownCanMoveWindow(), NO);
      host.DrainPool();
      EXPECT_EQ(view->retainCount(), 1u);  // alive only through the host's reference
      EXPECT_EQ(QVLAUListenerCount(), 2);
      unit.Automate(2, 33.0f);
      host.Run(0.2);  // the view's listener and the editor's timer run on the host's loop
      host.CloseView(view);
      EXPECT_EQ(QVLAUListenerCount(), 0);
    }
    EXPECT_EQ(host.OpenView(nullptr), nil);
  }
  EXPECT_EQ(NSView::QVLLiveViewCount(), views);
  EXPECT_EQ(NSClassFromString(NSString::stringWithUTF8String("QuorvaleVelvetGrind_CocoaViewFactory")), nil);
}

OSStatus RecordingOpener(const char* const*) { return 0; }

}  // namespace
}  // namespace Quorvale

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QVLSetURLOpener(&Quorvale::RecordingOpener);
  QVLRunLoopUseManualClock(800000000.0);
  int result = 2;
  {
    const qvltest::TemporaryHome home("vg-auview-bundle");
    if (home.made()) {
      NSAutoreleasePool* pool = NSAutoreleasePool::alloc()->init();
      result = RUN_ALL_TESTS();
      pool->drain();
    }
  }
  cairo_debug_reset_static_data();  // the bundle drew with the process's drawing libraries
  FcFini();
  return result;
}
