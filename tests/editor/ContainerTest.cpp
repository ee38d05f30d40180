// The bitmap container: loading by number or, in the Audio Unit build, from the view bundle's
// resources folder; the product container's order and positions.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/CQVLFretForgeGUIContainer.h"
#include "platform/corefoundation/CFBundle.h"
#include "params/QVLBuildFlavour.h"
#include "tests/QVLTestHelpers.h"

namespace fs = std::filesystem;

namespace {

// PNG bytes of a w x h image.
std::vector<unsigned char> Png(int w, int h) {
  // Cairo hands the PNG over in pieces, so the callback appends each one. It is a C function
  // pointer and can't capture, so the vector travels through the closure argument.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  std::vector<unsigned char> bytes;
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<unsigned char>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(s);
  return bytes;
}

// Different sizes let a test tell which image was loaded by looking at the width alone.
void SetResource(int id, int w, int h) {
  const std::vector<unsigned char> png = Png(w, h);
  VSTGUI::QVLSetBitmapResource(id, png.data(), png.size());
}

// A container with no bitmaps of its own, to drive the base.
class BareContainer : public CQVLGUIContainerInterface {
 public:
  // Does nothing, so Count reflects just what the test itself loads.
  void Init() override {}
  size_t Count() const { return bitmaps.size(); }
};

class ContainerTest : public ::testing::Test {
 protected:
  // Resources, observer and bundle registrations are shared by the whole process and would leak
  // into later tests. The observer matters most: its context may point to a local vector of the
  // test that has just ended.
  void TearDown() override {
    VSTGUI::QVLResetBitmapResources();
    VSTGUI::QVLSetBitmapLookupObserver(nullptr, nullptr);
    for (const std::string& identifier : registered) QVLRegisterBundle(identifier.c_str(), nullptr);
  }
  // A bundle folder whose path holds a space, registered under identifier.
  std::string MakeBundle(const char* identifier, const std::string& leaf = "Velvet Grind.bundle") {
    // Held by the fixture, so the folder is still there while the test's containers read from it.
    folders.push_back(std::make_unique<qvltest::TempFolder>("vg-container"));
    const fs::path bundle = fs::path(folders.back()->Path()) / leaf;
    fs::create_directories(bundle / "Contents" / "Resources");
    QVLRegisterBundle(identifier, bundle.c_str());
    // Remembered so that TearDown can register the identifier again with a null path.
    registered.push_back(identifier);
    return (bundle / "Contents" / "Resources").string();
  }
  std::vector<std::unique_ptr<qvltest::TempFolder>> folders;
  std::vector<std::string> registered;
};

TEST_F(ContainerTest, LoadingTwiceKeepsOneBitmapAndForgetsTheFirst) {
  SetResource(7, 3, 5);
  BareContainer container;
  ASSERT_EQ(container.LoadBitmapFromResources(7), 0);
  VSTGUI::CBitmap* first = container.GetBitmap(7);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getWidth(), 3);
  EXPECT_EQ(first->getHeight(), 5);
  // Keeps the first bitmap alive past the reload. Its count can then still be read, and the new
  // bitmap can't land at the same address, which would upset the comparison below.
  first->remember();
  ASSERT_EQ(container.LoadBitmapFromResources(7), 0);
  EXPECT_EQ(container.Count(), 1u);
  EXPECT_NE(container.GetBitmap(7), first);
  EXPECT_EQ(first->getNbReference(), 1);  // only the test's own reference is left
  first->forget();
}

TEST_F(ContainerTest, AMissingBitmapHasNoEntry) {
  SetResource(7, 3, 5);
  BareContainer container;
  ASSERT_EQ(container.LoadBitmapFromResources(7), 0);
  VSTGUI::QVLHideBitmapResource(7);
  EXPECT_EQ(container.LoadBitmapFromResources(7), 1);  // the cached one is dropped too
  EXPECT_EQ(container.GetBitmap(7), nullptr);
  EXPECT_EQ(container.Count(), 0u);
  // A negative number and an unknown one fail in the same way as a hidden resource, with the
  // result 1.
  EXPECT_EQ(container.LoadBitmapFromResources(-4), 1);
  EXPECT_EQ(container.LoadBitmapFromResources(123456), 1);
}

TEST_F(ContainerTest, InitLoadsTheProductBitmapsInItsOrder) {
  std::vector<int> order;
  // The observer sees lookups that fail as well as those that succeed, so the hidden 900 still has
  // its place in the recorded order.
  VSTGUI::QVLSetBitmapLookupObserver(
      [](VSTGUI::int32 id, void* context) { static_cast<std::vector<int>*>(context)->push_back(id); },
      &order);
  // Hiding one from the middle shows that a failed load doesn't stop Init: 600 and those after it
  // must still be looked up.
  VSTGUI::QVLHideBitmapResource(900);
  CQVLFretForgeGUIContainer container(0);
  container.Init();
  const std::vector<int> expected = {100, 101, 102, 201, 300, 301, 302, 303, 500, 502,
                                     900, 600, 103, 111, 104, 105, 107, 106, 108, 109};
  EXPECT_EQ(order, expected);
  // One check covers both cases: the bitmap must be missing for 900 and present for the rest.
  for (int id : expected) EXPECT_EQ(container.GetBitmap(id) == nullptr, id == 900) << id;
}

TEST_F(ContainerTest, ProductPositions) {
  CQVLFretForgeGUIContainer container(0);
  const QVLRect name = container.getPosition(6);
  EXPECT_EQ(name.left, 4);
  EXPECT_EQ(name.top, 2);
  EXPECT_EQ(name.right, 135);
  EXPECT_EQ(name.bottom, 19);
  const QVLRect none = container.getPosition(17);
  // The four values are joined with a bitwise or, which is 0 only if each of them is 0.
  EXPECT_EQ(none.left | none.top | none.right | none.bottom, 0);
}

TEST_F(ContainerTest, AudioUnitBitmapsComeFromTheBundleResourcesFolder) {
  const std::string resources = MakeBundle("example.test.bundle");
  const std::vector<unsigned char> png = Png(9, 4);
  // The number is padded to five digits in the file name, so 7 becomes bmp00007.png. The temporary
  // stream closes at the end of the statement, so the file is complete before the container opens
  // it.
  std::ofstream(resources + "/bmp00007.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  SetResource(7, 3, 5);  // a numbered resource of another size, to tell the two apart

  BareContainer container;
  container.setIsAU(true, "example.test.bundle");
  // The container adds the closing slash, which MakeBundle's path lacks.
  EXPECT_EQ(container.GetResourcePath(), resources + "/");
  ASSERT_EQ(container.LoadBitmapFromResources(7), 0);
  // A width of 9 proves that the file was used; the numbered resource would give 3.
  EXPECT_EQ(container.GetBitmap(7)->getWidth(), 9);
  // No file, no fallback to the numbered resource.
  EXPECT_EQ(container.LoadBitmapFromResources(8), 1);

  // The switch alone (no identifier) keeps the path; switched off, numbered resources again.
  container.setIsAU(false, nullptr);
  ASSERT_EQ(container.LoadBitmapFromResources(7), 0);
  EXPECT_EQ(container.GetBitmap(7)->getWidth(), 3);
}

TEST_F(ContainerTest, AudioUnitFallsBackToNumberedResourcesWithoutAUsablePath) {
  SetResource(7, 3, 5);
  {
    BareContainer container;
    // No bundle has this identifier, so the path stays empty and the load goes to the numbered
    // resource even with the switch on.
    container.setIsAU(true, "example.test.unknown");
    EXPECT_EQ(container.GetResourcePath(), "");
    ASSERT_EQ(container.LoadBitmapFromResources(7), 0);
    EXPECT_EQ(container.GetBitmap(7)->getWidth(), 3);
  }
  {
    // The 240 letters and the 20 characters of "/Contents/Resources/" make 260 before the
    // temporary folder is counted, while the folder name alone stays within the usual limit of
    // 255.
    MakeBundle("example.test.long", std::string(240, 'x'));  // the path exceeds 255 bytes
    BareContainer container;
    container.setIsAU(true, "example.test.long");
    EXPECT_EQ(container.GetResourcePath(), "");
    ASSERT_EQ(container.LoadBitmapFromResources(7), 0);
    EXPECT_EQ(container.GetBitmap(7)->getWidth(), 3);
  }
}

TEST_F(ContainerTest, OnlyTheAudioUnitProductContainerLooksForItsBundle) {
  // Must be registered before the container is built, because the path is read straight after
  // construction with no setIsAU call in between.
  const std::string resources = MakeBundle(kQVLAUViewBundleIdentifier);
  CQVLFretForgeGUIContainer container(0);
  // The expected path depends on the build flavour, so the same test holds for both: the bundle's
  // folder in the Audio Unit build and an empty path otherwise.
  EXPECT_EQ(container.GetResourcePath(),
            Quorvale::kQVLIsAudioUnitBuild ? resources + "/" : std::string());
}

}  // namespace
