// The editor's snapshots: every picture written, each of the editor's size, and each pedal
// model looks different from every other.
#include <cairo.h>

#include "platform/corefoundation/CFRunLoop.h"
#include "tests/editor/pedal/PedalEditorFixture.h"
#include "tools/editorhost/QVLEditorSnapshots.h"

namespace pedaltest {
namespace {

// Owns a cairo surface read from a PNG file. When reading fails, cairo returns a surface in an
// error state and not null, so the destructor may destroy it in either case, but ok() has to be
// checked before sizes or pixels are used.
struct Image {
  explicit Image(const std::string& path)
      : surface(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Image() { cairo_surface_destroy(surface); }
  bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface); }
  int height() const { return cairo_image_surface_get_height(surface); }
  uint32_t pixel(int x, int y) const {
    // Rows are stride bytes apart, which may be more than width times 4. With a stride of 400,
    // pixel (3, 2) is at 2 * 400 + 3 * 4 = 812. The image must have four bytes a pixel, and x and
    // y must lie inside it.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  }
  cairo_surface_t* surface;
};

TEST(PedalEditorSnapshotTest, WritesEveryPictureAtTheEditorsSizeWithDistinctPedals) {
  TempFolder folder("snapshots");
  TempFolder home("home");
  ::setenv("VG_PRESET_DIR", home.path().c_str(), 1);
  ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  std::vector<std::string> written;
  ASSERT_TRUE(Quorvale::QVLWriteEditorSnapshots(folder.path(), &written));
  const std::vector<std::string> names = Quorvale::QVLEditorSnapshotNames();
  ASSERT_EQ(written.size(), names.size());

  // The editor's size is bitmap 500's.
  auto* probe = new CQVLFretForgeGUIEditor(nullptr);
  // The probe editor exists only to have the shared container filled. The sizes are read before it
  // is deleted, since the container goes with the last editor.
  const int width = static_cast<int>(BRMGUIContainer->GetBitmap(500)->getWidth());
  const int height = static_cast<int>(BRMGUIContainer->GetBitmap(500)->getHeight());
  const int pedalWidth = static_cast<int>(BRMGUIContainer->GetBitmap(600)->getWidth());
  // Bitmap 600 holds the eight pedals one above the other, so one pedal is an eighth of its
  // height.
  const int pedalHeight = static_cast<int>(BRMGUIContainer->GetBitmap(600)->getHeight()) / 8;
  delete probe;

  std::vector<std::vector<uint32_t>> pedals;
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(written[i], folder.path() + "/" + names[i]);
    Image image(written[i]);
    ASSERT_TRUE(image.ok()) << names[i];
    EXPECT_EQ(image.width(), width) << names[i];
    EXPECT_EQ(image.height(), height) << names[i];
    // The first eight pictures are the pedal models. Only the pedal's own area, from (2, 19), is
    // kept, so a difference elsewhere in the editor cannot make two equal pedals pass as distinct.
    if (i < 8) {
      std::vector<uint32_t> pedal;
      for (int y = 19; y < 19 + pedalHeight; ++y)
        for (int x = 2; x < 2 + pedalWidth; ++x) pedal.push_back(image.pixel(x, y));
      pedals.push_back(pedal);
    }
  }
  // Starting b after a compares each pair once, which makes 28 pairs for eight pedals.
  for (size_t a = 0; a < pedals.size(); ++a)
    for (size_t b = a + 1; b < pedals.size(); ++b)
      EXPECT_NE(pedals[a], pedals[b]) << "models " << a << " and " << b;
}

}  // namespace
}  // namespace pedaltest
