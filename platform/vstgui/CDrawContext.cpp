/*
 * Draws text, rectangles and lines through cairo. Colours, line width, opacity and font live in
 * the context's own fields and are handed to cairo at each drawing call, so pushState and popState
 * restore the clip and origin but not these fields. Text calls select the font inside their own
 * save and restore, which keeps it from leaking into later drawing.
 */
#include "platform/vstgui/CDrawContext.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace VSTGUI {

const CColor kWhiteCColor = {255, 255, 255, 255};
const CColor kGreyCColor = {127, 127, 127, 255};
const CColor kBlackCColor = {0, 0, 0, 255};
const CColor kTransparentCColor = {0, 0, 0, 0};

CFontDesc::CFontDesc(const char* n, CCoord s, int32 st) : name(n ? n : ""), size(s), style(st) {}

namespace {
// The plain font lives as long as the program: its creation reference is never given up.
CFontDesc gNormalFont("sans", 12, kNormalFace);

void SetSource(cairo_t* cr, const CColor& c, float alpha) {
  // Bytes become 0..1 and the two opacities multiply: alpha 128 with a global alpha of 0.5 gives
  // about 0.25.
  cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0,
                        c.alpha / 255.0 * alpha);
}
}  // namespace

// An extra reference, so a stray forget can never destroy the static font.
CFontRef kNormalFont = [] {
  gNormalFont.remember();
  return &gNormalFont;
}();

CDrawContext::CDrawContext(cairo_t* c, const CRect& rect) : cr(c), surfaceRect(rect) {}

CDrawContext::~CDrawContext() {
  if (font) font->forget();
}

void CDrawContext::setFont(CFontRef f, CCoord size, int32 style) {
  // The new font is remembered before the old one is forgotten, so setting the same font again
  // cannot drop its last reference.
  if (f) f->remember();
  if (font) font->forget();
  font = f;
  fontSize = size;
  fontStyle = style;
}

// Size and style given to setFont win over the font's own. A size of 0 or a negative style means
// "use the font's": a 14 pixel font set with size 0 draws at 14, with size 10 at 10.
void CDrawContext::applyFont() {
  CFontRef f = font ? font : kNormalFont;
  const int32 style = fontStyle >= 0 ? fontStyle : f->getStyle();
  const CCoord size = fontSize > 0 ? fontSize : f->getSize();
  const char* family = f->getName()[0] ? f->getName() : "sans";
  cairo_select_font_face(cr, family,
                         (style & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         (style & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size > 0 ? size : 12);
}

CCoord CDrawContext::getStringWidth(const char* utf8) {
  if (!utf8 || !cr) return 0;
  cairo_save(cr);
  applyFont();
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8, &e);
  cairo_restore(cr);
  // The advance, unlike the inked width, counts trailing spaces, and drawString aligns by the same
  // measure.
  return e.x_advance;
}

void CDrawContext::drawString(const char* utf8, const CRect& rect, CHoriTxtAlign align,
                              bool antialias) {
  if (!utf8 || !*utf8 || !cr || rect.isEmpty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
  cairo_clip(cr);
  applyFont();
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options,
                                   antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cr, options);
  // cairo has copied the options, so they can go before the text is drawn.
  cairo_font_options_destroy(options);
  cairo_text_extents_t te;
  cairo_text_extents(cr, utf8, &te);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  double x = rect.left;
  // Text wider than the rect starts left of it, so the clip cuts both ends.
  if (align == kCenterText) x = rect.left + (rect.getWidth() - te.x_advance) / 2;
  if (align == kRightText) x = rect.right - te.x_advance;
  // The baseline that centres ascent plus descent: height 20, ascent 11 and descent 3 give top +
  // 14, leaving 3 pixels above and below.
  const double y = rect.top + (rect.getHeight() + fe.ascent - fe.descent) / 2;
  cairo_move_to(cr, x, y);
  SetSource(cr, fontColor, globalAlpha);
  cairo_show_text(cr, utf8);
  if (font && (font->getStyle() & kUnderlineFace)) {
    cairo_rectangle(cr, x, y + 1, te.x_advance, 1);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void CDrawContext::fillRect(const CRect& r) {
  if (!cr) return;
  SetSource(cr, fillColor, globalAlpha);
  cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
  cairo_fill(cr);
}

void CDrawContext::frameRect(const CRect& r) {
  if (!cr) return;
  SetSource(cr, frameColor, globalAlpha);
  cairo_set_line_width(cr, lineWidth);
  // cairo strokes centred on the path, so the path is inset by half the line width to keep the
  // line inside r. For 0..10 and width 1 it runs from 0.5 to 9.5.
  const double h = lineWidth / 2;
  cairo_rectangle(cr, r.left + h, r.top + h, r.getWidth() - lineWidth, r.getHeight() - lineWidth);
  cairo_stroke(cr);
}

void CDrawContext::drawLine(const CPoint& from, const CPoint& to) {
  if (!cr) return;
  SetSource(cr, frameColor, globalAlpha);
  cairo_set_line_width(cr, lineWidth);
  cairo_move_to(cr, from.x, from.y);
  cairo_line_to(cr, to.x, to.y);
  cairo_stroke(cr);
}

void CDrawContext::pushState() {
  if (cr) cairo_save(cr);
}
void CDrawContext::popState() {
  if (cr) cairo_restore(cr);
}
void CDrawContext::clipRect(const CRect& r) {
  if (!cr) return;
  cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
  cairo_clip(cr);
}
void CDrawContext::translate(CCoord dx, CCoord dy) {
  if (cr) cairo_translate(cr, dx, dy);
}

CGDrawContext::CGDrawContext(void* context, const CRect& rect)
    : CDrawContext(static_cast<cairo_t*>(context), rect) {}

void CGDrawContext::beginDraw() {
  if (!cr) return;
  // This save is undone in endDraw, which takes the surface clip off the host's context again; the
  // two calls must come in pairs.
  cairo_save(cr);
  clipRect(surfaceRect);
}

void CGDrawContext::endDraw() {
  if (!cr) return;
  cairo_restore(cr);
  // Pending drawing has to reach the surface before the host accesses it other than through cairo.
  cairo_surface_flush(cairo_get_target(cr));
}

cairo_t* QVLOffscreenContext::makeContext(cairo_surface_t* s) {
  cairo_t* c = cairo_create(s);
  cairo_surface_destroy(s);  // the context holds the surface
  return c;
}

// Negative sizes are taken as 0 for the image. The surface pointer is borrowed from the context
// and needs the base to be built first.
QVLOffscreenContext::QVLOffscreenContext(int32 width, int32 height)
    : CDrawContext(makeContext(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width > 0 ? width : 0,
                                                          height > 0 ? height : 0)),
                   CRect(0, 0, width, height)),
      surface(cairo_get_target(cr)) {}

// Also drops the context's hold on the surface. The base destructor runs afterwards and only
// touches the font, not cr.
QVLOffscreenContext::~QVLOffscreenContext() { cairo_destroy(cr); }

void QVLReleaseDrawingCaches() {
  // cairo goes first because its font caches can still hold fontconfig objects, which FcFini
  // expects to be released.
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace VSTGUI
