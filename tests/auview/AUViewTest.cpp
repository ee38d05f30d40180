// The Audio Unit view as a host drives it, through the stand-in host with the view classes linked
// into the test: the factory, the view's size and lifetime, binding to the unit, knobs and host
// changes, rebinding and teardown. A snapshot of the view goes to the working folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "auview/CQVLCocoaAUController.h"
#include "auview/CQVLFretForgeVGREditorAU.h"
#include "auview/QuorvaleVelvetGrind_CocoaView.h"
#include "editor/CQVLFretForgeGUIContainer.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "platform/corefoundation/CFBundle.h"
#include "platform/corefoundation/CFRunLoop.h"
#include "platform/vstgui/QVLInput.h"
#include "tests/auview/host/QVLStandInAUHost.h"
#include "tests/auview/support/QVLTestAudioUnit.h"
#include "tests/auview/support/QVLTestFolders.h"
#include "tests/auview/support/QVLViewFixture.h"

namespace Quorvale {
namespace {

using Call = QVLTestAudioUnit::Call;

// Fixture for the tests below. Each test leaves through TearDown, which checks that nothing of the
// views stays registered in the process, so a view that leaks a listener fails in the test that
// opened it.
class AUView : public QVLViewFixture {
 protected:
  void TearDown() override {
    // The host has to go before the two checks, because they describe the state after its
    // destruction.
    host.reset();
    EXPECT_EQ(QVLAUListenerCount(), 0);
    EXPECT_EQ(BRMGUIContainer, nullptr);
  }
  // Gives null for a view of another class. The helpers below use the result unchecked, so a test
  // asserts that the view is not nil before calling them.
  static QuorvaleVelvetGrind_CocoaView* AsView(NSView* view) {
    return dynamic_cast<QuorvaleVelvetGrind_CocoaView*>(view);
  }
  // Looks the control up in the set shown at the moment of the call. Null means no editor, no
  // control set yet, or no such tag in the set, which depends on the model.
  static VSTGUI::CControl* Control(NSView* view, long tag) {
    CQVLFretForgeVGREditorAU* editor = AsView(view)->getEditor();
    return editor && editor->currentCtrlSet ? editor->currentCtrlSet->GetControl(tag) : nullptr;
  }
  static CQVLCocoaAUController* ControllerOf(NSView* view) {
    return static_cast<CQVLCocoaAUController*>(AsView(view)->getEditor()->controller);
  }
  void Run(double seconds) { host->Run(seconds); }
};

TEST_F(AUView, TheFactoryAnswersItsVersionAndDescription) {
  EXPECT_EQ(host->className, "QuorvaleVelvetGrind_CocoaViewFactory");
  EXPECT_EQ(host->factory->interfaceVersion(), 0u);
  EXPECT_STREQ(host->factoryObject->description()->UTF8String(),
               "Quorvale: Cocoa UI for Brightmoor Calderon Effects");
  // The same factory object answers with the new text, so the description is looked up at each
  // call and not kept from the first one.
  NSBundle::QVLSetLocalizedString("Quorvale: Cocoa UI for Brightmoor Calderon Effects", "Vue Cocoa");
  EXPECT_STREQ(host->factoryObject->description()->UTF8String(), "Vue Cocoa");
  // The replaced string would otherwise stay in force for later tests in this process.
  NSBundle::QVLResetLocalizedStrings();
  EXPECT_EQ(host->OpenView(nullptr), nil);
}

TEST_F(AUView, EveryProposedSizeGivesTheEditorsSizeAndTheHostHoldsTheOnlyReference) {
  for (NSSize proposed : {NSMakeSize(0, 0), NSMakeSize(10, 10), NSMakeSize(4000, 4000)}) {
    NSView* view = host->OpenView(unit.get(), proposed);
    ASSERT_NE(view, nil);
    CQVLFretForgeVGREditorAU* editor = AsView(view)->getEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->background, nullptr);
    EXPECT_EQ(view->frame().origin.x, 0);
    EXPECT_EQ(view->frame().size.width, editor->background->getWidth());
    EXPECT_EQ(view->frame().size.height, editor->background->getHeight());
    EXPECT_GT(view->frame().size.width, 0);
    EXPECT_EQ(view->mouseDownCanMoveWindow(), NO);
    EXPECT_EQ(view->retainCount(), 2u);  // the host's and the pending autorelease
    // Draining settles the pending autorelease, so the count falls from 2 to 1 and CloseView gives
    // up the last reference.
    host->DrainPool();
    EXPECT_EQ(view->retainCount(), 1u);
    EXPECT_EQ(VSTGUI::QVLFindFrame(view) != nullptr, true);
    host->CloseView(view);
  }
}

TEST_F(AUView, TheViewShowsTheUnitsValuesAndPresets) {
  // The values and the preset are set before the view exists, so it has to fetch them from the
  // unit when it opens; no change notification could bring them.
  unit->Automate(2, 80.0f);
  unit->Automate(1, 6.0f);
  CFStringRef mine = CFStringCreateWithCString(kCFAllocatorDefault, "Mine", kCFStringEncodingUTF8);
  ASSERT_EQ(AudioUnitSetProperty(unit.get(), kQVLProperty_SaveUserPresetAs, kAudioUnitScope_Global, 0, mine, 8), noErr);
  CFRelease(mine);
  NSView* view = host->OpenView(unit.get());
  ASSERT_NE(view, nil);
  CQVLFretForgeVGREditorAU* editor = AsView(view)->getEditor();
  // Read before the loop runs: opening alone marks all eight slots, and the controls are looked at
  // only after the idle.
  for (int slot = 0; slot < 8; ++slot) EXPECT_NE(editor->dirty[slot].load(), 0) << slot;
  Run(0.15);  // the first idle
  ASSERT_NE(Control(view, 2), nullptr);
  for (long tag = 2; tag < 8; ++tag) {
    VSTGUI::CControl* knob = Control(view, tag);
    if (!knob) continue;  // the model shows fewer knobs
    EXPECT_NEAR(knob->getValue(), editor->ConvertPhysValueToControl(tag, unit->Value(tag)), 1e-6) << tag;
  }
  EXPECT_EQ(editor->factoryPresets, unit->engine->factoryPresetNames);
  ASSERT_EQ(editor->userPresets.count("Mine"), 1u);
  EXPECT_EQ(editor->userPresets.at("Mine"), 8);  // user presets are numbered after the factory ones
  // The preset menu: the eight factory names, a separator, then the user presets.
  auto* menu = dynamic_cast<VSTGUI::COptionMenu*>(Control(view, 12));
  ASSERT_NE(menu, nullptr);
  // 8 factory names + 1 separator + 1 user preset = 10, so the separator is entry 8 and "Mine" is
  // entry 9.
  ASSERT_EQ(menu->getNbEntries(), 10);
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(menu->getEntry(i)->getTitle(), unit->engine->factoryPresetNames[i].c_str());
  EXPECT_STREQ(menu->getEntry(9)->getTitle(), "Mine");
  host->CloseView(view);
}

TEST_F(AUView, KnobsAndTheFootSwitchSetTheUnitAndHostChangesComeBack) {
  unit->Automate(1, 6.0f);  // "808 Screamer": three knobs (the first model has none)
  NSView* view = host->OpenView(unit.get());
  ASSERT_NE(view, nil);
  CQVLFretForgeVGREditorAU* editor = AsView(view)->getEditor();
  Run(0.15);
  VSTGUI::CControl* knob = Control(view, 2);
  ASSERT_NE(knob, nullptr);
  knob->setValue(0.425f);
  // setValue changes only the control; valueChanged carries it to the unit. The unit has 42.5 for
  // 0.425 at once, with no run of the loop between.
  editor->valueChanged(knob);  // as the knob reports a drag
  EXPECT_NEAR(unit->Value(2), 42.5f, 1e-4);

  unit->Automate(0, 1.0f);
  // Lets the view's switch follow the host to 1 first, so that the click turns it from on to off.
  Run(0.2);
  VSTGUI::CControl* footSwitch = Control(view, 0);
  ASSERT_NE(footSwitch, nullptr);
  VSTGUI::CFrame* frame = VSTGUI::QVLFindFrame(view);
  ASSERT_NE(frame, nullptr);
  VSTGUI::QVLClick(frame, VSTGUI::QVLGetFrameCenter(footSwitch));
  EXPECT_EQ(unit->Value(0), 0.0f);

  unit->Automate(3, 64.0f);
  // A host change reaches the knob only through the run loop: first the listener's delivery, then
  // the editor's idle.
  Run(0.25);
  VSTGUI::CControl* third = Control(view, 3);
  if (third) {
    EXPECT_NEAR(third->getValue(), editor->ConvertPhysValueToControl(3, 64.0), 1e-6);
  }
  // A picture of what the user sees, beside the test binary's working folder.
  EXPECT_TRUE(VSTGUI::QVLSaveFramePNG(frame, "auview-808-screamer-off.png"));
  host->CloseView(view);
}

TEST_F(AUView, RebindingToTheSameUnitChangesNothingAndAnotherUnitIsShown) {
  unit->Automate(1, 6.0f);
  NSView* view = host->OpenView(unit.get());
  ASSERT_NE(view, nil);
  QuorvaleVelvetGrind_CocoaView* auView = AsView(view);
  AUParameterListenerRef before = ControllerOf(view)->paramListenerRef;
  // Opening the view filled the log. Once it is cleared, an empty log proves that binding the same
  // unit again made no logged call.
  unit->ClearLog();
  auView->setAudioUnit(unit.get());
  EXPECT_EQ(ControllerOf(view)->paramListenerRef, before);
  EXPECT_TRUE(unit->log.empty());
  EXPECT_EQ(QVLAUParameterSubscriptionCount(), 8);

  // A local unit, so the view must let go of it before the test ends; the null binding and
  // CloseView below do that.
  QVLTestAudioUnit other;
  other.Automate(1, 6.0f);
  other.Automate(2, 12.0f);
  auView->setAudioUnit(&other);
  // Still eight and not sixteen: the subscriptions to the first unit were removed when those to
  // the second were made.
  EXPECT_EQ(QVLAUParameterSubscriptionCount(), 8);
  EXPECT_EQ(QVLAUListenerCount(), 2);
  EXPECT_EQ(auView->getAudioUnit(), &other);
  Run(0.15);
  CQVLFretForgeVGREditorAU* editor = auView->getEditor();
  EXPECT_NEAR(Control(view, 2)->getValue(), editor->ConvertPhysValueToControl(2, 12.0), 1e-6);

  auView->setAudioUnit(nullptr);  // unbound: no listeners, the editor keeps its values
  EXPECT_EQ(QVLAUListenerCount(), 0);
  host->CloseView(view);
}

TEST_F(AUView, ClosingTakesTheEditorDownBeforeDeletingAndDropsQueuedNotifications) {
  NSView* first = host->OpenView(unit.get());
  NSView* second = host->OpenView(unit.get());
  ASSERT_NE(first, nil);
  ASSERT_NE(second, nil);
  // With the autoreleases settled, the host's references are the only ones, so each CloseView
  // really destroys its view.
  host->DrainPool();
  CQVLFretForgeGUIContainer* shared = BRMGUIContainer;
  ASSERT_NE(shared, nullptr);
  // The loop doesn't run between this change and the closing of the first view, so its
  // notification is still waiting when that controller goes.
  ControllerOf(first)->setParamNormalized(4, 20.0);  // queued for both controllers
  host->CloseView(first);
  EXPECT_EQ(VSTGUI::QVLFindFrame(first), nullptr);
  EXPECT_EQ(BRMGUIContainer, shared);  // the second view still uses it
  EXPECT_EQ(QVLAUListenerCount(), 2);
  Run(0.2);  // the first controller is gone; only the second hears the change
  host->CloseView(second);
  EXPECT_EQ(BRMGUIContainer, nullptr);
  EXPECT_EQ(QVLAUListenerCount(), 0);
  // The loop reports finished only when its mode has nothing left to wait for; a forgotten timer
  // would make it run on and return another result.
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.5, false), kCFRunLoopRunFinished);  // no timer left
}

TEST_F(AUView, AFailingViewInitAnswersNilAndLeavesNothingBehind) {
  const long views = NSView::QVLLiveViewCount();
  // Only one init fails. The second OpenView below succeeds, which shows that the failure left the
  // factory usable.
  NSView::QVLFailNextInitWithFrame(1);
  EXPECT_EQ(host->OpenView(unit.get()), nil);
  EXPECT_EQ(NSView::QVLLiveViewCount(), views);
  EXPECT_EQ(QVLAUListenerCount(), 0);
  EXPECT_EQ(BRMGUIContainer, nullptr);
  EXPECT_EQ(unit->Count(Call::kGetParameter, 0), 0u);  // never bound
  NSView* view = host->OpenView(unit.get());
  EXPECT_NE(view, nil);
  host->CloseView(view);
}

TEST_F(AUView, WithoutItsBitmapsTheViewIsEmptyButWorks) {
  const std::string empty = std::string(std::getenv("XDG_DATA_HOME")) + "/no-bitmaps.bundle";
  std::filesystem::create_directories(empty + "/Contents/Resources");
  // Points the bundle identifier at a folder without images. This must come before OpenView, since
  // the editor finds its artwork through the identifier.
  QVLRegisterBundle(kQVLAUViewBundleIdentifier, empty.c_str());
  NSView* view = host->OpenView(unit.get());
  ASSERT_NE(view, nil);
  // The view takes its size from the background bitmap, so without one it is 0 by 0.
  EXPECT_EQ(view->frame().size.width, 0);
  EXPECT_EQ(view->frame().size.height, 0);
  Run(0.15);
  // No value is checked here: the delivery and the idle just have to get through without any
  // bitmaps.
  unit->Automate(2, 10.0f);
  Run(0.15);
  host->CloseView(view);
  // The registration outlives the test, so the real artwork is put back for views opened later.
  QVLRegisterBundle(kQVLAUViewBundleIdentifier, QVL_ARTWORK_BUNDLE_DIR);
}

}  // namespace
}  // namespace Quorvale
