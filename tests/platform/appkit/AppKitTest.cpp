// The AppKit stand-in's object model: reference counts and dealloc, autorelease pools, views
// holding their children, init failures, the class registry and the main bundle's texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/appkit/AppKit.h"

namespace {

// Shared by the tests that use RecordingView and outlives each of them, so each clears it before
// making views. Its order is the order in which dealloc ran.
std::vector<std::string> deallocated;

class RecordingView : public NSView {
 public:
  static RecordingView* alloc() { return new RecordingView; }
  std::string name;

 protected:
  void dealloc() override {
    // Logged before the base call, since NSView::dealloc is where a parent lets go of its
    // children: logging afterwards would put "child" ahead of "parent".
    deallocated.push_back(name);
    NSView::dealloc();
  }
};

// The caller owns the returned reference and must release or autorelease it. Don't call this while
// QVLFailNextInitWithFrame is armed, as the name is written straight into the result.
RecordingView* MakeView(const char* name) {
  RecordingView* view = static_cast<RecordingView*>(RecordingView::alloc()->initWithFrame(NSMakeRect(0, 0, 10, 20)));
  view->name = name;
  return view;
}

TEST(AppKit, PoolsDropTheirReferencesWhenDrainedInnermostFirst) {
  deallocated.clear();
  NSAutoreleasePool* outer = NSAutoreleasePool::alloc()->init();
  RecordingView* kept = MakeView("kept");
  // The count goes to 2 and the outer pool takes over one of them, so draining leaves the 1
  // checked below.
  kept->retain()->autorelease();
  NSAutoreleasePool* inner = NSAutoreleasePool::alloc()->init();
  MakeView("inner")->autorelease();
  // Counts across both pools: "kept" waits in the outer one, "inner" in the inner one.
  EXPECT_EQ(NSAutoreleasePool::QVLPendingCount(), 2u);
  outer->drain();  // drains the forgotten inner pool first
  EXPECT_EQ(deallocated, std::vector<std::string>{"inner"});
  EXPECT_EQ(kept->retainCount(), 1u);
  EXPECT_EQ(NSAutoreleasePool::QVLPendingCount(), 0u);
  kept->release();
  EXPECT_EQ(deallocated, (std::vector<std::string>{"inner", "kept"}));
  (void)inner;
}

TEST(AppKit, ViewsHoldTheirChildrenAndReleaseThemOnDealloc) {
  deallocated.clear();
  // A baseline, so views that were alive before the test don't matter.
  const long before = NSView::QVLLiveViewCount();
  RecordingView* parent = MakeView("parent");
  RecordingView* child = MakeView("child");
  parent->addSubview(child);
  child->release();  // the parent's reference keeps it
  EXPECT_EQ(child->superview(), parent);
  ASSERT_EQ(parent->subviews().size(), 1u);
  EXPECT_EQ(parent->frame().size.height, 20);
  EXPECT_EQ(parent->mouseDownCanMoveWindow(), YES);
  // One release logs both names: the parent's last reference goes, and its dealloc drops the only
  // one left on the child.
  parent->release();
  EXPECT_EQ(deallocated, (std::vector<std::string>{"parent", "child"}));
  EXPECT_EQ(NSView::QVLLiveViewCount(), before);
}

TEST(AppKit, AFailedInitReleasesTheObjectAndAnswersNil) {
  const long before = NSView::QVLLiveViewCount();
  NSView::QVLFailNextInitWithFrame(1);
  EXPECT_EQ(NSView::alloc()->initWithFrame(NSMakeRect(0, 0, 1, 1)), nil);
  // No pointer to the failed object remains, so the live count is what shows that it was released.
  EXPECT_EQ(NSView::QVLLiveViewCount(), before);
  // The armed failure was for one init only, so this one succeeds.
  NSView* view = NSView::alloc()->initWithFrame(NSMakeRect(0, 0, 1, 1));
  ASSERT_NE(view, nil);
  view->release();
  EXPECT_EQ(NSString::alloc()->initWithUTF8String(nullptr), nil);
}

NSObject* AllocPlain() { return NSObject::alloc(); }

TEST(AppKit, ClassesAreFoundByNameWhileRegistered) {
  static const QVLClass record = {"QVLTestClass", AllocPlain};
  // A different record under the same name, to show that the name decides a clash.
  static const QVLClass clash = {"QVLTestClass", AllocPlain};
  NSAutoreleasePool* pool = NSAutoreleasePool::alloc()->init();
  NSString* name = NSString::stringWithUTF8String("QVLTestClass");
  EXPECT_EQ(NSClassFromString(name), nil);
  ASSERT_TRUE(QVLRegisterClass(&record));
  EXPECT_FALSE(QVLRegisterClass(&clash));
  Class found = NSClassFromString(name);
  // The lookup answers the registered record's own address, so a record must live as long as its
  // registration; hence the statics.
  ASSERT_EQ(found, &record);
  EXPECT_STREQ(NSStringFromClass(found)->UTF8String(), "QVLTestClass");
  NSObject* object = found->alloc()->init();
  object->release();
  QVLUnregisterClass(&record);
  EXPECT_EQ(NSClassFromString(name), nil);
  pool->drain();
}

TEST(AppKit, MainBundleAnswersTheKeyWithoutALocalisation) {
  NSAutoreleasePool* pool = NSAutoreleasePool::alloc()->init();
  NSString* key = NSString::stringWithUTF8String("Hello");
  NSString* empty = NSString::stringWithUTF8String("");
  NSBundle* bundle = NSBundle::mainBundle();
  EXPECT_STREQ(bundle->localizedStringForKey(key, empty, nil)->UTF8String(), "Hello");
  // Without an entry a non-empty default wins; an empty one gives way to the key.
  EXPECT_STREQ(bundle->localizedStringForKey(key, NSString::stringWithUTF8String("Hi"), nil)->UTF8String(), "Hi");
  // The literal is split because the "e" of "ezi" would otherwise be read as another digit of the
  // hex escape.
  NSBundle::QVLSetLocalizedString("Hello", "Gr\xC3\xBC" "ezi");
  EXPECT_STREQ(bundle->localizedStringForKey(key, empty, nil)->UTF8String(), "Gr\xC3\xBC" "ezi");
  // Naming another table bypasses the text set above, so the key comes back.
  EXPECT_STREQ(bundle->localizedStringForKey(key, empty, NSString::stringWithUTF8String("Other"))->UTF8String(), "Hello");
  // The texts are set through static calls and would otherwise carry over into later tests.
  NSBundle::QVLResetLocalizedStrings();
  EXPECT_STREQ(bundle->localizedStringForKey(nil, nil, nil)->UTF8String(), "");
  pool->drain();
}

}  // namespace
