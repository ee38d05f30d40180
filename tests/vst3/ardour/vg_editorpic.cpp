// The pictures the Ardour GUI rows compare the host's screen with:
//   vg_editorpic render OUT.png [CHUNK] [--click-foot-switch]
//       the plug-in's editor drawn offscreen over a processor and a controller made by the
//       module's factory, restored from a decoded session chunk when one is given (as the host
//       restores a session: the component's state to both halves, then the controller's own),
//       after the editor has idled for a second; --click-foot-switch clicks the foot switch
//       first. Prints "size W H" and "footswitch X Y" (the switch's centre in editor pixels).
//   vg_editorpic find SCREEN.png PICTURE.png [X Y W H]
//       where the picture lies in the screenshot (searched in that rectangle of the screen, or
//       everywhere): the place with the fewest differing pixels. Prints "at X Y differing N of M
//       maxdiff D" (D the largest difference of one colour channel, 0..255, at that place).
//       Without a rectangle only places with under 1 % differing pixels are looked for (the
//       whole screen is too large to count every place in full). Exit 0 when a place was
//       found, 1 otherwise.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/vst3/iplugview.h"
#include "platform/vst3/sdk/vstguieditor.h"
#include "platform/vstgui/QVLInput.h"
#include "platform/vstgui/vstgui.h"
#include "tests/vst3/host/QVLTestHost.h"
#include "tests/vst3/editor/QVLTestPlugFrame.h"
#include "vst3/CQVLFretForgeGUIEditorVST3.h"
#include "vst3/QVLFretForgeVST3IDs.h"

extern "C" Steinberg::IPluginFactory* GetPluginFactory();

namespace {

using namespace Steinberg;
using namespace QVLTestHost;

constexpr long kFootSwitch = 0;

uint64_t Le(const std::string& s, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// The 'Comp' and 'Cont' sections of a session chunk ('VST3', class ID, list offset, 'List').
bool ReadChunk(const char* path, std::string& comp, std::string& cont) {
  std::ifstream in(path, std::ios::binary);
  const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (s.size() < 48 || s.compare(0, 4, "VST3") != 0) return false;
  const uint64_t list = Le(s, 40, 8);
  if (list + 8 > s.size() || s.compare(list, 4, "List") != 0) return false;
  const uint64_t count = Le(s, list + 4, 4);
  bool haveComp = false;
  for (uint64_t e = 0; e < count; ++e) {
    const size_t at = list + 8 + e * 20;
    if (at + 20 > s.size()) return false;
    const uint64_t offset = Le(s, at + 4, 8), size = Le(s, at + 12, 8);
    if (offset + size > s.size()) return false;
    if (s.compare(at, 4, "Comp") == 0) {
      comp = s.substr(offset, size);
      haveComp = true;
    } else if (s.compare(at, 4, "Cont") == 0) {
      cont = s.substr(offset, size);
    }
  }
  return haveComp;
}

int Render(const char* out, const char* chunk, bool clickFootSwitch) {
  IPluginFactory* factory = GetPluginFactory();
  int rc = 1;
  {
    Instance instance(factory, Quorvale::kQVLFretForgeProcessorUID);
    if (!instance.ok) {
      std::fprintf(stderr, "no instance\n");
      factory->release();
      return 1;
    }
    if (chunk) {
      std::string comp, cont;
      if (!ReadChunk(chunk, comp, cont)) {
        std::fprintf(stderr, "%s is no session chunk\n", chunk);
        factory->release();
        return 1;
      }
      MemoryStream toComponent(comp), toController(comp), controllerState(cont);
      if (instance.component->setState(&toComponent) != kResultOk ||
          instance.controller->setComponentState(&toController) != kResultOk ||
          (!cont.empty() && instance.controller->setState(&controllerState) != kResultOk)) {
        std::fprintf(stderr, "the chunk does not restore\n");
        factory->release();
        return 1;
      }
    }
    QVLTest::TestPlugFrame plugFrame;
    int parent = 0;
    IPlugView* view = instance.controller->createView("editor");
    auto* editor = dynamic_cast<CQVLFretForgeGUIEditorVST3*>(view);
    if (editor) {
      view->setFrame(&plugFrame);
      if (view->attached(&parent, kPlatformTypeQVLOffscreen) == kResultOk) {
        plugFrame.advance(1000);
        VSTGUI::CFrame* frame = editor->getFrame();
        VSTGUI::CControl* foot =
            editor->pedalControlSet() ? editor->pedalControlSet()->GetControl(kFootSwitch) : nullptr;
        if (frame && foot) {
          const VSTGUI::CPoint at = VSTGUI::QVLGetFrameCenter(foot);
          if (clickFootSwitch) {
            VSTGUI::QVLClick(frame, at);
            plugFrame.advance(1000);
          }
          const VSTGUI::CRect size = frame->getViewSize();
          std::printf("size %d %d\nfootswitch %d %d\n", static_cast<int>(size.getWidth()),
                      static_cast<int>(size.getHeight()), static_cast<int>(at.x),
                      static_cast<int>(at.y));
          if (VSTGUI::QVLSaveFramePNG(frame, out)) rc = 0;
          else std::fprintf(stderr, "cannot write %s\n", out);
        }
        view->removed();
      }
    }
    if (view) view->release();
  }
  factory->release();
  VSTGUI::QVLReleaseDrawingCaches();
  return rc;
}

struct Image {
  explicit Image(const char* path) : surface(cairo_image_surface_create_from_png(path)) {}
  ~Image() { cairo_surface_destroy(surface); }
  bool Ok() const {
    return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
           (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 ||
            cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24);
  }
  int Width() const { return cairo_image_surface_get_width(surface); }
  int Height() const { return cairo_image_surface_get_height(surface); }
  // Colour channels only: the screen has no alpha, the picture is opaque.
  uint32_t Rgb(int x, int y) const {
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
    uint32_t p;
    std::memcpy(&p, row + 4 * static_cast<size_t>(x), 4);
    return p & 0xFFFFFFu;
  }
  cairo_surface_t* surface;
};

int MaxChannelDiff(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8)
    d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return d;
}

int Find(const char* screenPath, const char* picturePath, int rx, int ry, int rw, int rh) {
  Image screen(screenPath), picture(picturePath);
  if (!screen.Ok() || !picture.Ok()) {
    std::fprintf(stderr, "cannot read %s or %s\n", screenPath, picturePath);
    return 1;
  }
  const int pw = picture.Width(), ph = picture.Height();
  const bool whole = rw < 0;
  if (whole) rx = 0, ry = 0, rw = screen.Width(), rh = screen.Height();
  const int x0 = std::max(rx, 0), y0 = std::max(ry, 0);
  const int x1 = std::min(rx + rw, screen.Width()) - pw, y1 = std::min(ry + rh, screen.Height()) - ph;
  const long pixels = static_cast<long>(pw) * ph;
  // The fewest differing pixels below limit, each place given up at the limit; an exact place
  // is looked for first (each place given up at its first difference).
  long best = 0;
  int bx = -1, by = -1;
  auto search = [&](long limit) {
    best = limit;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        long differing = 0;
        for (int py = 0; py < ph && differing < best; ++py)
          for (int px = 0; px < pw && differing < best; ++px)
            differing += screen.Rgb(x + px, y + py) != picture.Rgb(px, py);
        if (differing < best) best = differing, bx = x, by = y;
      }
  };
  search(1);
  if (bx < 0) search(whole ? pixels / 100 + 1 : pixels + 1);
  if (bx < 0) {
    std::fprintf(stderr, "the picture (%dx%d) is not in the searched rectangle\n", pw, ph);
    return 1;
  }
  int maxDiff = 0;
  for (int py = 0; py < ph; ++py)
    for (int px = 0; px < pw; ++px)
      maxDiff = std::max(maxDiff, MaxChannelDiff(screen.Rgb(bx + px, by + py), picture.Rgb(px, py)));
  std::printf("at %d %d differing %ld of %ld maxdiff %d\n", bx, by, best, pixels, maxDiff);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "render" && argc >= 3 && argc <= 5) {
    const char* chunk = nullptr;
    bool click = false;
    for (int i = 3; i < argc; ++i) {
      if (std::strcmp(argv[i], "--click-foot-switch") == 0) click = true;
      else chunk = argv[i];
    }
    return Render(argv[2], chunk, click);
  }
  if (mode == "find" && (argc == 4 || argc == 8)) {
    if (argc == 8)
      return Find(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                  std::atoi(argv[7]));
    return Find(argv[2], argv[3], 0, 0, -1, -1);
  }
  std::fprintf(stderr, "usage: vg_editorpic render OUT.png [CHUNK] [--click-foot-switch] | "
                       "find SCREEN.png PICTURE.png [X Y W H]\n");
  return 2;
}
