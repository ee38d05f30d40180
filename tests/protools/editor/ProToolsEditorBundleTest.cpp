// The editor of the real bundle in the simulator's window: opened, drawn top-down, idled by the
// editor's own timer on the run loop the host shares with the bundle, driven by mouse events in
// the window.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/corefoundation/CFRunLoop.h"
#include "tests/QVLTestHelpers.h"
#include "tools/ptsim/CQVLPTSimHost.h"
#include "tools/ptsim/CQVLPTSimInstance.h"
#include "tools/ptsim/CQVLPTSimWindow.h"

namespace {

constexpr int kEditorW = 166, kEditorH = 301;

class ProToolsEditorBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVLRunLoopUseManualClock(500.0);
    std::string error;
    host = CQVLPTSimHost::LoadBundle(VG_PT_BUNDLE, &error);
    ASSERT_TRUE(host) << error;
    instance = host->CreateInstance(0, 44100);
    ASSERT_TRUE(instance);
  }
  void TearDown() override {
    window.reset();
    host.reset();
    QVLRunLoopUseSystemClock();
  }
  // Pixels that differ between two read-backs of the frame's area.
  static long Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    long n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
  }
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> p;
    for (int y = 0; y < kEditorH; ++y)
      for (int x = 0; x < kEditorW; ++x) p.push_back(window->Pixel(x, y));
    return p;
  }

  std::unique_ptr<CQVLPTSimHost> host;
  CQVLPTSimInstance* instance = nullptr;
  std::unique_ptr<CQVLPTSimWindow> window;
};

TEST_F(ProToolsEditorBundleTest, EditorOpensDrawsFollowsTheHostAndDrivesControls) {
  Rect rect{};
  ASSERT_EQ(instance->GetViewRect(&rect), 0);
  EXPECT_EQ(rect.bottom, kEditorH);
  EXPECT_EQ(rect.right, kEditorW);
  window = std::make_unique<CQVLPTSimWindow>(*instance, kEditorW, kEditorH + 20);
  ASSERT_EQ(window->Open(), 0);
  ASSERT_NE(window->PlugInView(), nullptr);
  // Drawn at the top: the editor's area is not blank, the strip below it is.
  const std::vector<uint32_t> opened = Pixels();
  long nonWhite = 0;
  for (uint32_t p : opened) nonWhite += p != 0xFFFFFFFFu ? 1 : 0;
  EXPECT_GT(nonWhite, kEditorW * kEditorH / 2);
  for (int y = kEditorH; y < kEditorH + 20; ++y)
    for (int x = 0; x < kEditorW; x += 7) EXPECT_EQ(window->Pixel(x, y), 0xFFFFFFFFu);
  CFRunLoopRunInMode(kCFRunLoopCommonModes, 0.3, false);
  window->Paint();
  const std::vector<uint32_t> settled = Pixels();

  // Host automation of the model, shown through the editor's timer alone (no library idle).
  instance->SetValue(2, instance->NormalisedToValue(2, 1.0));
  CFRunLoopRunInMode(kCFRunLoopCommonModes, 0.25, false);
  window->Paint();
  const std::vector<uint32_t> model = Pixels();
  EXPECT_GT(Changed(settled, model), 100);

  // The foot switch: a click in the window reaches the host as a write of "Effect State".
  instance->ResetWriteCounts();
  const int32_t before = instance->Value(1);
  bool toggled = false;
  // The switch sits in the lower middle of the pedal; find it by clicking down the centre line.
  for (short y = kEditorH - 20; y > kEditorH / 2 && !toggled; y -= 6) {
    window->MouseDown(kEditorW / 2, y);
    window->MouseUp(kEditorW / 2, y);
    toggled = instance->Value(1) != before;
  }
  EXPECT_TRUE(toggled);
  host->Pump();
  window->RunIdle(200, 50);

  EXPECT_EQ(window->Close(), 0);
}

}  // namespace

// The program runs in a temporary home (it shares the platform frameworks with the bundle, so
// it takes only the home from the common test set-up). The bundle draws with the system's cairo
// and fontconfig, which this program shares: their caches are released at the end, after the
// bundle's editors are gone, for the leak checker.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int result = 2;
  {
    const qvltest::TemporaryHome home("vg-pt-editor-bundle");
    if (home.made()) result = RUN_ALL_TESTS();
  }
  cairo_debug_reset_static_data();
  FcFini();
  return result;
}
