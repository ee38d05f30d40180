// Numbered resources read from a module's resource folder in place of the compiled-in table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <string>

#include "platform/vstgui/vstgui.h"
#include "tests/QVLTestHelpers.h"

namespace {

std::string ScratchFolder() {
  return qvltest::MakeTemporaryFolder("vg-resources");
}

// ASSERT_EQ leaves only this helper when it fails, so the calling test runs on. Nothing is drawn:
// the tests read back no more than the size.
void WritePNG(const std::string& path, int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_write_to_png(s, path.c_str()));
  cairo_surface_destroy(s);
}

TEST(BundleResources, AFolderReplacesTheCompiledInTableUntilCleared) {
  using VSTGUI::CBitmap;
  using VSTGUI::CResourceDescription;
  const std::string folder = ScratchFolder();
  ASSERT_FALSE(folder.empty());
  // The file name is the id padded to five digits, so id 500 reads bmp00500.png. Width and height
  // differ in both files, so a swapped size or the wrong file shows.
  WritePNG(folder + "/bmp00500.png", 37, 21);
  WritePNG(folder + "/bmp00007.png", 5, 6);

  CBitmap* compiled = new CBitmap(CResourceDescription(500));
  ASSERT_TRUE(compiled->isLoaded());
  const double compiledWidth = compiled->getWidth();
  compiled->forget();

  VSTGUI::QVLSetBitmapResourceFolder(folder.c_str());
  CBitmap* fromFile = new CBitmap(CResourceDescription(500));
  EXPECT_EQ(37, fromFile->getWidth());
  EXPECT_EQ(21, fromFile->getHeight());
  fromFile->forget();
  CBitmap* small = new CBitmap(CResourceDescription(7));
  EXPECT_EQ(6, small->getHeight());
  small->forget();
  // An id the folder lacks is missing, also when the table has it: the module's own files count.
  unlink((folder + "/bmp00007.png").c_str());
  // Id 7 loaded a moment ago, so its failure now shows that a new bitmap looks at the folder
  // again. The ids -1 and 100000 do not fit the five digits.
  for (int id : {7, 501, -1, 100000}) {
    CBitmap* missing = new CBitmap(CResourceDescription(id));
    EXPECT_FALSE(missing->isLoaded()) << id;
    missing->forget();
  }

  // The folder holds for the whole process; left set, it would reach bitmaps made by later tests.
  VSTGUI::QVLSetBitmapResourceFolder(nullptr);
  CBitmap* back = new CBitmap(CResourceDescription(500));
  EXPECT_EQ(compiledWidth, back->getWidth());
  back->forget();
  unlink((folder + "/bmp00500.png").c_str());
  // rmdir takes only an empty folder, so both pictures have to be gone by now.
  rmdir(folder.c_str());
}

}  // namespace
