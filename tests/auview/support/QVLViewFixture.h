// The set-up the view tests share: a preset folder of the test's own, the bundle's resources
// registered as loading the bundle does, the test unit, and the stand-in host with the view
// classes linked into the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "editor/CQVLFretForgeGUIContainer.h"
#include "platform/corefoundation/CFBundle.h"
#include "tests/auview/host/QVLStandInAUHost.h"
#include "tests/auview/support/QVLTestAudioUnit.h"
#include "tests/auview/support/QVLTestFolders.h"

namespace Quorvale {

class QVLViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFreshPresetFolder();
    // What loading the bundle does: the editor's bitmaps lie in the bundle's resources.
    QVLRegisterBundle(kQVLAUViewBundleIdentifier, QVL_ARTWORK_BUNDLE_DIR);
    unit = std::make_unique<QVLTestAudioUnit>(QVL_ARTWORK_BUNDLE_DIR);
    host = std::make_unique<QVLStandInAUHost>();
    ASSERT_TRUE(host->UseLinkedViewClasses(unit.get())) << host->error;
  }

  std::unique_ptr<QVLTestAudioUnit> unit;
  std::unique_ptr<QVLStandInAUHost> host;
};

}  // namespace Quorvale
