// The built bundle's editor in a real X11 window: the own X11 test host (its own Xvfb, a
// top-level window, IPlugFrame and Linux::IRunLoop over a poll loop) loads the bundle, attaches
// the view "editor" to its window and drives it with the server's own input (xdotool). What the
// window shows is compared with the offscreen picture of an editor in the same state, made in
// this process by the same code linked in.
#include <gtest/gtest.h>

#include <cairo.h>
#include <dirent.h>
#include <sys/resource.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/vst3/iplugview.h"
#include "platform/vst3/sdk/vsteditcontroller.h"
#include "platform/vst3/sdk/vstguieditor.h"
#include "platform/vstgui/QVLX11Window.h"
#include "platform/vstgui/QVLInput.h"
#include "platform/vstgui/vstgui.h"
#include "tests/QVLTestHelpers.h"
#include "tests/vst3/host/QVLTestHost.h"
#include "tests/vst3/editor/QVLTestPlugFrame.h"
#include "tests/vst3/editor/QVLVST3EditorTags.h"
#include "tests/vst3/editor/QVLX11TestHost.h"
#include "vst3/CQVLFretForgeGUIEditorVST3.h"
#include "vst3/QVLFretForgeVST3IDs.h"

extern "C" Steinberg::IPluginFactory* GetPluginFactory();

namespace {

using namespace Steinberg;
using namespace QVLTestHost;
using QVLTest::X11Host;
using QVLTest::NowMs;
using QVLTest::Xvfb;

using namespace QVLTest::EditorTags;
constexpr int kWait = 5000;  // ms: the longest any step may take

int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

// CPU time of this process (user and system) in ms.
double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The popup list of a menu as the X11 back end draws it in its own window.
std::vector<uint32_t> PopupPicture(VSTGUI::COptionMenu* menu, int* w, int* h) {
  std::vector<uint32_t> out;
  VSTGUI::CPoint extent;
  {
    VSTGUI::QVLOffscreenContext measure(1, 1);
    extent = menu->getPopupSize(&measure);
  }
  *w = static_cast<int>(std::ceil(extent.x));
  *h = static_cast<int>(std::ceil(extent.y));
  VSTGUI::QVLOffscreenContext context(*w, *h);
  menu->drawPopupList(&context, VSTGUI::CRect(0, 0, *w, *h));
  cairo_surface_flush(context.getSurface());
  for (int y = 0; y < *h; ++y)
    for (int x = 0; x < *w; ++x)
      out.push_back(VSTGUI::QVLGetPixel(context.getSurface(), x, y) & 0xffffffu);
  return out;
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
    scratch = qvltest::MakeTemporaryFolder("vg-vst3-x11");
    ASSERT_FALSE(scratch.empty());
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
  // The reference editor driven as the user drives the window, so both stay in one state.
  void ReferenceClick(long tag) {
    VSTGUI::QVLClick(Reference()->getFrame(), VSTGUI::QVLGetFrameCenter(Control(tag)));
  }
  int IndexOf(long tag, const std::string& title) {
    VSTGUI::COptionMenu* m = dynamic_cast<VSTGUI::COptionMenu*>(Control(tag));
    for (int32_t i = 0; m && i < m->getNbEntries(); ++i)
      if (!m->getEntry(i)->isSeparator() && title == m->getEntry(i)->getTitle()) return i;
    return -1;
  }
  // Clicks entry row of the popup shown at g.
  bool ClickRow(const X11Host::Geometry& g, int row) {
    return ClickAt(g.x + 12, g.y + row * 16 + 8);
  }
  // Saves the current settings under name through the window: save menu, "Save As...", the
  // name typed into the save view's field, Return, OK.
  void SaveAs(const std::string& name) {
    const int entry = IndexOf(kSaveMenu, "Save As...");
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(ClickOn(kSaveMenu));
    X11Host::Geometry g;
    ASSERT_NE(0u, WaitForPopup(&g));
    ASSERT_TRUE(ClickRow(g, entry));
    ASSERT_TRUE(host->RunUntil([&] { return host->Popups().empty(); }, kWait));
    ReferenceClick(kSaveMenu);
    ASSERT_TRUE(VSTGUI::QVLChooseMenuEntry(Reference()->getFrame(), entry));
    ASSERT_TRUE(ClickOn(kNameField));
    ReferenceClick(kNameField);
    ASSERT_TRUE(host->XDoTool({"type", "--delay", "5", name}));
    ASSERT_TRUE(host->XDoTool({"key", "Return"}));
    VSTGUI::QVLTypeText(Reference()->getFrame(), name.c_str());
    VSTGUI::QVLKeyDown(Reference()->getFrame(), VSTGUI::kQVLKeyReturn);
    host->Run(150);
    ASSERT_TRUE(ClickOn(kOKButton));
    ReferenceClick(kOKButton);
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

  // Covered by another window and uncovered: the window has no background of its own, so only
  // the redraw on Expose brings the picture back.
  xcb_connection_t* c = host->Connection();
  const xcb_window_t cover = xcb_generate_id(c);
  const uint32_t values[] = {0x00ff00, 1};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, cover,
                    xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, kHostX + 20,
                    kHostY + 20, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(c, cover);
  xcb_flush(c);
  host->Run(50);
  xcb_destroy_window(c, cover);
  xcb_flush(c);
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

  // Three wheel steps away from the user: three hundredths up, as the toolkit turns a knob.
  ASSERT_TRUE(host->XDoTool({"mousemove", x, y, "click", "--repeat", "3", "--delay", "10", "4"}));
  host->RunUntil([&] { return instance->controller->getParamNormalized(kKnob) > last + 0.025; },
                 kWait);
  EXPECT_NEAR(last + 0.03, instance->controller->getParamNormalized(kKnob), 1e-6);
  EXPECT_FLOAT_EQ(static_cast<float>(instance->controller->getParamNormalized(kKnob)),
                  ProcessorValue(kKnob));
}

TEST_F(X11Editor, TheSaveViewTakesATypedNameAndThePresetMenuPopsUpWhole) {
  xcb_window_t child = 0;
  ASSERT_NE(nullptr, Attach(*host, *instance, &child));
  instance->connection->ClearLogs();
  SaveAs("My Tone");
  host->RunUntil([&] { return CountSent("PrsHnd", "CQVLSetPresetAsSaveAs") > 0; }, kWait);
  ASSERT_EQ(1, CountSent("PrsHnd", "CQVLSetPresetAsSaveAs"));
  for (const LoggedMessage& m : instance->connection->FromController())
    if (m.id == "PrsHnd" && m.Has("CQVLSetPresetAsSaveAs")) {
      EXPECT_NE(std::string::npos, m.Binary("CQVLSetPresetAsSaveAs").find("My Tone"));
    }
  EXPECT_EQ(0, ShowsReference(child));
  // The editor took the keyboard for the name only: the host has it back.
  xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(
      host->Connection(), xcb_get_input_focus(host->Connection()), nullptr);
  ASSERT_NE(nullptr, focus);
  EXPECT_NE(child, focus->focus);
  std::free(focus);

  // The preset menu: eight factory presets, a separator, the user preset; below the menu, far
  // past the editor's bottom edge, and drawn as the menu draws its list.
  VSTGUI::COptionMenu* menu = dynamic_cast<VSTGUI::COptionMenu*>(Control(kPresetMenu));
  ASSERT_NE(nullptr, menu);
  ASSERT_EQ(10, menu->getNbEntries());
  ASSERT_TRUE(ClickOn(kPresetMenu));
  ReferenceClick(kPresetMenu);
  X11Host::Geometry g;
  const xcb_window_t popup = WaitForPopup(&g);
  ASSERT_NE(0u, popup);
  const VSTGUI::CRect at = VSTGUI::QVLGetFrameRect(menu);
  EXPECT_EQ(kHostX + static_cast<int>(at.left), g.x);
  EXPECT_EQ(kHostY + static_cast<int>(at.bottom), g.y);
  EXPECT_GT(g.y + g.height, kHostY + static_cast<int>(Reference()->getFrame()->getHeight()));
  int w = 0, h = 0;
  const std::vector<uint32_t> expected = PopupPicture(menu, &w, &h);
  EXPECT_EQ(w, g.width);
  EXPECT_EQ(10 * 16, g.height);
  int diff = -1;
  host->RunUntil([&] { return (diff = Differences(expected, host->Pixels(popup, w, h))) == 0; },
                 kWait);
  EXPECT_EQ(0, diff);

  // Entry 3 loads program 3, as the same choice does in the offscreen editor.
  instance->connection->ClearLogs();
  ASSERT_TRUE(ClickRow(g, 3));
  ASSERT_TRUE(VSTGUI::QVLChooseMenuEntry(Reference()->getFrame(), 3));
  host->RunUntil([&] { return host->Popups().empty(); }, kWait);
  EXPECT_TRUE(host->Popups().empty());
  int chosen = 0;
  for (const LoggedMessage& m : instance->connection->FromController())
    if (m.id == "PrsHnd" && m.Has("CQVLSetSelectedPresetNumber"))
      chosen += m.Binary("CQVLSetSelectedPresetNumber") == "CQVLSetSelectedPresetNumber3";
  EXPECT_EQ(1, chosen);
  for (ParamID id = 0; id < 8; ++id)
    EXPECT_DOUBLE_EQ(reference->controller->getParamNormalized(id),
                     instance->controller->getParamNormalized(id))
        << id;
  host->Run(250);
  referenceFrame.advance(250);
  EXPECT_EQ(0, ShowsReference(child));
}

TEST_F(X11Editor, TheDeleteSubmenuOpensBesideItsEntryAndEscapeClosesBoth) {
  xcb_window_t child = 0;
  ASSERT_NE(nullptr, Attach(*host, *instance, &child));
  SaveAs("One");
  const int entry = IndexOf(kSaveMenu, "Delete");
  ASSERT_GE(entry, 0);
  ASSERT_TRUE(ClickOn(kSaveMenu));
  X11Host::Geometry list;
  ASSERT_NE(0u, WaitForPopup(&list));
  ASSERT_TRUE(host->XDoTool({"mousemove", std::to_string(list.x + 12),
                             std::to_string(list.y + entry * 16 + 8)}));
  X11Host::Geometry sub;
  ASSERT_NE(0u, WaitForPopup(&sub, 2));
  EXPECT_EQ(list.x + list.width, sub.x);
  EXPECT_EQ(list.y + entry * 16, sub.y);
  EXPECT_EQ(16, sub.height);  // the one user preset
  ASSERT_TRUE(host->XDoTool({"key", "Escape"}));
  EXPECT_TRUE(host->RunUntil([&] { return host->Popups().empty(); }, kWait));
  // Nothing was chosen or deleted: the window still shows the offscreen editor's state.
  EXPECT_EQ(0, ShowsReference(child));
  // A press outside every window of the editor closes a popup too.
  ASSERT_TRUE(ClickOn(kSaveMenu));
  ASSERT_NE(0u, WaitForPopup(&list));
  ASSERT_TRUE(ClickAt(700, 20));
  EXPECT_TRUE(host->RunUntil([&] { return host->Popups().empty(); }, kWait));
}

TEST_F(X11Editor, RemovedWithAMenuOpenLeavesNoWindowHandlerTimerOrGrab) {
  xcb_window_t child = 0;
  IPlugView* v = Attach(*host, *instance, &child);
  ASSERT_NE(nullptr, v);
  ASSERT_TRUE(ClickOn(kPresetMenu));
  X11Host::Geometry g;
  ASSERT_NE(0u, WaitForPopup(&g));
  instance->handler->calls.clear();
  Detach(v);
  EXPECT_EQ(0u, host->HandlerCount());
  EXPECT_EQ(0u, host->TimerCount());
  EXPECT_TRUE(host->Children(host->Window()).empty());
  EXPECT_TRUE(host->Popups().empty());
  // The pointer is free again: the host can grab it.
  xcb_grab_pointer_reply_t* grab = xcb_grab_pointer_reply(
      host->Connection(),
      xcb_grab_pointer(host->Connection(), 0, host->Window(), 0, XCB_GRAB_MODE_ASYNC,
                       XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
      nullptr);
  ASSERT_NE(nullptr, grab);
  EXPECT_EQ(XCB_GRAB_STATUS_SUCCESS, grab->status);
  std::free(grab);
  xcb_ungrab_pointer(host->Connection(), XCB_CURRENT_TIME);
  xcb_flush(host->Connection());
}

TEST_F(X11Editor, BadWindowsDisplaysAndHostsAreRefusedWithNothingLeft) {
  IPlugView* v = instance->controller->createView("editor");
  ASSERT_NE(nullptr, v);
  views.push_back(v);
  v->setFrame(host.get());
  X11Host noLoop(gServer->Display(), 500, 30, 200, 340, false);
  ASSERT_TRUE(noLoop.Ok());
  const int descriptors = OpenDescriptors();
  EXPECT_EQ(kInvalidArgument, v->attached(nullptr, kPlatformTypeX11EmbedWindowID));
  void* noSuchWindow = reinterpret_cast<void*>(uintptr_t{0x3fffff});
  EXPECT_EQ(kResultFalse, v->attached(noSuchWindow, kPlatformTypeX11EmbedWindowID));
  unsetenv("DISPLAY");
  EXPECT_EQ(kResultFalse, v->attached(host->Parent(), kPlatformTypeX11EmbedWindowID));
  setenv("DISPLAY", ":32767", 1);  // no server there
  EXPECT_EQ(kResultFalse, v->attached(host->Parent(), kPlatformTypeX11EmbedWindowID));
  setenv("DISPLAY", gServer->Display().c_str(), 1);
  v->setFrame(&noLoop);  // a host with no run loop
  EXPECT_EQ(kResultFalse, v->attached(noLoop.Parent(), kPlatformTypeX11EmbedWindowID));
  EXPECT_TRUE(noLoop.Children(noLoop.Window()).empty());
  EXPECT_EQ(1u, noLoop.references);
  EXPECT_EQ(descriptors, OpenDescriptors());
  EXPECT_EQ(0u, host->HandlerCount());
  EXPECT_EQ(0u, host->TimerCount());
  EXPECT_TRUE(host->Children(host->Window()).empty());
  EXPECT_EQ(1u, host->references);

  // The same view attaches well afterwards, and a second attach is refused.
  v->setFrame(host.get());
  ASSERT_EQ(kResultOk, v->attached(host->Parent(), kPlatformTypeX11EmbedWindowID));
  EXPECT_EQ(kResultFalse, v->attached(host->Parent(), kPlatformTypeX11EmbedWindowID));
  EXPECT_EQ(1u, host->HandlerCount());
  EXPECT_EQ(1u, host->Children(host->Window()).size());
  EXPECT_EQ(kResultOk, v->removed());
  EXPECT_EQ(kResultOk, v->removed());
  EXPECT_EQ(descriptors, OpenDescriptors());
}

TEST_F(X11Editor, FiftyAttachRemoveCyclesLeaveNoWindowHandlerTimerOrDescriptor) {
  IPlugView* v = instance->controller->createView("editor");
  ASSERT_NE(nullptr, v);
  views.push_back(v);
  v->setFrame(host.get());
  // A first cycle warms the libraries' own caches (fonts, cairo's state per connection).
  ASSERT_EQ(kResultOk, v->attached(host->Parent(), kPlatformTypeX11EmbedWindowID));
  host->Run(20);
  ASSERT_EQ(kResultOk, v->removed());
  const int descriptors = OpenDescriptors();
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(kResultOk, v->attached(host->Parent(), kPlatformTypeX11EmbedWindowID)) << i;
    ASSERT_EQ(1u, host->HandlerCount());
    ASSERT_EQ(1u, host->TimerCount());
    host->Run(i % 10 == 0 ? 120 : 5);  // some cycles with a timer tick
    ASSERT_EQ(kResultOk, v->removed());
    ASSERT_EQ(0u, host->HandlerCount());
    ASSERT_EQ(0u, host->TimerCount());
    ASSERT_TRUE(host->Children(host->Window()).empty()) << i;
    ASSERT_EQ(descriptors, OpenDescriptors()) << i;
  }
  EXPECT_EQ(1u, host->references);
}

TEST_F(X11Editor, TwoInstancesShowAndAnswerAtOnce) {
  Instance second(module->Factory(), Quorvale::kQVLFretForgeProcessorUID);
  ASSERT_TRUE(second.ok);
  X11Host otherHost(gServer->Display(), 450, 30, 200, 340);
  ASSERT_TRUE(otherHost.Ok());
  xcb_window_t one = 0, two = 0;
  ASSERT_NE(nullptr, Attach(*host, *instance, &one));
  IPlugView* v2 = Attach(otherHost, second, &two);
  ASSERT_NE(nullptr, v2);
  EXPECT_EQ(0, ShowsReference(one));
  second.handler->calls.clear();
  instance->handler->calls.clear();
  // A click on the second editor's foot switch: only the second instance hears of it.
  const VSTGUI::CPoint c = VSTGUI::QVLGetFrameCenter(Control(kFootSwitch));
  ASSERT_TRUE(otherHost.XDoTool({"mousemove", std::to_string(450 + static_cast<int>(c.x)),
                                 std::to_string(30 + static_cast<int>(c.y)), "click", "1"}));
  otherHost.RunUntil([&] { return second.handler->calls.size() >= 3; }, kWait);
  EXPECT_EQ(3u, second.handler->calls.size());
  EXPECT_TRUE(instance->handler->calls.empty());
  EXPECT_EQ(0, ShowsReference(one));
  Detach(v2);
  EXPECT_EQ(0u, otherHost.HandlerCount());
  EXPECT_EQ(1u, host->HandlerCount());
}

// A host that destroys its window before it removes the view: the editor's requests on the
// window that went with it come back as X errors, which are dropped; the host keeps running.
TEST_F(X11Editor, TheHostWindowGoingFirstGivesOnlyXErrors) {
  xcb_window_t child = 0;
  IPlugView* v = Attach(*host, *instance, &child);
  ASSERT_NE(nullptr, v);
  xcb_destroy_window(host->Connection(), host->Window());
  xcb_flush(host->Connection());
  X11Host::Geometry g;
  ASSERT_TRUE(host->RunUntil([&] { return !host->Query(child, &g); }, kWait));
  instance->controller->setParamNormalized(1, 4.0 / 7.0);  // redraws into a window that is gone
  host->Run(300);
  EXPECT_EQ(1u, host->HandlerCount());  // still attached: the connection itself is fine
  Detach(v);
  EXPECT_EQ(0u, host->HandlerCount());
  EXPECT_EQ(0u, host->TimerCount());
  // A new window of the host gets a working editor again.
  host = std::make_unique<X11Host>(gServer->Display(), kHostX, kHostY, 400, 500);
  ASSERT_TRUE(host->Ok());
  ASSERT_NE(nullptr, Attach(*host, *instance, &child));
  reference->controller->setParamNormalized(1, 4.0 / 7.0);
  referenceFrame.advance(250);
  EXPECT_EQ(0, ShowsReference(child));
}

// A plain toolkit editor of 120 x 80 (the view base alone, no product editor).
class PlainEditor : public Vst::VSTGUIEditor {
 public:
  explicit PlainEditor(Vst::EditController* c) : VSTGUIEditor(static_cast<void*>(c)) {}
  ~PlainEditor() override {
    if (isAttached()) removed();
  }
  bool open(void* parent) override {
    frame = new VSTGUI::CFrame(VSTGUI::CRect(0, 0, 120, 80), parent, this);
    frame->setBackgroundColor(VSTGUI::MakeCColor(200, 40, 40));
    return true;
  }
  void close() override {
    if (frame) frame->forget();
    frame = nullptr;
  }
};

// A host whose plug frame offers no run loop but whose host context does: the view uses that.
TEST_F(X11Editor, ARunLoopOfferedOnlyByTheHostContextServesToo) {
  X11Host frameOnly(gServer->Display(), 500, 30, 200, 340, false);
  ASSERT_TRUE(frameOnly.Ok());
  auto* controller = new Vst::EditController;
  ASSERT_EQ(kResultOk, controller->initialize(static_cast<IPlugFrame*>(host.get())));
  auto* view = new PlainEditor(controller);
  view->setFrame(&frameOnly);
  ASSERT_EQ(kResultOk, view->attached(frameOnly.Parent(), kPlatformTypeX11EmbedWindowID));
  EXPECT_EQ(1u, host->HandlerCount());
  EXPECT_EQ(1u, host->TimerCount());
  EXPECT_EQ(0u, frameOnly.HandlerCount());
  X11Host::Geometry g;
  EXPECT_TRUE(host->RunUntil(
      [&] {
        const std::vector<xcb_window_t> c = frameOnly.Children(frameOnly.Window());
        return c.size() == 1 && frameOnly.Query(c[0], &g) && g.mapped &&
               frameOnly.Pixels(c[0], 1, 1) == std::vector<uint32_t>{0xc82828};
      },
      kWait));
  EXPECT_EQ(120, g.width);
  EXPECT_EQ(80, g.height);
  EXPECT_EQ(kResultOk, view->removed());
  EXPECT_EQ(0u, host->HandlerCount());
  EXPECT_EQ(0u, host->TimerCount());
  view->release();
  controller->terminate();
  controller->release();
}

// The same editor linked into this program (so its back end can be asked) in the host window:
// an idle editor draws nothing, a drag redraws only the knob, once per event or tick at most.
TEST_F(X11Editor, AnIdleEditorDrawsNothingAndADragOnlyItsKnob) {
  reference->controller->setParamNormalized(1, 2.0 / 7.0);  // a pedal with a third knob
  IPlugView* v = reference->controller->createView("editor");
  ASSERT_NE(nullptr, v);
  views.push_back(v);
  v->setFrame(host.get());
  ASSERT_EQ(kResultOk, v->attached(host->Parent(), kPlatformTypeX11EmbedWindowID));
  VSTGUI::QVLX11Window* window = dynamic_cast<Vst::VSTGUIEditor*>(v)->getX11Window();
  ASSERT_NE(nullptr, window);
  host->Run(300);
  const uint64_t settled = window->getDrawCount();
  host->Run(1000);  // ten ticks
  EXPECT_EQ(settled, window->getDrawCount());

  const VSTGUI::CRect knob = VSTGUI::QVLGetFrameRect(Control(kKnob));
  const VSTGUI::CPoint c = VSTGUI::QVLGetFrameCenter(Control(kKnob));
  std::vector<std::string> drag{"mousemove", std::to_string(kHostX + static_cast<int>(c.x)),
                                std::to_string(kHostY + static_cast<int>(c.y)), "mousedown", "1"};
  const int moves = 20;
  for (int i = 1; i <= moves; ++i) {
    drag.insert(drag.end(), {"mousemove", std::to_string(kHostX + static_cast<int>(c.x) - 20),
                             std::to_string(kHostY + static_cast<int>(c.y) + 15 - 2 * i), "sleep",
                             "0.01"});
  }
  drag.insert(drag.end(), {"mouseup", "1"});
  const uint64_t start = NowMs();
  const uint64_t before = window->getDrawCount();
  const uint64_t pixelsBefore = window->getDrawnPixels();
  ASSERT_TRUE(host->XDoTool(drag));
  host->Run(150);
  const uint64_t draws = window->getDrawCount() - before;
  const uint64_t pixels = window->getDrawnPixels() - pixelsBefore;
  const uint64_t ticks = (NowMs() - start) / 100 + 1;
  EXPECT_GT(draws, 0u);
  EXPECT_LE(draws, static_cast<uint64_t>(moves + 2) + ticks);
  EXPECT_LE(pixels, draws * static_cast<uint64_t>(knob.getWidth() * knob.getHeight()));
  std::printf("drag: %llu draws, %llu pixels (knob %g x %g)\n",
              static_cast<unsigned long long>(draws), static_cast<unsigned long long>(pixels),
              knob.getWidth(), knob.getHeight());
}

// The cost figures (not run by default: ~25 s): the CPU time of this process, the host with the
// bundle's editor attached, over 10 s idle and over a 10 s knob drag.
TEST_F(X11Editor, DISABLED_CostOfAnIdleAndADraggedEditor) {
  xcb_window_t child = 0;
  ASSERT_NE(nullptr, Attach(*host, *instance, &child));
  for (IEditController* ctl : {instance->controller, reference->controller})
    ctl->setParamNormalized(1, 2.0 / 7.0);
  referenceFrame.advance(250);
  host->Run(500);
  double cpu = CpuMs();
  uint64_t wall = NowMs();
  host->Run(10000);
  const double idle = (CpuMs() - cpu) / static_cast<double>(NowMs() - wall) * 100.0;
  const VSTGUI::CPoint c = OnScreen(kKnob);
  std::vector<std::string> drag{"mousemove", std::to_string(static_cast<int>(c.x)),
                                std::to_string(static_cast<int>(c.y)), "mousedown", "1"};
  for (int i = 0; i < 500; ++i) {
    const double a = i * 0.05;
    drag.insert(drag.end(), {"mousemove", std::to_string(static_cast<int>(c.x + 25 * std::sin(a))),
                             std::to_string(static_cast<int>(c.y - 25 * std::cos(a))), "sleep",
                             "0.02"});
  }
  drag.insert(drag.end(), {"mouseup", "1"});
  cpu = CpuMs();
  wall = NowMs();
  ASSERT_TRUE(host->XDoTool(drag, 60000));
  const double dragged = (CpuMs() - cpu) / static_cast<double>(NowMs() - wall) * 100.0;
  std::printf("host process CPU: idle %.3f %% of a core, knob drag %.2f %% of a core (%llu ms)\n",
              idle, dragged, static_cast<unsigned long long>(NowMs() - wall));
}

// Its own server, killed while the editor shows: the view goes quietly, the audio side keeps
// working and the host's later removed and release are fine.
TEST(X11EditorServer, AServerKilledWhileAttachedDetachesTheEditorQuietly) {
  const std::string folder = qvltest::MakeTemporaryFolder("vg-vst3-x11");
  ASSERT_FALSE(folder.empty());
  setenv("VG_PRESET_DIR", folder.c_str(), 1);
  Xvfb server;
  if (!server.Ok()) {
    if (std::getenv("CI")) FAIL() << server.Error();
    GTEST_SKIP() << server.Error();
  }
  setenv("DISPLAY", server.Display().c_str(), 1);
  {
    Module module(BundlePath());
    ASSERT_TRUE(module.Ok()) << module.Error();
    Instance instance(module.Factory(), Quorvale::kQVLFretForgeProcessorUID);
    ASSERT_TRUE(instance.ok);
    X11Host host(server.Display(), 0, 0, 200, 340);
    ASSERT_TRUE(host.Ok());
    IPlugView* v = instance.controller->createView("editor");
    ASSERT_NE(nullptr, v);
    v->setFrame(&host);
    ASSERT_EQ(kResultOk, v->attached(host.Parent(), kPlatformTypeX11EmbedWindowID));
    host.Run(150);
    ASSERT_EQ(1u, host.HandlerCount());
    server.Kill();
    EXPECT_TRUE(host.RunUntil([&] { return host.HandlerCount() == 0 && host.TimerCount() == 0; },
                              kWait));
    // The audio side never noticed.
    ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
    ASSERT_EQ(kResultOk, instance.processor->setupProcessing(setup));
    ASSERT_EQ(kResultOk, instance.component->setActive(true));
    ASSERT_EQ(kResultOk, instance.processor->setProcessing(true));
    ProcessBlock block(2, 2, 256);
    block.inChanges.Add(0, {{0, 0.0}});
    EXPECT_EQ(kResultOk, instance.processor->process(block.data));
    instance.processor->setProcessing(false);
    instance.component->setActive(false);
    instance.controller->setParamNormalized(1, 3.0 / 7.0);  // no editor to update any more
    EXPECT_EQ(kResultOk, v->removed());
    v->release();
    EXPECT_EQ(1u, host.references);
  }
  std::system((std::string("rm -rf '") + folder + "'").c_str());
}

}  // namespace
