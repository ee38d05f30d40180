// The X11 back end: shows a frame in a child window of a host's X11 window and turns the X events
// of that window into the frame's input.
//
// Every window object has its own X connection (xcb, never Xlib: Xlib's default error handlers
// end the whole process, which a plug-in must never do to its host). X errors on the connection
// are read and dropped. The frame is drawn into an image first and only the changed part copied
// to the window (cairo's xcb surface), so nothing flickers; Expose and the frame's invalid area
// redraw only what changed. An open popup menu shows in an override-redirect window of its own
// at the menu's place, so the frame's size does not clip it.
//
// The object has no thread and no run loop: the owner calls processEvents when the connection's
// file descriptor is readable and update from its timer, both on the host's user-interface thread.
//
// Threads: the host's user-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vstgui/CFrame.h"

struct xcb_connection_t;
struct xcb_visualtype_t;

namespace VSTGUI {

class QVLX11Window {
 public:
  // Connects to the display (null: $DISPLAY) and checks that the parent window exists. Null when
  // the parent is 0, the display cannot be reached or the parent does not exist.
  static QVLX11Window* create(std::uint32_t parentWindow, const char* displayName = nullptr);
  // Closes the popups, destroys the window and closes the connection; the frame stays as it is.
  ~QVLX11Window();
  QVLX11Window(const QVLX11Window&) = delete;
  QVLX11Window& operator=(const QVLX11Window&) = delete;

  // Creates the child window at the frame's size, maps it and draws the frame into it. The frame
  // is not owned; call before the frame goes away: detach (or destroy this object). False when the
  // window cannot be made.
  bool show(CFrame* frame);
  // Forgets the frame (popups closed, nothing drawn any more).
  void detach();

  // The connection's file descriptor, to watch for reading.
  int getFileDescriptor() const { return fd; }
  // Handles every queued event, then does what update does. False once the connection is lost
  // (the server went away): the owner then destroys this object.
  bool processEvents();
  // Follows the frame (its size, its open popup, the keyboard focus) and redraws what is invalid,
  // reading no events; false once the connection is lost.
  bool update();

  std::uint32_t getWindow() const { return window; }
  std::uint32_t getParentWindow() const { return parent; }
  // The popup windows shown (the menu's list first, then an open submenu's), 0 when none.
  std::uint32_t getPopupWindow(int level = 0) const;
  // How many times the window was drawn to, and the pixels copied (for the cost checks).
  std::uint64_t getDrawCount() const { return drawCount; }
  std::uint64_t getDrawnPixels() const { return drawnPixels; }

 private:
  struct Popup;

  QVLX11Window(xcb_connection_t* connection, std::uint32_t parent, std::uint32_t root,
               std::uint8_t depth, std::uint32_t visual, std::uint32_t colormap,
               xcb_visualtype_t* visualType);
  bool connectionLost() const;
  void handleEvent(void* event);
  void onButton(std::uint32_t eventWindow, int x, int y, int button, unsigned state, bool press);
  void onMotion(std::uint32_t eventWindow, int x, int y, unsigned state);
  void onKey(std::uint8_t keycode, unsigned state);
  void syncSize();
  void syncPopups();
  void syncFocus();
  void redraw(const CRect& area);
  void redrawInvalid();
  void openPopup(COptionMenu* menu, int level, int rootX, int rootY, int flipAboveY);
  void openSubmenu(int row);
  void closePopups(std::size_t fromLevel = 0);
  void drawPopup(Popup& popup);
  int popupAt(std::uint32_t eventWindow, int x, int y, int* row) const;
  bool rootPosition(int* x, int* y) const;
  void grab();
  void ungrab();

  xcb_connection_t* connection;
  xcb_visualtype_t* visualType;
  std::uint32_t parent;
  std::uint32_t root;
  std::uint32_t visual;
  std::uint32_t colormap;
  std::uint8_t depth;
  int fd;
  std::uint32_t window = 0;
  CFrame* frame = nullptr;
  int width = 0;
  int height = 0;
  // The back buffer (an image of the frame) and the window's surface.
  void* backBuffer = nullptr;     // cairo_surface_t*
  void* windowSurface = nullptr;  // cairo_surface_t*
  CRect exposed;
  // The popup menus shown: level 0 the frame's open menu, level 1 its submenu.
  std::vector<Popup*> popups;
  COptionMenu* shownMenu = nullptr;  // remembered while shown
  bool grabbed = false;
  // The keyboard focus: taken while a view of the frame wants keys, given back afterwards.
  bool hasFocus = false;
  std::uint32_t focusBefore = 0;
  // The keyboard map (core protocol), read on the first key.
  std::vector<std::uint32_t> keysyms;
  int keysymsPerCode = 0;
  int minKeycode = 0;
  std::uint64_t drawCount = 0;
  std::uint64_t drawnPixels = 0;
  bool lost = false;
};

}  // namespace VSTGUI
