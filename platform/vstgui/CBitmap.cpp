/*
 * Loads PNG images into cairo surfaces and paints clipped sections of them. A bitmap made from a
 * resource description searches once, in its constructor: first the replacements, then the hidden
 * IDs, then either the resource folder or the compiled-in table. These settings are state shared
 * by the whole process, so a change affects later constructions while existing bitmaps keep the
 * image they have.
 */
#include "platform/vstgui/CBitmap.h"

#include <cairo.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace VSTGUI {

namespace {

// Read cursor over PNG bytes it does not own; pos never exceeds size.
struct PNGReader {
  const unsigned char* data;
  size_t size;
  size_t pos;
};

cairo_status_t ReadPNG(void* closure, unsigned char* out, unsigned int length) {
  PNGReader* r = static_cast<PNGReader*>(closure);
  // Comparing with the remainder avoids the overflow that pos + length could have. With size 100
  // and pos 90, a request for 20 exceeds the remaining 10 and fails without moving the cursor.
  if (length > r->size - r->pos) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

// Test replacements of numbered resources, and ids hidden from the compiled-in table.
std::map<int32, std::vector<unsigned char>>& Replacements() {
  // Constructed on first use, so static initialisers in other units can already call the setters.
  static std::map<int32, std::vector<unsigned char>> m;
  return m;
}
std::set<int32>& Hidden() {
  static std::set<int32> s;
  return s;
}

std::string& ResourceFolder() {
  static std::string folder;
  return folder;
}

struct LookupObserver {
  QVLBitmapLookupObserver observer = nullptr;
  void* context = nullptr;
};
LookupObserver& Observer() {
  static LookupObserver o;
  return o;
}

IPlatformBitmap* LoadResource(int32 id) {
  // The observer hears of every lookup, including those that find nothing.
  if (Observer().observer) Observer().observer(id, Observer().context);
  auto r = Replacements().find(id);
  if (r != Replacements().end())
    return IPlatformBitmap::createFromMemory(r->second.data(), r->second.size());
  if (Hidden().count(id)) return nullptr;
  // A set folder replaces the compiled-in table altogether: a file missing there gives null, with
  // no fallback.
  if (!ResourceFolder().empty()) {
    // The range keeps the number at five digits. ID 128 becomes "/bmp00128.png", 13 characters and
    // a terminator, which fits the 16 byte buffer.
    if (id < 0 || id > 99999) return nullptr;
    char name[16];
    std::snprintf(name, sizeof(name), "/bmp%05d.png", static_cast<int>(id));
    return IPlatformBitmap::createFromPath((ResourceFolder() + name).c_str());
  }
  size_t count = 0;
  const QVLBitmapResource* table = QVLBuiltinBitmapResources(&count);
  for (size_t i = 0; i < count; ++i)
    if (table[i].id == id) return IPlatformBitmap::createFromMemory(table[i].bytes, table[i].size);
  return nullptr;
}

}  // namespace

IPlatformBitmap* IPlatformBitmap::createFromSurface(cairo_surface_t* s) {
  if (!s) return nullptr;
  // Takes over the caller's reference, also on failure. Cairo reports a failed load through an
  // error surface rather than null, so the status has to be checked.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return new IPlatformBitmap(s);
}

IPlatformBitmap* IPlatformBitmap::createFromPath(const char* path) {
  if (!path || !*path) return nullptr;
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;  // folders read oddly
  return createFromSurface(cairo_image_surface_create_from_png(path));
}

IPlatformBitmap* IPlatformBitmap::createFromMemory(const void* bytes, size_t size) {
  if (!bytes || size == 0) return nullptr;
  // The reader can live on the stack because cairo decodes the whole stream before returning; the
  // bytes are not needed after that.
  PNGReader reader{static_cast<const unsigned char*>(bytes), size, 0};
  return createFromSurface(cairo_image_surface_create_from_png_stream(ReadPNG, &reader));
}

IPlatformBitmap::~IPlatformBitmap() { cairo_surface_destroy(surface); }

int32 IPlatformBitmap::getWidth() const { return cairo_image_surface_get_width(surface); }
int32 IPlatformBitmap::getHeight() const { return cairo_image_surface_get_height(surface); }

// The reference that comes with the newly created image becomes this object's own, so there is no
// remember here.
CBitmap::CBitmap(const CResourceDescription& r) : resource(r), platformBitmap(LoadResource(r.getID())) {}

// The caller keeps its own reference; the one added here is given back by the destructor.
CBitmap::CBitmap(IPlatformBitmap* p) : resource(0), platformBitmap(p) {
  if (platformBitmap) platformBitmap->remember();
}

CBitmap::~CBitmap() {
  if (platformBitmap) platformBitmap->forget();
}

CCoord CBitmap::getWidth() const { return platformBitmap ? platformBitmap->getWidth() : 0; }
CCoord CBitmap::getHeight() const { return platformBitmap ? platformBitmap->getHeight() : 0; }

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha) {
  if (!platformBitmap || !context || !context->getCairo() || rect.isEmpty()) return;
  cairo_t* cr = context->getCairo();
  cairo_save(cr);
  cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
  cairo_clip(cr);
  // The image is shifted so that the pixel at offset lands on the rectangle's corner. With
  // rect.top 50 and offset.y 120 the image starts at -70, which puts row 120 at 50. The clip hides
  // the rest of the image, and the save and restore pair keeps clip and source away from later
  // drawing.
  cairo_set_source_surface(cr, platformBitmap->getSurface(), rect.left - offset.x,
                           rect.top - offset.y);
  // The two opacities multiply: 0.5 under a global 0.5 paints at 0.25.
  cairo_paint_with_alpha(cr, alpha * context->getGlobalAlpha());
  cairo_restore(cr);
}

void QVLSetBitmapResourceFolder(const char* folder) { ResourceFolder() = folder ? folder : ""; }

void QVLSetBitmapResource(int32 id, const void* bytes, size_t size) {
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  // Null bytes or a zero size store an empty entry, which still wins the lookup and yields no
  // image.
  Replacements()[id] = std::vector<unsigned char>(b, b + (b ? size : 0));
  Hidden().erase(id);
}

void QVLHideBitmapResource(int32 id) {
  // Needed because a replacement is looked up before the hidden IDs and would otherwise still be
  // found.
  Replacements().erase(id);
  Hidden().insert(id);
}

// The resource folder and the observer stay as they are.
void QVLResetBitmapResources() {
  Replacements().clear();
  Hidden().clear();
}

void QVLSetBitmapLookupObserver(QVLBitmapLookupObserver observer, void* context) {
  Observer().observer = observer;
  Observer().context = observer ? context : nullptr;
}

}  // namespace VSTGUI
