// The built bundle's editor in a real X11 window: the own X11 test host (its own Xvfb, a
// top-level window, IPlugFrame and Linux::IRunLoop over a poll loop) loads the bundle, attaches
// the view "editor" to its window and drives it with the server's own input (xdotool). What the
// window shows is compared with the offscreen picture of an editor in the same state, made in
// this process by the same code linked in.
#include <gtest/gtest.h>

#include <cairo.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/vst3/iplugview.h"
#include "platform/vstgui/QVLInput.h"
#include "platform/vstgui/vstgui.h"
#include "tests/vst3/host/QVLTestHost.h"
#include "tests/vst3editor/QVLTestPlugFrame.h"
#include "tests/vst3editor/QVLX11TestHost.h"
#include "vst3/CQVLFretForgeGUIEditorVST3.h"
#include "vst3/QVLFretForgeVST3IDs.h"

extern "C" Steinberg::IPluginFactory* GetPluginFactory();

namespace {

using namespace Steinberg;
using namespace QVLTestHost;
using QVLTest::X11Host;
using QVLTest::Xvfb;

constexpr long kFootSwitch = 0;
constexpr long kModelMenu = 1;
constexpr long kKnob = 4;
constexpr long kPresetMenu = 12;
constexpr long kSaveMenu = 13;
constexpr long kNameField = 16;
constexpr long kOKButton = 17;
constexpr int kWait = 5000;  // ms: the longest any step may take

[[maybe_unused]] int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

// A picture as 0xRRGGBB (the window has no alpha; both sides keep premultiplied colours).
std::vector<uint32_t> PictureOf(VSTGUI::CFrame* frame) {
  std::vector<uint32_t> out;
  cairo_surface_t* image = VSTGUI::QVLRenderFrame(frame);
  if (!image) return out;
  const int w = cairo_image_surface_get_width(image);
  const int h = cairo_image_surface_get_height(image);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(VSTGUI::QVLGetPixel(image, x, y) & 0xffffffu);
  cairo_surface_destroy(image);
  return out;
}

void SavePicture(const std::vector<uint32_t>& pixels, int w, int h, const std::string& path) {
  if (pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < h; ++y)
    std::memcpy(data + y * stride, &pixels[static_cast<size_t>(y) * static_cast<size_t>(w)],
                static_cast<size_t>(w) * 4);
  cairo_surface_mark_dirty(image);
  VSTGUI::QVLSavePNG(image, path.c_str());
  cairo_surface_destroy(image);
}

int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// The display of the suite: one Xvfb for every test (a test that kills a server starts its own).
Xvfb* gServer = nullptr;

class X11Editor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gServer = new Xvfb; }
  static void TearDownTestSuite() {
    delete gServer;
    gServer = nullptr;
  }

  void SetUp() override {
    if (!gServer->Ok()) {
      // A CI machine has Xvfb (scripts/setup.sh installs it): there the test fails, never skips.
      if (std::getenv("CI")) FAIL() << gServer->Error();
      GTEST_SKIP() << gServer->Error();
    }
    char pattern[] = "/tmp/vg-vst3-x11-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    scratch = pattern;
    setenv("VG_PRESET_DIR", scratch.c_str(), 1);
    setenv("DISPLAY", gServer->Display().c_str(), 1);
    module = std::make_unique<Module>(BundlePath());
    ASSERT_TRUE(module->Ok()) << module->Error();
    instance = std::make_unique<Instance>(module->Factory(), Quorvale::kQVLFretForgeProcessorUID);
    ASSERT_TRUE(instance->ok);
    // The reference: the same editor linked into this program, drawn offscreen.
    factory = GetPluginFactory();
    reference = std::make_unique<Instance>(factory, Quorvale::kQVLFretForgeProcessorUID);
    ASSERT_TRUE(reference->ok);
    referenceView = reference->controller->createView("editor");
    ASSERT_NE(nullptr, referenceView);
    referenceView->setFrame(&referenceFrame);
    ASSERT_EQ(kResultOk, referenceView->attached(&referenceParent, "QVLOffscreen"));
    host = std::make_unique<X11Host>(gServer->Display(), kHostX, kHostY, 400, 500);
    ASSERT_TRUE(host->Ok());
  }

  void TearDown() override {
    for (IPlugView* v : views) {
      v->removed();
      v->release();
    }
    views.clear();
    if (referenceView) {
      referenceView->removed();
      referenceView->release();
      referenceView = nullptr;
    }
    host.reset();
    reference.reset();
    instance.reset();
    if (factory) factory->release();
    factory = nullptr;
    module.reset();
    if (!scratch.empty()) std::system(("rm -rf '" + scratch + "'").c_str());
  }

  // The bundle's view attached to the host window; its child window once it shows.
  IPlugView* Attach(X11Host& h, Instance& inst, xcb_window_t* child) {
    IPlugView* v = inst.controller->createView("editor");
    EXPECT_NE(nullptr, v);
    if (!v) return nullptr;
    views.push_back(v);
    v->setFrame(&h);
    EXPECT_EQ(kResultOk, v->attached(h.Parent(), kPlatformTypeX11EmbedWindowID));
    ViewRect size;
    v->getSize(&size);
    X11Host::Geometry g;
    EXPECT_TRUE(h.RunUntil(
        [&] {
          const std::vector<xcb_window_t> c = h.Children(h.Window());
          return c.size() == 1 && h.Query(c[0], &g) && g.mapped;
        },
        kWait));
    const std::vector<xcb_window_t> c = h.Children(h.Window());
    *child = c.empty() ? 0 : c[0];
    EXPECT_EQ(size.getWidth(), g.width);
    EXPECT_EQ(size.getHeight(), g.height);
    return v;
  }
  void Detach(IPlugView* v) {
    v->removed();
    for (auto it = views.begin(); it != views.end(); ++it)
      if (*it == v) {
        views.erase(it);
        break;
      }
    v->release();
  }

  CQVLFretForgeGUIEditorVST3* Reference() const {
    return dynamic_cast<CQVLFretForgeGUIEditorVST3*>(referenceView);
  }
  VSTGUI::CControl* Control(long tag) const {
    CQVLFretForgeGUIEditorVST3* e = Reference();
    return e && e->pedalControlSet() ? e->pedalControlSet()->GetControl(tag) : nullptr;
  }
  // A control's centre on the screen (the editor's window sits at the host window's corner).
  VSTGUI::CPoint OnScreen(long tag) const {
    const VSTGUI::CPoint c = VSTGUI::QVLGetFrameCenter(Control(tag));
    return VSTGUI::CPoint(c.x + host->X(), c.y + host->Y());
  }
  bool ClickAt(int x, int y) {
    return host->XDoTool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
  }
  bool ClickOn(long tag) {
    const VSTGUI::CPoint p = OnScreen(tag);
    return ClickAt(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // Waits until the window shows exactly the reference picture; the differing pixels at the end.
  int ShowsReference(xcb_window_t child) {
    VSTGUI::CFrame* frame = Reference()->getFrame();
    const std::vector<uint32_t> expected = PictureOf(frame);
    const int w = static_cast<int>(frame->getWidth());
    const int h = static_cast<int>(frame->getHeight());
    int diff = -1;
    std::vector<uint32_t> shown;
    host->RunUntil(
        [&] { return (diff = Differences(expected, shown = host->Pixels(child, w, h))) == 0; },
        kWait);
    if (diff != 0 && std::getenv("VG_X11_PICTURES")) {
      // Both pictures for a look: VG_X11_PICTURES names the folder.
      const std::string folder = std::getenv("VG_X11_PICTURES");
      SavePicture(expected, w, h, folder + "/expected.png");
      SavePicture(shown, w, h, folder + "/shown.png");
    }
    return diff;
  }
  // The popup shown (waited for), or 0.
  xcb_window_t WaitForPopup(X11Host::Geometry* g, size_t count = 1) {
    xcb_window_t popup = 0;
    host->RunUntil(
        [&] {
          const std::vector<xcb_window_t> p = host->Popups();
          if (p.size() != count) return false;
          popup = p.back();
          return host->Query(popup, g);
        },
        kWait);
    return popup;
  }
  int CountSent(const std::string& id, const std::string& attribute) {
    int n = 0;
    for (const LoggedMessage& m : instance->connection->FromController())
      n += m.id == id && m.Has(attribute);
    return n;
  }
  // The processor's value of a parameter, from its saved state (one float per parameter).
  float ProcessorValue(int index) {
    MemoryStream state;
    if (instance->component->getState(&state) != kResultOk) return -1.f;
    float v = -1.f;
    if (state.data.size() >= static_cast<size_t>(4 * (index + 1)))
      std::memcpy(&v, state.data.data() + 4 * index, 4);
    return v;
  }

  static constexpr int kHostX = 40;
  static constexpr int kHostY = 30;
  std::string scratch;
  std::unique_ptr<Module> module;
  std::unique_ptr<Instance> instance;
  IPluginFactory* factory = nullptr;
  std::unique_ptr<Instance> reference;
  IPlugView* referenceView = nullptr;
  QVLTest::TestPlugFrame referenceFrame;
  int referenceParent = 0;
  std::unique_ptr<X11Host> host;
  std::vector<IPlugView*> views;
};

TEST_F(X11Editor, TheWindowShowsTheOffscreenPictureAlsoAfterAHostSideModelChange) {
  xcb_window_t child = 0;
  IPlugView* v = Attach(*host, *instance, &child);
  ASSERT_NE(nullptr, v);
  ASSERT_NE(0u, child);
  EXPECT_EQ(1u, host->HandlerCount());
  EXPECT_EQ(1u, host->TimerCount());
  ASSERT_EQ(1u, host->resizes.size());
  // Exact: both sides draw with the same code into the same kind of image.
  EXPECT_EQ(0, ShowsReference(child));

  // The host sets another pedal model (as automation would).
  for (IEditController* c : {instance->controller, reference->controller})
    c->setParamNormalized(1, 5.0 / 7.0);
  host->Run(250);  // idles of the bundle's editor
  referenceFrame.advance(250);
  EXPECT_EQ(0, ShowsReference(child));
}

TEST_F(X11Editor, AClickOnTheFootSwitchEditsTheEffectAtTheHost) {
  xcb_window_t child = 0;
  ASSERT_NE(nullptr, Attach(*host, *instance, &child));
  ASSERT_DOUBLE_EQ(1.0, instance->controller->getParamNormalized(0));
  instance->handler->calls.clear();
  ASSERT_TRUE(ClickOn(kFootSwitch));
  host->RunUntil([&] { return instance->handler->calls.size() >= 3; }, kWait);
  ASSERT_EQ(3u, instance->handler->calls.size());
  EXPECT_EQ("begin", instance->handler->calls[0].what);
  EXPECT_EQ("perform", instance->handler->calls[1].what);
  EXPECT_EQ(0.0, instance->handler->calls[1].value);
  EXPECT_EQ("end", instance->handler->calls[2].what);
  for (const auto& c : instance->handler->calls) EXPECT_EQ(0u, c.id);  // "Effect"
  EXPECT_EQ(0.0f, ProcessorValue(0));
  // And the window shows the switch off, as the offscreen editor does after the same click.
  VSTGUI::QVLClick(Reference()->getFrame(), VSTGUI::QVLGetFrameCenter(Control(kFootSwitch)));
  EXPECT_EQ(0, ShowsReference(child));
}

TEST_F(X11Editor, AKnobDragChangesItsParameterInTheProcessor) {
  xcb_window_t child = 0;
  ASSERT_NE(nullptr, Attach(*host, *instance, &child));
  // A pedal with a third knob.
  for (IEditController* ctl : {instance->controller, reference->controller})
    ctl->setParamNormalized(1, 2.0 / 7.0);
  referenceFrame.advance(250);
  ASSERT_EQ(0, ShowsReference(child));
  ASSERT_NE(nullptr, Control(kKnob));
  instance->handler->calls.clear();
  const float before = ProcessorValue(kKnob);
  const VSTGUI::CPoint c = OnScreen(kKnob);
  const std::string x = std::to_string(static_cast<int>(c.x));
  const std::string y = std::to_string(static_cast<int>(c.y));
  // Circular knob: from the centre out to the lower left, the start of the scale.
  ASSERT_TRUE(host->XDoTool({"mousemove", x, y, "mousedown", "1", "mousemove",
                             std::to_string(static_cast<int>(c.x) - 20),
                             std::to_string(static_cast<int>(c.y) + 5), "mousemove",
                             std::to_string(static_cast<int>(c.x) - 20),
                             std::to_string(static_cast<int>(c.y) + 15), "mouseup", "1"}));
  host->RunUntil([&] { return !instance->handler->calls.empty() &&
                              instance->handler->calls.back().what == "end"; },
                 kWait);
  ASSERT_GE(instance->handler->calls.size(), 3u);
  EXPECT_EQ("begin", instance->handler->calls.front().what);
  EXPECT_EQ("end", instance->handler->calls.back().what);
  const double last = instance->controller->getParamNormalized(kKnob);
  EXPECT_NE(before, ProcessorValue(kKnob));
  EXPECT_FLOAT_EQ(static_cast<float>(last), ProcessorValue(kKnob));
  EXPECT_LT(last, 0.2);
}

}  // namespace
