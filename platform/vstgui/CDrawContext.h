// Fonts and drawing contexts over cairo.
//
// A CDrawContext draws into a cairo context; views draw in the coordinates of the view that
// holds them (a container moves the origin to its own corner before drawing its children).
// CGDrawContext wraps a cairo context a host gives; QVLOffscreenContext owns an image surface.
#pragma once

#include <string>

#include "platform/vstgui/CButtonState.h"
#include "platform/vstgui/CGeometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

enum CTxtFace : int32 {
  kNormalFace = 0,
  kBoldFace = 1 << 1,
  kItalicFace = 1 << 2,
  kUnderlineFace = 1 << 3,
};

// A font by family name, size in pixels and face bits. The family goes through fontconfig, so
// a family that is not installed falls back to an installed sans face.
class CFontDesc : public CBaseObject {
 public:
  CFontDesc(const char* name = "", CCoord size = 0, int32 style = kNormalFace);
  const char* getName() const { return name.c_str(); }
  CCoord getSize() const { return size; }
  int32 getStyle() const { return style; }
  void setName(const char* n) { name = n ? n : ""; }
  void setSize(CCoord s) { size = s; }
  void setStyle(int32 s) { style = s; }

 private:
  std::string name;
  CCoord size;
  int32 style;
};
typedef CFontDesc* CFontRef;

// The toolkit's plain font (sans, 12 pixels). It is never destroyed.
extern CFontRef kNormalFont;

class CDrawContext {
 public:
  // Draws into cr (not owned); rect is the area the context covers, in its own coordinates.
  CDrawContext(cairo_t* cr, const CRect& rect);
  virtual ~CDrawContext();
  CDrawContext(const CDrawContext&) = delete;
  CDrawContext& operator=(const CDrawContext&) = delete;

  cairo_t* getCairo() const { return cr; }
  const CRect& getSurfaceRect() const { return surfaceRect; }

  void setFontColor(const CColor& c) { fontColor = c; }
  const CColor& getFontColor() const { return fontColor; }
  // The context remembers the font while it uses it.
  void setFont(CFontRef font, CCoord size = 0, int32 style = -1);
  CFontRef getFont() const { return font; }
  void setFillColor(const CColor& c) { fillColor = c; }
  const CColor& getFillColor() const { return fillColor; }
  void setFrameColor(const CColor& c) { frameColor = c; }
  const CColor& getFrameColor() const { return frameColor; }
  void setLineWidth(CCoord w) { lineWidth = w; }
  // Multiplies every later drawing's opacity (0..1).
  void setGlobalAlpha(float a) { globalAlpha = a; }
  float getGlobalAlpha() const { return globalAlpha; }

  // Text in one line, vertically centred in rect, aligned horizontally, clipped to rect.
  void drawString(const char* utf8, const CRect& rect, CHoriTxtAlign align = kCenterText,
                  bool antialias = true);
  // Width of the text in the current font.
  CCoord getStringWidth(const char* utf8);

  void fillRect(const CRect& r);
  void frameRect(const CRect& r);
  void drawLine(const CPoint& from, const CPoint& to);

  // Clipping and moving the origin nest like a stack: every push needs its pop.
  void pushState();
  void popState();
  void clipRect(const CRect& r);
  void translate(CCoord dx, CCoord dy);

 protected:
  cairo_t* cr;
  CRect surfaceRect;

 private:
  void applyFont();

  CFontRef font = nullptr;
  CCoord fontSize = 0;
  int32 fontStyle = -1;
  CColor fontColor = kBlackCColor;
  CColor fillColor = kWhiteCColor;
  CColor frameColor = kBlackCColor;
  CCoord lineWidth = 1;
  float globalAlpha = 1.f;
};

// A context over a cairo context handed over by a host (a window's drawing context). Drawing
// between beginDraw and endDraw; endDraw flushes the target surface.
class CGDrawContext : public CDrawContext {
 public:
  CGDrawContext(void* cairoContext, const CRect& rect);
  void beginDraw();
  void endDraw();
};

// A context that owns an ARGB image of the given size, cleared to transparent.
class QVLOffscreenContext : public CDrawContext {
 public:
  QVLOffscreenContext(int32 width, int32 height);
  ~QVLOffscreenContext() override;
  // The image (owned by the context; reference it to keep it longer).
  cairo_surface_t* getSurface() const { return surface; }

 private:
  static cairo_t* makeContext(cairo_surface_t* s);
  cairo_surface_t* surface;
};

// Releases the static caches of cairo and fontconfig, so leak checks at exit report only the
// project's own allocations. Call once at the very end of a program, after every drawing.
void QVLReleaseDrawingCaches();

}  // namespace VSTGUI
