// The product's effect group built on its own: identity, the three types with their creators in
// add order, and the view creator registered only after the types exist.
#include <gtest/gtest.h>

#include "platform/digidesign/CEffectType.h"
#include "platform/digidesign/CPlugInView.h"
#include "protools/CQVLEffectGroupSpecific.h"
#include "protools/CQVLEffectView.h"
#include "protools/CQVLFretForgeProcessAS.h"
#include "protools/CQVLFretForgeProcessRTAS.h"
#include "tests/protools/PTTestSupport.h"

namespace {

// Notes whether the view name is already registered at the moment type creation starts, then runs
// the real creation. The flag starts as true, so the test also fails if Initialize never calls
// this override.
class CRecordingGroup final : public CQVLEffectGroupSpecific {
 public:
  void CreateEffectTypes() override {
    viewRegisteredBeforeTypes = CCustomView::IsViewProcRegistered("NoUIView");
    CQVLEffectGroupSpecific::CreateEffectTypes();
  }
  bool viewRegisteredBeforeTypes = true;
};

TEST(EffectGroupTest, TypesFirstThenTheView) {
  ASSERT_EQ(gProcessGroup, nullptr);  // no bundle loaded by this test
  // View registrations live outside the group. One left by an earlier test would make the
  // recording group see the name too early, so they are cleared before and after.
  CCustomView::ClearViewProcs();
  {
    // The inner scope destroys the group before the registrations are cleared for the last time.
    CRecordingGroup group;
    EXPECT_EQ(group.GetManufacturerName(), "Quorvale");
    EXPECT_EQ(group.GetPlugInVersion(), 100);
    // Construction alone makes no types and takes no node identifiers; the types appear with
    // Initialize.
    EXPECT_TRUE(group.GetEffectTypes().empty());
    EXPECT_TRUE(group.uniqueNodeIds.empty());
    group.Initialize();
    EXPECT_FALSE(group.viewRegisteredBeforeTypes);
    EXPECT_TRUE(CCustomView::IsViewProcRegistered("NoUIView"));
    const auto& types = group.GetEffectTypes();
    ASSERT_EQ(types.size(), 3u);
    const CEffectProcessCreator creators[] = {CreateFretForgeProRTAS, CreateFretForgeProRTASmono,
                                              CreateFretForgeProAS};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(types[i]->GetCreator(), creators[i]) << i;
      EXPECT_EQ(types[i]->GetProcessGroup(), &group);
      // 0x51564764 is "QVGd" as a number, and the types follow it without a gap.
      EXPECT_EQ(types[i]->GetTypeID(), 0x51564764u + i);
    }
    EXPECT_TRUE(dynamic_cast<CEffectTypeRTAS*>(types[0]));
    EXPECT_TRUE(dynamic_cast<CEffectTypeRTAS*>(types[1]));
    EXPECT_TRUE(dynamic_cast<CEffectTypeAS*>(types[2]));
    // The registered creator makes the product's view.
    CCustomView* view = CCustomView::CreateView("NoUIView");
    EXPECT_TRUE(dynamic_cast<CQVLEffectView*>(view));
    delete view;
    CNoResourceView container;
    // The view name is expected between '!' and '['. An unregistered name gives null, and so does
    // a registered one written without that form.
    EXPECT_EQ(container.AddView2("!Unknown[('NoID')]", 0, 0, 10, 10, false), nullptr);
    EXPECT_EQ(container.AddView2("NoUIView", 0, 0, 10, 10, false), nullptr);
    EXPECT_TRUE(dynamic_cast<CQVLEffectView*>(
        container.AddView2("!NoUIView[('NoID')]", 0, 0, 10, 10, false)));
  }
  CCustomView::ClearViewProcs();
}

}  // namespace
