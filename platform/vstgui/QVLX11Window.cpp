/*
 * Shows a CFrame inside a host's X11 window over an xcb connection of its own, with an open option
 * menu and its submenu in separate windows on the root. create opens the connection, show attaches
 * the frame, and after that the caller's calls to processEvents keep it running. Events become
 * calls on the frame or the shown menu. update then compares the frame's size, open menu and focus
 * view with what the X side last had, adjusts the windows, and redraws what is out of date through
 * a back buffer. detach lets go of the frame; the destructor closes the connection.
 */
#include "platform/vstgui/QVLX11Window.h"

#include <cairo-xcb.h>
#include <cairo.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/corefoundation/QVLUTF8.h"
#include "platform/vstgui/COptionMenu.h"

namespace VSTGUI {

namespace {

// The editor's window takes keys only while one of its text fields edits (kChildTypingEvents):
// otherwise a key pressed with the pointer over it goes on to the host's window, so the host's
// shortcuts work there as everywhere else in the host.
constexpr std::uint32_t kChildEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                       XCB_EVENT_MASK_BUTTON_RELEASE |
                                       XCB_EVENT_MASK_BUTTON_MOTION | XCB_EVENT_MASK_FOCUS_CHANGE;
// Setting a window's event mask replaces the old one, so this repeats the child events instead of
// naming the key event alone. syncFocus swaps the two masks.
constexpr std::uint32_t kChildTypingEvents = kChildEvents | XCB_EVENT_MASK_KEY_PRESS;
// Pointer motion is wanted here with no button held, unlike in the editor's window, because
// resting on an entry opens its submenu.
constexpr std::uint32_t kPopupEvents =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS;

// Keysyms the frame's keys come from.
constexpr std::uint32_t kKeysymBackspace = 0xff08;
constexpr std::uint32_t kKeysymReturn = 0xff0d;
constexpr std::uint32_t kKeysymKeypadEnter = 0xff8d;
constexpr std::uint32_t kKeysymEscape = 0xff1b;

// Mod1 is taken as Alt. Lock modifiers such as Caps Lock are dropped, so they do not alter a
// click.
int32 Modifiers(unsigned state) {
  int32 m = 0;
  if (state & XCB_MOD_MASK_SHIFT) m |= kShift;
  if (state & XCB_MOD_MASK_CONTROL) m |= kControl;
  if (state & XCB_MOD_MASK_1) m |= kAlt;
  return m;
}

// For motion events, whose state tells which buttons are down; a press or release names its button
// in detail instead. X counts the middle button as 2 and the right one as 3.
int32 HeldButtons(unsigned state) {
  int32 b = 0;
  if (state & XCB_BUTTON_MASK_1) b |= kLButton;
  if (state & XCB_BUTTON_MASK_2) b |= kMButton;
  if (state & XCB_BUTTON_MASK_3) b |= kRButton;
  return b;
}

// The text of a keysym (Latin-1 keysyms are their code points, Unicode ones carry it), or "".
std::string KeysymText(std::uint32_t sym) {
  // 0 stands for a keysym without text. The Left key, 0xff51, matches neither range and keeps it,
  // while 0x010020ac gives 0x20ac, the euro sign.
  std::uint32_t cp = 0;
  if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff))
    cp = sym;
  else if ((sym & 0xff000000u) == 0x01000000u)
    cp = sym & 0x00ffffffu;
  std::string out;
  // Rejects control codes, delete and values beyond Unicode's last code point, and with them the 0
  // from above.
  if (cp < 0x20 || cp == 0x7f || cp > 0x10ffff) return out;
  qvlutf8::AppendUTF8(out, static_cast<char32_t>(cp));
  return out;
}

// The part of area on whole pixels (drawing stays pixel-exact inside the clip).
CRect WholePixels(const CRect& r) {
  // Rounds outwards, so no touched pixel is missed: (10.2, 5, 20.1, 8) becomes (10, 5, 21, 8).
  return CRect(std::floor(r.left), std::floor(r.top), std::ceil(r.right), std::ceil(r.bottom));
}

// The depth is stored with the group that lists the visual, not with the visual itself, so it is
// handed out separately. The result points into the connection's setup data and is valid until the
// connection closes.
xcb_visualtype_t* FindVisual(const xcb_screen_t* screen, xcb_visualid_t id, std::uint8_t* depth) {
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem;
       xcb_depth_next(&d)) {
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem;
         xcb_visualtype_next(&v)) {
      if (v.data->visual_id == id) {
        *depth = d.data->depth;
        return v.data;
      }
    }
  }
  return nullptr;
}

// Copies area of an image to a window's surface.
void CopyArea(cairo_surface_t* image, cairo_surface_t* target, const CRect& area) {
  cairo_t* cr = cairo_create(target);
  // Replaces the target's pixels, alpha included, instead of blending the image over the old
  // picture.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_rectangle(cr, area.left, area.top, area.getWidth(), area.getHeight());
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
}

}  // namespace

// One open list. popups owns it and its index there is its level; closePopups frees its window and
// both surfaces. It is drawn into image and copied to surface, which wraps the window.
struct QVLX11Window::Popup {
  COptionMenu* menu = nullptr;  // not counted: level 0 is shownMenu, level 1 its entry's submenu
  int entry = -1;               // level 1: the level-0 entry whose submenu this is
  std::uint32_t window = 0;
  int x = 0, y = 0, w = 0, h = 0;  // on the root window
  cairo_surface_t* image = nullptr;
  cairo_surface_t* surface = nullptr;
};

// Null when the parent is 0 or does not exist, or when the display cannot be used; each failure
// after connecting closes the connection first. On success the new object owns the connection.
QVLX11Window* QVLX11Window::create(std::uint32_t parentWindow, const char* displayName) {
  if (parentWindow == 0) return nullptr;
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(displayName, &screenNumber);
  // xcb_connect reports failure through a connection in an error state, which must still be
  // disconnected to free it.
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    return nullptr;
  }
  // The parent must exist; its root tells the screen.
  xcb_generic_error_t* error = nullptr;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(c, xcb_get_geometry(c, parentWindow), &error);
  std::free(error);
  if (!geometry) {
    xcb_disconnect(c);
    return nullptr;
  }
  // Copied out because the reply is freed before the screens are searched.
  const xcb_window_t rootWindow = geometry->root;
  std::free(geometry);
  for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(c)); s.rem;
       xcb_screen_next(&s)) {
    if (s.data->root != rootWindow) continue;
    std::uint8_t depth = 0;
    // The root's visual is used, whatever the parent has, so that depth, visual and colormap
    // belong together.
    xcb_visualtype_t* type = FindVisual(s.data, s.data->root_visual, &depth);
    if (!type) break;
    return new QVLX11Window(c, parentWindow, rootWindow, depth, s.data->root_visual,
                            s.data->default_colormap, type);
  }
  xcb_disconnect(c);
  return nullptr;
}

QVLX11Window::QVLX11Window(xcb_connection_t* c, std::uint32_t p, std::uint32_t r, std::uint8_t d,
                           std::uint32_t v, std::uint32_t cm, xcb_visualtype_t* vt)
    : connection(c), visualType(vt), parent(p), root(r), visual(v), colormap(cm), depth(d),
      fd(xcb_get_file_descriptor(c)) {}

// The order matters: popups and frame first, then cairo's surfaces and device, then the window,
// and last the connection they all use.
QVLX11Window::~QVLX11Window() {
  detach();
  cairo_device_t* device = nullptr;
  if (windowSurface) {
    cairo_surface_t* surface = static_cast<cairo_surface_t*>(windowSurface);
    // Takes a reference of its own, because the device is still needed after the surface that
    // leads to it is destroyed.
    device = cairo_device_reference(cairo_surface_get_device(surface));
    cairo_surface_destroy(surface);
  }
  if (backBuffer) cairo_surface_destroy(static_cast<cairo_surface_t*>(backBuffer));
  // cairo keeps per-connection state: it must be done with the connection before it closes.
  if (device) {
    cairo_device_finish(device);
    cairo_device_destroy(device);
  }
  if (window && !connectionLost()) {
    // A round trip, so the window is gone for every client once this returns.
    xcb_destroy_window(connection, window);
    // The answer is ignored. The server handles a connection's requests in order, so a reply to
    // this one means the destroy was carried out.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }
  xcb_disconnect(connection);
}

// A failed xcb connection does not recover, so once this answers true it stays true.
bool QVLX11Window::connectionLost() const {
  return lost || xcb_connection_has_error(connection) != 0;
}

// window keeps its id after detach, so an object can show a frame successfully once. A failed
// creation resets the id and leaves a further try possible.
bool QVLX11Window::show(CFrame* f) {
  if (!f || window || connectionLost()) return false;
  width = static_cast<int>(f->getWidth());
  height = static_cast<int>(f->getHeight());
  if (width <= 0 || height <= 0) return false;
  window = xcb_generate_id(connection);
  // The values must follow the order of the mask bits, not of the names in the call. Without a
  // background the server does not blank exposed areas before they are redrawn. Border pixel and
  // colormap are given because the defaults fail when the parent's depth or visual differs.
  const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, kChildEvents, colormap};
  xcb_generic_error_t* error = xcb_request_check(
      connection,
      xcb_create_window_checked(connection, depth, window, parent, 0, 0,
                                static_cast<std::uint16_t>(width),
                                static_cast<std::uint16_t>(height), 0,
                                XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                                XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK |
                                    XCB_CW_COLORMAP,
                                values));
  if (error) {
    std::free(error);
    window = 0;
    return false;
  }
  windowSurface = cairo_xcb_surface_create(connection, window, visualType, width, height);
  backBuffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Mapped before the first redraw, since the server discards drawing to an unmapped window. What
  // is lost while the parent is hidden comes back through expose events.
  xcb_map_window(connection, window);
  frame = f;
  frame->setPopupsInOwnWindow(true);
  frame->invalid();
  redrawInvalid();
  xcb_flush(connection);
  return true;
}

// Can be called repeatedly. The window and its surfaces stay until destruction; with frame null,
// processEvents still reads events but drops them.
void QVLX11Window::detach() {
  if (!frame) return;
  ungrab();
  closePopups();
  if (shownMenu) {
    // Gives back the reference syncPopups took. The popups hold uncounted pointers to the menu, so
    // they are closed before this.
    shownMenu->forget();
    shownMenu = nullptr;
  }
  // Focus goes back only if syncFocus had taken it, so a host that holds it itself is not
  // disturbed.
  if (hasFocus && !connectionLost()) {
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, focusBefore, XCB_CURRENT_TIME);
    xcb_flush(connection);
  }
  hasFocus = false;
  frame->setPopupsInOwnWindow(false);
  frame = nullptr;
}

std::uint32_t QVLX11Window::getPopupWindow(int level) const {
  return level >= 0 && static_cast<std::size_t>(level) < popups.size()
             ? popups[static_cast<std::size_t>(level)]->window
             : 0;
}

bool QVLX11Window::processEvents() {
  if (connectionLost()) return false;
  // Two passes: what came in while this pass waited for replies (focus, grabs, cairo's own) is
  // handled now rather than at the next tick.
  for (int pass = 0; pass < 2; ++pass) {
    // Read everything queued first, so that runs of pointer motion collapse into their last one.
    std::vector<xcb_generic_event_t*> events;
    // The first pass reads from the connection; the second takes only what xcb has already queued,
    // so steady input cannot keep the loop here.
    while (xcb_generic_event_t* e =
               pass == 0 ? xcb_poll_for_event(connection) : xcb_poll_for_queued_event(connection))
      events.push_back(e);
    if (pass > 0 && events.empty()) break;
    for (std::size_t i = 0; i < events.size(); ++i) {
      xcb_generic_event_t* e = events[i];
      // The top bit marks events sent by another client and is masked off to get the type.
      const bool motion = (e->response_type & 0x7f) == XCB_MOTION_NOTIFY;
      const bool nextMotion =
          i + 1 < events.size() && (events[i + 1]->response_type & 0x7f) == XCB_MOTION_NOTIFY;
      // Only neighbouring motions collapse, so presses and releases keep their place: of motion,
      // motion, release, motion, just the first is skipped.
      if (!(motion && nextMotion) && frame) handleEvent(e);
      std::free(e);
    }
    if (connectionLost()) {
      lost = true;
      return false;
    }
    if (!update()) return false;
  }
  return !connectionLost();
}

// syncSize must precede redrawInvalid, because it replaces the back buffer and marks the whole
// frame for drawing. The flush sends the requests of all the steps together.
bool QVLX11Window::update() {
  if (connectionLost()) return false;
  syncSize();
  syncPopups();
  syncFocus();
  redrawInvalid();
  xcb_flush(connection);
  return !connectionLost();
}

void QVLX11Window::handleEvent(void* event) {
  xcb_generic_event_t* e = static_cast<xcb_generic_event_t*>(event);
  switch (e->response_type & 0x7f) {
    case 0:  // an X error on this connection: dropped, never fatal
      break;
    case XCB_EXPOSE: {
      auto* x = reinterpret_cast<xcb_expose_event_t*>(e);
      if (x->window == window) {
        // Only collected here; redrawInvalid draws the union, so a run of expose events costs one
        // redraw. A popup is repainted at once instead.
        exposed.unite(CRect(x->x, x->y, x->x + x->width, x->y + x->height));
      } else {
        for (Popup* p : popups)
          if (p->window == x->window) drawPopup(*p);
      }
      break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      // Press and release events share one layout, so one cast serves both.
      auto* b = reinterpret_cast<xcb_button_press_event_t*>(e);
      onButton(b->event, b->event_x, b->event_y, b->detail, b->state,
               (e->response_type & 0x7f) == XCB_BUTTON_PRESS);
      break;
    }
    case XCB_MOTION_NOTIFY: {
      auto* m = reinterpret_cast<xcb_motion_notify_event_t*>(e);
      onMotion(m->event, m->event_x, m->event_y, m->state);
      break;
    }
    case XCB_KEY_PRESS: {
      auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
      onKey(k->detail, k->state);
      break;
    }
    default:
      break;
  }
}

void QVLX11Window::onButton(std::uint32_t eventWindow, int x, int y, int button, unsigned state,
                            bool press) {
  if (shownMenu && eventWindow != window) {
    // While a popup shows, a press on one of its entries chooses it and a press anywhere else
    // (the pointer is grabbed) closes it; a press in the editor closes it through the frame.
    if (!press) return;
    int row = -1;
    const int level = popupAt(eventWindow, x, y, &row);
    // Choosing or cancelling may run code that drops other references to the menu; this one lasts
    // until the method returns.
    QVLReferenceGuard guard(shownMenu);
    if (level < 0) {
      shownMenu->cancelPopup();
      return;
    }
    const CMenuItem* item = popups[static_cast<std::size_t>(level)]->menu->getEntry(row);
    // A press on a separator or a disabled entry does nothing and leaves the popup open.
    if (!item || item->isSeparator() || !item->isEnabled()) return;
    if (level == 0 && item->getSubmenu()) {
      openSubmenu(row);
      return;
    }
    // A submenu choice is made through the top menu: row 2 of the submenu of entry 5 becomes
    // chooseEntry(5, 2). The windows are not closed here; syncPopups does that when the frame's
    // open menu has changed.
    if (level == 0)
      shownMenu->chooseEntry(row);
    else
      shownMenu->chooseEntry(popups[1]->entry, row);
    return;
  }
  // Drops late events from a popup window that has already been closed.
  if (eventWindow != window) return;
  CPoint where(x, y);
  // X reports each wheel step as a press and release of button 4 (up) or 5 (down). Only the press
  // counts, or a step would scroll twice.
  if (button >= 4 && button <= 5) {
    if (press) frame->onWheel(where, button == 4 ? 1.f : -1.f, Modifiers(state));
    return;
  }
  int32 b = 0;
  if (button == 1) b = kLButton;
  if (button == 2) b = kMButton;
  if (button == 3) b = kRButton;
  if (!b) return;
  if (press)
    frame->onMouseDown(where, CButtonState(b | Modifiers(state)));
  else
    frame->onMouseUp(where, CButtonState(b | Modifiers(state)));
}

void QVLX11Window::onMotion(std::uint32_t eventWindow, int x, int y, unsigned state) {
  if (shownMenu) {
    // Resting on a submenu entry opens its submenu beside it.
    int row = -1;
    if (popupAt(eventWindow, x, y, &row) == 0) {
      const CMenuItem* item = popups[0]->menu->getEntry(row);
      COptionMenu* sub = item ? item->getSubmenu() : nullptr;
      // Without this check every small motion over the same entry would destroy and rebuild its
      // submenu window.
      const bool showing = popups.size() > 1 && popups[1]->entry == row;
      if (sub && !showing) openSubmenu(row);
    }
    return;
  }
  if (eventWindow != window) return;
  CPoint where(x, y);
  frame->onMouseMoved(where, CButtonState(HeldButtons(state) | Modifiers(state)));
}

// The keyboard map is fetched at the first key and kept. It is a flat table with keysymsPerCode
// entries for each keycode, starting at minKeycode.
void QVLX11Window::onKey(std::uint8_t keycode, unsigned state) {
  if (keysyms.empty()) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    minKeycode = setup->min_keycode;
    // X keycodes run from 8 to 255 at most, so the count is at most 248 and fits the 8-bit
    // argument.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        connection,
        xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr);
    // keysyms is still empty, so the next key tries again.
    if (!map) return;
    keysymsPerCode = map->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
    std::free(map);
  }
  // With minKeycode 8 and 7 keysyms per code, keycode 38 starts at 30 * 7 = 210, and its shifted
  // keysym is at 211. A keycode below the minimum wraps to a meaningless index, which the next
  // line rejects before use.
  const std::size_t base = static_cast<std::size_t>(keycode - minKeycode) *
                           static_cast<std::size_t>(keysymsPerCode);
  if (keycode < minKeycode || keysymsPerCode < 1 || base >= keysyms.size()) return;
  std::uint32_t sym = keysyms[base];
  // A zero in the shifted column means the key has no shifted keysym, so the plain one stays.
  if ((state & XCB_MOD_MASK_SHIFT) && keysymsPerCode > 1 && base + 1 < keysyms.size() &&
      keysyms[base + 1] != 0)
    sym = keysyms[base + 1];
  // While a menu shows, Escape cancels it and other keys are swallowed, so none reaches the text
  // field behind it.
  if (shownMenu) {
    if (sym == kKeysymEscape) {
      QVLReferenceGuard guard(shownMenu);
      shownMenu->cancelPopup();
    }
    return;
  }
  QVLKeyCode key;
  if (sym == kKeysymBackspace) {
    key.virt = kQVLKeyBackspace;
  } else if (sym == kKeysymReturn || sym == kKeysymKeypadEnter) {
    key.virt = kQVLKeyReturn;
  } else if (sym == kKeysymEscape) {
    key.virt = kQVLKeyEscape;
  } else {
    if (state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)) return;  // shortcuts are not text
    const std::string text = KeysymText(sym);
    if (text.empty()) return;
    // Borrowed from the local string, so the key must be delivered before this block ends.
    key.text = text.c_str();
    frame->onKeyDown(key);
    return;
  }
  frame->onKeyDown(key);
}

// The frame decides the size and the window follows. Empty sizes are skipped, as X does not allow
// a window without width or height.
void QVLX11Window::syncSize() {
  if (!frame) return;
  const int w = static_cast<int>(frame->getWidth());
  const int h = static_cast<int>(frame->getHeight());
  if ((w == width && h == height) || w <= 0 || h <= 0) return;
  width = w;
  height = h;
  const std::uint32_t values[] = {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
  xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  // cairo does not notice that the window was resized and would go on clipping to the old size.
  cairo_xcb_surface_set_size(static_cast<cairo_surface_t*>(windowSurface), w, h);
  cairo_surface_destroy(static_cast<cairo_surface_t*>(backBuffer));
  backBuffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // The new back buffer is blank, so a partial redraw would not be enough.
  frame->invalid();
}

void QVLX11Window::redraw(const CRect& area) {
  CRect r = WholePixels(area);
  r.bound(CRect(0, 0, width, height));
  if (r.isEmpty() || !frame) return;
  cairo_surface_t* image = static_cast<cairo_surface_t*>(backBuffer);
  cairo_t* cr = cairo_create(image);
  cairo_save(cr);
  // Cleared to transparent first; otherwise translucent views would blend with their own previous
  // picture and grow denser at each redraw.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
  cairo_fill(cr);
  cairo_restore(cr);
  {
    // The inner block ends the context's life before the cairo_t it draws with is destroyed.
    CDrawContext context(cr, CRect(0, 0, width, height));
    frame->drawRect(&context, r);
  }
  cairo_destroy(cr);
  cairo_surface_flush(image);
  CopyArea(image, static_cast<cairo_surface_t*>(windowSurface), r);
  ++drawCount;
  drawnPixels += static_cast<std::uint64_t>(r.getWidth() * r.getHeight());
}

// Adds the frame rectangles of the dirty views (a view changed without asking its frame to
// redraw it) to area.
static void AddDirty(const CView* v, CRect* area) {
  // A hidden view hides its children too, so the whole branch is skipped.
  if (!v || !v->isVisible()) return;
  if (v->isDirty()) area->unite(v->getFrameRect());
  if (const CViewContainer* c = dynamic_cast<const CViewContainer*>(v))
    for (int32 i = 0; i < c->getNbViews(); ++i) AddDirty(c->getView(i), area);
}

void QVLX11Window::redrawInvalid() {
  if (!frame) return;
  CRect area = frame->getInvalidArea();
  for (int32 i = 0; i < frame->getNbViews(); ++i) AddDirty(frame->getView(i), &area);
  AddDirty(frame->getModalView(), &area);
  // Cleared before drawing, so an area marked invalid during the drawing is kept for the next
  // update.
  frame->clearInvalidArea();
  area.unite(exposed);
  exposed = CRect();
  if (!area.isEmpty()) redraw(area);
}

// Asks the server each time, since the host may have moved its window. On failure x and y are left
// as they were.
bool QVLX11Window::rootPosition(int* x, int* y) const {
  xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
  if (!t) return false;
  *x = t->dst_x;
  *y = t->dst_y;
  std::free(t);
  return true;
}

void QVLX11Window::syncPopups() {
  COptionMenu* open = frame ? frame->getOpenMenu() : nullptr;
  // The same menu, or still none, needs no work; any other change closes the old popups before the
  // new one opens.
  if (open == shownMenu) return;
  ungrab();
  closePopups();
  if (shownMenu) shownMenu->forget();
  shownMenu = open;
  if (!open) return;
  // Keeps the menu alive while its popup shows, even if the frame lets go of it meanwhile.
  open->remember();
  int x = 0, y = 0;
  if (!rootPosition(&x, &y)) return;
  // In frame coordinates, which are also the window's. Adding the window's root position gives the
  // place for a popup, whose parent is the root.
  const CRect at = open->getFrameRect();
  openPopup(open, 0, x + static_cast<int>(at.left), y + static_cast<int>(at.bottom),
            y + static_cast<int>(at.top));
  // Must follow openPopup, because X refuses a grab on a window that is not mapped.
  grab();
}

// x and y are the wished top left corner on the root, and flipAboveY is where the bottom edge goes
// if the popup must open upwards. On a screen 1080 high, a popup of 200 wished at 1000 with
// flipAboveY 980 lands at 780. Submenus pass -1, which no height fits, so they are pushed up to
// the screen's bottom edge instead.
void QVLX11Window::openPopup(COptionMenu* menu, int level, int x, int y, int flipAboveY) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  int screenW = 0, screenH = 0;
  for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
    if (s.data->root == root) {
      screenW = s.data->width_in_pixels;
      screenH = s.data->height_in_pixels;
    }
  }
  CPoint extent;
  {
    // The size depends on a drawing context, and the popup has no surface of its own yet.
    QVLOffscreenContext measure(1, 1);
    extent = menu->getPopupSize(&measure);
  }
  Popup* p = new Popup;
  p->menu = menu;
  p->w = static_cast<int>(std::ceil(extent.x));
  p->h = static_cast<int>(std::ceil(extent.y));
  if (p->w < 1) p->w = 1;
  if (p->h < 1) p->h = 1;
  // Wholly on the screen: above the menu when there is no room below, a submenu to the left of
  // its list when there is none on the right.
  if (y + p->h > screenH) y = flipAboveY >= p->h ? flipAboveY - p->h : screenH - p->h;
  // On a screen 1920 wide with the list at 1700, a submenu of width 100 wished at 1850 would end
  // at 1950, so it moves to 1600. With no room on the left either, it is pushed against the right
  // edge.
  if (x + p->w > screenW)
    x = level > 0 && popups[0]->x >= p->w ? popups[0]->x - p->w : screenW - p->w;
  // A popup larger than the screen keeps its top left corner visible.
  p->x = x < 0 ? 0 : x;
  p->y = y < 0 ? 0 : y;
  p->window = xcb_generate_id(connection);
  // Again in mask bit order. The 1 is override-redirect, which keeps the window manager from
  // framing or moving the popup.
  const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, 1, kPopupEvents, colormap};
  xcb_create_window(connection, depth, p->window, root, static_cast<std::int16_t>(p->x),
                    static_cast<std::int16_t>(p->y), static_cast<std::uint16_t>(p->w),
                    static_cast<std::uint16_t>(p->h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                    XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                        XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                    values);
  p->surface = cairo_xcb_surface_create(connection, p->window, visualType, p->w, p->h);
  p->image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p->w, p->h);
  xcb_map_window(connection, p->window);
  popups.push_back(p);
  drawPopup(*p);
  xcb_flush(connection);
}

// Requires an open level 0 and a row with a submenu, which both callers check. Closing from level
// 1 first keeps the depth at two.
void QVLX11Window::openSubmenu(int row) {
  closePopups(1);
  COptionMenu* sub = popups[0]->menu->getEntry(row)->getSubmenu();
  openPopup(sub, 1, popups[0]->x + popups[0]->w,
            popups[0]->y + row * static_cast<int>(COptionMenu::kPopupEntryHeight), -1);
  // openPopup leaves entry at -1. It must be set here, as onMotion compares it and onButton passes
  // it to chooseEntry.
  popups.back()->entry = row;
}

void QVLX11Window::drawPopup(Popup& p) {
  cairo_t* cr = cairo_create(p.image);
  {
    CDrawContext context(cr, CRect(0, 0, p.w, p.h));
    p.menu->drawPopupList(&context, CRect(0, 0, p.w, p.h));
  }
  cairo_destroy(cr);
  cairo_surface_flush(p.image);
  CopyArea(p.image, p.surface, CRect(0, 0, p.w, p.h));
}

// Closes from the top level down to fromLevel, so 1 keeps the main list. Surfaces go before the
// window they draw on; with the connection lost, only local memory is freed.
void QVLX11Window::closePopups(std::size_t fromLevel) {
  while (popups.size() > fromLevel) {
    Popup* p = popups.back();
    popups.pop_back();
    cairo_surface_destroy(p->surface);
    cairo_surface_destroy(p->image);
    if (!connectionLost()) xcb_destroy_window(connection, p->window);
    delete p;
  }
  if (!connectionLost()) xcb_flush(connection);
}

// Answers the level under the pointer and sets row, or answers -1 and leaves row alone.
int QVLX11Window::popupAt(std::uint32_t eventWindow, int x, int y, int* row) const {
  // The pointer's place on the root window, from the window the event came to.
  int rx = x, ry = y;
  bool known = false;
  for (const Popup* p : popups) {
    if (p->window == eventWindow) {
      rx = p->x + x;
      ry = p->y + y;
      known = true;
    }
  }
  if (!known) return -1;
  // Searched from the submenu down, so it wins where it overlaps the list. An event at (150, 30)
  // in a list placed at (100, 200) is at (250, 230) on the root, and a submenu covering that point
  // takes it.
  for (std::size_t level = popups.size(); level-- > 0;) {
    const Popup* p = popups[level];
    if (rx >= p->x && rx < p->x + p->w && ry >= p->y && ry < p->y + p->h) {
      *row = (ry - p->y) / static_cast<int>(COptionMenu::kPopupEntryHeight);
      return static_cast<int>(level);
    }
  }
  return -1;
}

void QVLX11Window::grab() {
  if (popups.empty() || grabbed) return;
  const xcb_window_t w = popups[0]->window;
  // The 1 asks for owner events: over this connection's own windows events arrive as usual, so a
  // press in the editor still goes to the frame. Elsewhere they come to the popup with coordinates
  // outside it, which popupAt answers with -1.
  xcb_grab_pointer_reply_t* pointer = xcb_grab_pointer_reply(
      connection,
      xcb_grab_pointer(connection, 1, w,
                       XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                           XCB_EVENT_MASK_POINTER_MOTION,
                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                       XCB_CURRENT_TIME),
      nullptr);
  grabbed = pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS;
  std::free(pointer);
  xcb_grab_keyboard_reply_t* keyboard = xcb_grab_keyboard_reply(
      connection,
      xcb_grab_keyboard(connection, 1, w, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                        XCB_GRAB_MODE_ASYNC),
      nullptr);
  // Either grab alone sets the flag. ungrab releases both, and releasing one that is not held has
  // no effect.
  if (keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS) grabbed = true;
  std::free(keyboard);
}

void QVLX11Window::ungrab() {
  if (!grabbed) return;
  // Cleared even when the connection is lost, as the server ends a client's grabs with its
  // connection.
  grabbed = false;
  if (connectionLost()) return;
  xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
  xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
  xcb_flush(connection);
}

// Acts only on a change, so the focus is not taken again at each update if the user moves it
// elsewhere while a field edits.
void QVLX11Window::syncFocus() {
  const bool wanted = frame && frame->getFocusView();
  if (wanted == hasFocus) return;
  if (wanted) {
    xcb_get_input_focus_reply_t* f =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    focusBefore = f ? f->focus : XCB_NONE;
    std::free(f);
    // Returning the focus to this window itself would keep keys from the host, so the parent gets
    // it instead.
    if (focusBefore == window) focusBefore = parent;
    const std::uint32_t typing[] = {kChildTypingEvents};
    // Key events are selected before the focus moves, so the first key typed is not missed.
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, typing);
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
  } else {
    const std::uint32_t events[] = {kChildEvents};
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, events);
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, focusBefore, XCB_CURRENT_TIME);
  }
  hasFocus = wanted;
}

}  // namespace VSTGUI
