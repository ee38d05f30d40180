/*
 * Turns simulated user actions into calls on a frame and reads back what it draws. Input calls end
 * in the frame's own handlers, so dispatch, focus and popups follow the frame's rules. Menu calls
 * look up the open popup first, and titles are resolved to indexes before anything is chosen.
 * Rendering goes through an offscreen context to a cairo image, which the pixel and PNG helpers
 * can then read. Null frames are turned away before any use.
 */
#include "platform/vstgui/QVLInput.h"

#include <cairo.h>

#include <cstring>

#include "platform/vstgui/COptionMenu.h"

namespace VSTGUI {

CMouseEventResult QVLMouseDown(CFrame* frame, const CPoint& where, CButtonState buttons) {
  if (!frame) return kMouseEventNotHandled;
  CPoint p = where;
  return frame->onMouseDown(p, buttons);
}

CMouseEventResult QVLMouseMoved(CFrame* frame, const CPoint& where, CButtonState buttons) {
  if (!frame) return kMouseEventNotHandled;
  CPoint p = where;
  return frame->onMouseMoved(p, buttons);
}

CMouseEventResult QVLMouseUp(CFrame* frame, const CPoint& where, CButtonState buttons) {
  if (!frame) return kMouseEventNotHandled;
  CPoint p = where;
  return frame->onMouseUp(p, buttons);
}

void QVLClick(CFrame* frame, const CPoint& where, CButtonState buttons) {
  QVLMouseDown(frame, where, buttons);
  QVLMouseUp(frame, where, buttons);
}

void QVLDrag(CFrame* frame, const CPoint& from, const CPoint& to, CButtonState buttons,
             int32 steps) {
  QVLMouseDown(frame, from, buttons);
  if (steps < 1) steps = 1;
  // Starts at 1 because the press already covered from, and ends with f = 1, at to: (0, 0) to (8,
  // 4) in 4 steps moves through (2, 1), (4, 2), (6, 3) and (8, 4).
  for (int32 i = 1; i <= steps; ++i) {
    const double f = static_cast<double>(i) / steps;
    QVLMouseMoved(frame, CPoint(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f),
                  buttons);
  }
  QVLMouseUp(frame, to, buttons);
}

bool QVLWheel(CFrame* frame, const CPoint& where, float distance, CButtonState buttons) {
  return frame && frame->onWheel(where, distance, buttons);
}

bool QVLTypeText(CFrame* frame, const char* utf8) {
  if (!frame || !utf8) return false;
  QVLKeyCode key;
  key.text = utf8;
  return frame->onKeyDown(key);
}

bool QVLKeyDown(CFrame* frame, QVLVirtualKey virt) {
  if (!frame) return false;
  QVLKeyCode key;
  key.virt = virt;
  return frame->onKeyDown(key);
}

COptionMenu* QVLGetOpenMenu(CFrame* frame) { return frame ? frame->getOpenMenu() : nullptr; }

bool QVLChooseMenuEntry(CFrame* frame, int32 index, int32 subIndex) {
  COptionMenu* menu = QVLGetOpenMenu(frame);
  if (!menu) return false;
  // Keeps the menu alive until chooseEntry returns, even if the choice makes its other holders let
  // go.
  QVLReferenceGuard guard(menu);
  return menu->chooseEntry(index, subIndex);
}

static int32 FindTitle(const COptionMenu* menu, const char* title) {
  if (!menu || !title) return -1;
  for (int32 i = 0; i < menu->getNbEntries(); ++i) {
    const CMenuItem* e = menu->getEntry(i);
    if (!e->isSeparator() && std::strcmp(e->getTitle(), title) == 0) return i;
  }
  return -1;
}

bool QVLChooseMenuEntryByTitle(CFrame* frame, const char* title, const char* subTitle) {
  COptionMenu* menu = QVLGetOpenMenu(frame);
  const int32 index = FindTitle(menu, title);
  // A missing menu also ends here, since FindTitle answers -1 for null; getEntry below needs one.
  if (index < 0) return false;
  int32 subIndex = -1;
  if (subTitle) {
    subIndex = FindTitle(menu->getEntry(index)->getSubmenu(), subTitle);
    if (subIndex < 0) return false;
  }
  return QVLChooseMenuEntry(frame, index, subIndex);
}

bool QVLCancelMenu(CFrame* frame) {
  COptionMenu* menu = QVLGetOpenMenu(frame);
  if (!menu) return false;
  QVLReferenceGuard guard(menu);
  menu->cancelPopup();
  return true;
}

CRect QVLGetFrameRect(const CView* view) { return view ? view->getFrameRect() : CRect(); }

CPoint QVLGetFrameCenter(const CView* view) { return QVLGetFrameRect(view).getCenter(); }

cairo_surface_t* QVLRenderFrame(CFrame* frame) {
  if (!frame) return nullptr;
  // Fractions are cut off: a width of 200.7 gives 200 pixels, and 0.5 gives 0, which counts as no
  // size.
  const int32 w = static_cast<int32>(frame->getWidth());
  const int32 h = static_cast<int32>(frame->getHeight());
  if (w <= 0 || h <= 0) return nullptr;
  QVLOffscreenContext context(w, h);
  frame->drawRect(&context, CRect(0, 0, w, h));
  cairo_surface_t* image = context.getSurface();
  cairo_surface_flush(image);
  // The extra reference keeps the image alive after the local context is gone.
  return cairo_surface_reference(image);
}

uint32 QVLGetPixel(cairo_surface_t* image, int32 x, int32 y) {
  if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return 0;
  const cairo_format_t format = cairo_image_surface_get_format(image);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return 0;
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(image) ||
      y >= cairo_image_surface_get_height(image))
    return 0;
  cairo_surface_flush(image);
  const unsigned char* row =
      cairo_image_surface_get_data(image) + static_cast<size_t>(y) * cairo_image_surface_get_stride(image);
  uint32 pixel;
  // cairo stores each pixel as a native-endian 32-bit word, so copying the four bytes whole gives
  // 0xAARRGGBB on either byte order.
  std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
  // RGB24 leaves the top byte undefined, so it is set: 0x00123456 answers 0xFF123456.
  return format == CAIRO_FORMAT_RGB24 ? (pixel | 0xFF000000u) : pixel;  // opaque images
}

bool QVLSavePNG(cairo_surface_t* image, const char* path) {
  if (!image || !path || !*path) return false;
  return cairo_surface_write_to_png(image, path) == CAIRO_STATUS_SUCCESS;
}

bool QVLSaveFramePNG(CFrame* frame, const char* path) {
  cairo_surface_t* image = QVLRenderFrame(frame);
  // A null image from a frame of no size makes QVLSavePNG answer false.
  const bool ok = QVLSavePNG(image, path);
  if (image) cairo_surface_destroy(image);
  return ok;
}

CFrame* QVLFindFrame(void* parent) { return CFrame::findByParent(parent); }

}  // namespace VSTGUI
