// Helpers shared by the toolkit tests: temporary folders, fixture bitmaps of solid-colour
// frames, and a listener that logs what controls report.
#pragma once

#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/vstgui/vstgui.h"
#include "tests/QVLTestHelpers.h"

namespace VSTGUITest {

// A new temporary folder, left in place after the test.
inline std::string TempFolder(const char* name) {
  const std::string made = qvltest::MakeTemporaryFolder(name);
  return made.empty() ? std::string("/tmp") : made;
}

// Opaque colours of fixture frames: frame k is kFrameColours[k].
constexpr VSTGUI::uint32 kFrameColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                            0xFF00FFFF, 0xFFFF00FF};

inline cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
  auto* v = static_cast<std::vector<unsigned char>*>(closure);
  v->insert(v->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// PNG bytes of a strip of frames w x h stacked vertically, frame k solid kFrameColours[k].
inline std::vector<unsigned char> StripPNG(int w, int h, int frames) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h * frames);
  cairo_t* cr = cairo_create(s);
  for (int k = 0; k < frames; ++k) {
    const VSTGUI::uint32 c = kFrameColours[k % 6];
    cairo_set_source_rgb(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
    cairo_rectangle(cr, 0, k * h, w, h);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  std::vector<unsigned char> bytes;
  cairo_surface_write_to_png_stream(s, Collect, &bytes);
  cairo_surface_destroy(s);
  return bytes;
}

// A bitmap of such a strip (one reference for the caller).
inline VSTGUI::CBitmap* StripBitmap(int w, int h, int frames) {
  const std::vector<unsigned char> png = StripPNG(w, h, frames);
  VSTGUI::IPlatformBitmap* p = VSTGUI::IPlatformBitmap::createFromMemory(png.data(), png.size());
  VSTGUI::CBitmap* b = new VSTGUI::CBitmap(p);
  if (p) p->forget();
  return b;
}

// Logs every report as text: "begin 3", "value 3 0.5", "end 3", "modifier 3".
class LogListener : public VSTGUI::CControlListener {
 public:
  void valueChanged(VSTGUI::CControl* c) override {
    char buf[64];
    std::snprintf(buf, sizeof buf, "value %d %g", c->getTag(), c->getValueNormalized());
    log.push_back(buf);
    if (onValue) onValue(c);
  }
  VSTGUI::int32 controlModifierClicked(VSTGUI::CControl* c, VSTGUI::CButtonState) override {
    log.push_back("modifier " + std::to_string(c->getTag()));
    return modifierAnswer;
  }
  void controlBeginEdit(VSTGUI::CControl* c) override {
    log.push_back("begin " + std::to_string(c->getTag()));
  }
  void controlEndEdit(VSTGUI::CControl* c) override {
    log.push_back("end " + std::to_string(c->getTag()));
  }

  std::vector<std::string> log;
  VSTGUI::int32 modifierAnswer = 0;
  std::function<void(VSTGUI::CControl*)> onValue;
};

// An editor interface with a settable knob mode, counting idle calls.
class TestEditor : public VSTGUI::VSTGUIEditorInterface {
 public:
  void doIdleStuff() override { ++idles; }
  VSTGUI::int32 getKnobMode() const override { return knobMode; }
  VSTGUI::int32 knobMode = VSTGUI::kLinearMode;
  int idles = 0;
};

}  // namespace VSTGUITest
