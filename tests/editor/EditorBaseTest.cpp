// The editor base: dirty slots and the idle, the value paths through the controller per build,
// edits, open and knob mode.
#include <gtest/gtest.h>

#include <algorithm>

#include "params/CQVLFretForgeParamInfo.h"
#include "tests/editor/EditorTestSupport.h"

using namespace vgtest;
using Quorvale::kQVLIsAudioUnitBuild;
using Quorvale::kQVLIsProToolsBuild;
using Quorvale::kQVLIsVST3Build;

namespace {

int Count(const std::vector<std::pair<int, float>>& shown, int index) {
  return static_cast<int>(std::count_if(shown.begin(), shown.end(),
                                        [index](const auto& s) { return s.first == index; }));
}

TEST(EditorBase, FreshEditorHasAnyDirtyButNoSlotAndItsFirstIdleReadsNothing) {
  EditorOverRecorder e;
  ASSERT_NE(e.controller, nullptr);
  EXPECT_EQ(e.editor->slotCount, kSlots);
  EXPECT_TRUE(e.editor->anyDirty.load());
  e.editor->idle();
  EXPECT_EQ(e.controller->TotalReads(), 0);
  EXPECT_TRUE(e.editor->shown.empty());
  EXPECT_FALSE(e.editor->anyDirty.load());
}

TEST(EditorBase, UpdateViewOutsideTheSlotsChangesNothing) {
  EditorOverRecorder e;
  e.editor->idle();
  for (int index : {-1, static_cast<int>(kSlots), static_cast<int>(kSlots) + 5})
    e.editor->UpdateView(index, 0.5);
  EXPECT_FALSE(e.editor->anyDirty.load());
  e.editor->idle();
  EXPECT_EQ(e.controller->TotalReads(), 0);
  EXPECT_TRUE(e.editor->shown.empty());  // no immediate display either
}

TEST(EditorBase, ManyUpdatesOfOneSlotGiveOneReadAndOneDisplayAtTheIdle) {
  EditorOverRecorder e;
  const int slot = static_cast<int>(kFirst) + 2;  // the first knob
  e.controller->values[slot] = 0.25;
  for (int k = 1; k <= 5; ++k) e.editor->UpdateView(slot, 0.1 * k);
  // Only the VST3 build shows each host value at once.
  EXPECT_EQ(Count(e.editor->shown, slot), kQVLIsVST3Build ? 5 : 0);
  if (kQVLIsVST3Build) {
    EXPECT_FLOAT_EQ(e.editor->shown.back().second, 0.5f);
  }
  e.editor->shown.clear();

  e.editor->idle();
  EXPECT_EQ(e.controller->reads[slot].load(), 1);
  EXPECT_EQ(e.controller->TotalReads(), 1);
  ASSERT_EQ(e.editor->shown.size(), 1u);
  EXPECT_EQ(e.editor->shown[0].first, slot);
  EXPECT_FLOAT_EQ(e.editor->shown[0].second, 0.25f);

  e.editor->idle();  // nothing marked since
  EXPECT_EQ(e.controller->TotalReads(), 1);
}

TEST(EditorBase, IdleWithoutControllerKeepsEveryMarkForTheFirstIdleWithOne) {
  EditorOverRecorder e(false);
  ASSERT_EQ(e.editor->controller, nullptr);
  e.editor->UpdateView(0, 0.0);
  e.editor->UpdateView(static_cast<int>(kSlots) - 1, 0.0);
  e.editor->shown.clear();
  for (int k = 0; k < 3; ++k) e.editor->idle();
  EXPECT_TRUE(e.editor->shown.empty());
  EXPECT_TRUE(e.editor->anyDirty.load());

  e.SetControllerLater();
  e.controller->values[0] = 0.75;
  e.editor->idle();
  EXPECT_EQ(e.controller->TotalReads(), 2);
  EXPECT_EQ(Count(e.editor->shown, 0), 1);
  EXPECT_EQ(Count(e.editor->shown, static_cast<int>(kSlots) - 1), 1);
}

// The Pro Tools real-time callback may mark a slot while the idle is scanning: marks set during
// the scan, for the slot being read or one already passed, must reach the next idle.
TEST(EditorBase, MarksSetDuringTheScanAreKeptForTheNextIdle) {
  EditorOverRecorder e;
  e.editor->idle();
  const int early = static_cast<int>(kFirst), late = static_cast<int>(kFirst) + 5;
  bool marking = true;
  e.controller->onRead = [&](long index) {
    if (!marking || index != late) return;
    e.editor->UpdateView(late, 0.0);   // the slot being read
    e.editor->UpdateView(early, 0.0);  // a slot the scan has passed
  };
  e.editor->UpdateView(late, 0.0);
  e.editor->idle();
  EXPECT_EQ(e.controller->reads[late].load(), 1);
  EXPECT_EQ(e.controller->reads[early].load(), 0);
  marking = false;
  e.editor->idle();
  EXPECT_EQ(e.controller->reads[late].load(), 2);
  EXPECT_EQ(e.controller->reads[early].load(), 1);
  e.editor->idle();
  EXPECT_EQ(e.controller->TotalReads(), 3);
}

// Values cross the controller as control values in the Pro Tools and VST3 builds, as physical
// values in the Audio Unit build; the editor converts only there.
TEST(EditorBase, ValuesAreConvertedOnlyInTheAudioUnitBuild) {
  EditorOverRecorder e;
  CQVLFretForgeParamInfo info(0);
  e.editor->paramInfo = &info;
  const long knob = kFirst + 2, model = kFirst + 1;

  auto* control = new VSTGUI::CControl(VSTGUI::CRect(0, 0, 10, 10), e.editor.get(),
                                       static_cast<VSTGUI::int32>(knob));
  control->setValueNormalized(0.425f);
  e.editor->valueChanged(control);
  control->forget();
  ASSERT_EQ(e.controller->writes.size(), 1u);
  EXPECT_EQ(e.controller->writes[0].first, knob);
  EXPECT_NEAR(e.controller->writes[0].second, kQVLIsAudioUnitBuild ? 42.5 : 0.425, 1e-4);

  e.editor->idle();
  e.controller->values[model] = kQVLIsAudioUnitBuild ? 7.0 : 1.0;
  e.editor->UpdateView(static_cast<int>(model), 0.0);
  e.editor->shown.clear();
  e.editor->idle();
  ASSERT_EQ(e.editor->shown.size(), 1u);
  EXPECT_FLOAT_EQ(e.editor->shown[0].second, 1.0f);

  // An index the table does not know passes unchanged, also where the build converts.
  EXPECT_DOUBLE_EQ(e.editor->ConvertControlValueToPhys(kFirst + 9, 0.3), 0.3);
  EXPECT_DOUBLE_EQ(e.editor->ConvertPhysValueToControl(-1, 0.3), 0.3);
  e.editor->paramInfo = nullptr;
}

TEST(EditorBase, EveryControlsBeginAndEndEditReachTheControllerWithItsTag) {
  EditorOverRecorder e;
  std::vector<std::string> expected;
  for (long tag = 0; tag <= kFirst + 19; ++tag) {
    auto* control = new VSTGUI::CControl(VSTGUI::CRect(0, 0, 10, 10), e.editor.get(),
                                         static_cast<VSTGUI::int32>(tag));
    control->beginEdit();
    control->endEdit();
    control->forget();
    expected.push_back("begin " + std::to_string(tag));
    expected.push_back("end " + std::to_string(tag));
  }
  EXPECT_EQ(e.controller->edits, expected);
  auto* control = new VSTGUI::CControl(VSTGUI::CRect(0, 0, 10, 10), e.editor.get(), 3);
  EXPECT_EQ(e.editor->controlModifierClicked(control, VSTGUI::kShift | VSTGUI::kLButton), 0);
  control->forget();
}

TEST(EditorBase, NoControllerMeansNothingIsSent) {
  EditorOverRecorder e(false);
  auto* control = new VSTGUI::CControl(VSTGUI::CRect(0, 0, 10, 10), e.editor.get(), 2);
  e.editor->valueChanged(control);
  control->beginEdit();
  control->endEdit();
  control->forget();
  e.editor->setValueToSKDController(2, 0.5f);  // reaching here without a crash is the point
}

TEST(EditorBase, OpenCallsEditorAttachedOnlyInTheProToolsBuild) {
  EditorOverRecorder e;
  int window = 0;
  EXPECT_TRUE(e.editor->open(&window));
  EXPECT_EQ(e.editor->attached, kQVLIsProToolsBuild ? 1 : 0);
  e.editor->close();
  EXPECT_TRUE(e.editor->open(&window));
  EXPECT_EQ(e.editor->attached, kQVLIsProToolsBuild ? 2 : 0);
  e.editor->close();
}

TEST(EditorBase, RectangleIsZeroUntilInitAndNullIsRefused) {
  EditorOverRecorder e;
  ERect* rect = nullptr;
  ASSERT_TRUE(e.editor->getRect(&rect));
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top | rect->left | rect->bottom | rect->right, 0);
  EXPECT_FALSE(e.editor->getRect(nullptr));
}

TEST(EditorBase, KnobModeAfterConstruction) {
  EditorOverRecorder e;
  if constexpr (kQVLIsVST3Build) {
    // The host's mode, as the edit controller was told it.
    SetHostKnobMode(e.maker, VSTGUI::kRelativCircularMode);
    EXPECT_EQ(e.editor->getKnobMode(), VSTGUI::kRelativCircularMode);
  } else {
    EXPECT_EQ(e.editor->getKnobMode(),
              kQVLIsAudioUnitBuild ? VSTGUI::kLinearMode : VSTGUI::kCircularMode);
  }
}

}  // namespace
