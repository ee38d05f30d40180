// The editor through the built bundle, as a host sees it: the view "editor" from the loaded
// module, its size from the bundle's own artwork files, attaching with the host's run loop, the
// size constraint, and the controller's count after the view is gone.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/vst3/iplugview.h"
#include "tests/QVLTestHelpers.h"
#include "tests/vst3/host/QVLTestHost.h"
#include "tests/vst3/editor/QVLTestPlugFrame.h"
#include "vst3/QVLFretForgeVST3IDs.h"

namespace {

using namespace Steinberg;
using namespace QVLTestHost;
namespace fs = std::filesystem;

// Must match the offscreen window type of the module's editor view.
constexpr char kOffscreen[] = "QVLOffscreen";

// Reads the reference count: release answers the count left once the extra addRef is undone, which
// is the count on entry. The object ends as it began.
uint32 CountOf(FUnknown* object) {
  object->addRef();
  return object->release();
}

std::string Scratch() {
  return qvltest::MakeTemporaryFolder("vg-vst3-bundle");
}

TEST(VST3EditorBundle, CarriesEveryBitmapOfTheEditor) {
  const fs::path resources = fs::path(BundlePath()) / "Contents" / "Resources";
  // directory_iterator throws on a missing folder, so the test stops here first, with the path in
  // its message.
  ASSERT_TRUE(fs::is_directory(resources)) << resources;
  int pngs = 0;
  for (const auto& entry : fs::directory_iterator(resources)) {
    const std::string name = entry.path().filename().string();
    // A name such as bmp00500.png has 12 characters: "bmp", five more and ".png". The five are not
    // checked to be digits, so another file of that shape would raise the count.
    if (name.size() == 12 && name.compare(0, 3, "bmp") == 0 && entry.path().extension() == ".png")
      ++pngs;
  }
  EXPECT_EQ(20, pngs);
  EXPECT_TRUE(fs::is_regular_file(resources / "bmp00500.png"));
}

TEST(VST3EditorBundle, TheViewLivesAttachesAndGoesAsAHostExpects) {
  const std::string folder = qvltest::MakeTemporaryFolder("vg-vst3-editor");
  ASSERT_FALSE(folder.empty());
  // The 1 replaces a value that another test in the same process may have set.
  setenv("VG_PRESET_DIR", folder.c_str(), 1);
  {
    // The block ends the instance first and the module after it, as locals go in reverse order.
    // The module's code is thus still loaded while its objects are destroyed, and the folder is
    // deleted last.
    Module module(BundlePath());
    ASSERT_TRUE(module.Ok()) << module.Error();
    Instance instance(module.Factory(), Quorvale::kQVLFretForgeProcessorUID);
    ASSERT_TRUE(instance.ok);
    EXPECT_EQ(nullptr, instance.controller->createView(nullptr));
    EXPECT_EQ(nullptr, instance.controller->createView("foo"));
    const uint32 before = CountOf(instance.controller);
    IPlugView* view = instance.controller->createView("editor");
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(before + 1, CountOf(instance.controller));

    ViewRect size;
    ASSERT_EQ(kResultOk, view->getSize(&size));
    EXPECT_GT(size.getWidth(), 0);
    EXPECT_GT(size.getHeight(), 0);
    EXPECT_EQ(kResultOk, view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID));
    EXPECT_EQ(kResultOk, view->isPlatformTypeSupported(kOffscreen));
    EXPECT_EQ(kResultFalse, view->canResize());

    QVLTest::TestPlugFrame frame;
    // The offscreen type gets this int's address as its parent; no X window is behind it.
    int window = 0;
    view->setFrame(&frame);
    // Cleared just before attaching, so the requests gathered below are those that attaching sent.
    instance.connection->ClearLogs();
    ASSERT_EQ(kResultOk, view->attached(&window, kOffscreen));
    ASSERT_EQ(1u, frame.resizes.size());
    EXPECT_EQ(size.getWidth(), frame.resizes[0].size.getWidth());
    EXPECT_EQ(size.getHeight(), frame.resizes[0].size.getHeight());
    std::vector<std::string> requests;
    for (const LoggedMessage& m : instance.connection->FromController())
      if (m.id == "PrsHnd")
        for (const auto& a : m.attributes) requests.push_back(a.first);
    EXPECT_EQ((std::vector<std::string>{"CQVLGetFactoryPresetsMessage",
                                        "CQVLGetUserPresetsMessage",
                                        "CQVLGetSelectedPresetNumber"}),
              requests);
    EXPECT_EQ(1u, frame.timerCount());
    // Long enough for two idles at the editor's 100 ms period, run through the loaded module.
    frame.advance(250);

    ViewRect proposed = size;
    // 200 wider than the editor, of which 50 are let through. The left edge stays, so right ends
    // at size.right + 50.
    proposed.right += 200;
    EXPECT_EQ(kResultOk, view->checkSizeConstraint(&proposed));
    EXPECT_EQ(size.right + 50, proposed.right);

    ASSERT_EQ(kResultOk, view->removed());
    EXPECT_EQ(0u, frame.timerCount());
    view->release();
    EXPECT_EQ(before, CountOf(instance.controller));
    // If the controller still kept a pointer to the released view, these value changes would use
    // it.
    for (Vst::ParamID id = 0; id < 8; ++id) instance.controller->setParamNormalized(id, 0.5);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// Replaces one bitmap in a copy of the bundle by a blank one of an unusual size. A view of 123 by
// 77 shows that the module looked beside itself and not in the bundle it was copied from.
TEST(VST3EditorBundle, TheModuleReadsItsArtworkFromItsOwnBundle) {
  const std::string scratch = Scratch();
  ASSERT_FALSE(scratch.empty());
  const fs::path copy = fs::path(scratch) / "Copy.vst3";
  fs::copy(BundlePath(), copy, fs::copy_options::recursive);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 123, 77);
  ASSERT_EQ(CAIRO_STATUS_SUCCESS,
            cairo_surface_write_to_png(
                s, (copy / "Contents" / "Resources" / "bmp00500.png").string().c_str()));
  cairo_surface_destroy(s);
  setenv("VG_PRESET_DIR", scratch.c_str(), 1);
  {
    Module module(copy.string());
    ASSERT_TRUE(module.Ok()) << module.Error();
    Instance instance(module.Factory(), Quorvale::kQVLFretForgeProcessorUID);
    ASSERT_TRUE(instance.ok);
    IPlugView* view = instance.controller->createView("editor");
    ASSERT_NE(nullptr, view);
    ViewRect size;
    ASSERT_EQ(kResultOk, view->getSize(&size));
    EXPECT_EQ(123, size.getWidth());
    EXPECT_EQ(77, size.getHeight());
    // Never attached, so it is released without a call to removed.
    view->release();
  }
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
}

}  // namespace
