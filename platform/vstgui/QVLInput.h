// The stand-in's input and snapshot calls: hosts and tests drive a frame as a user would
// (clicks, drags, wheel, typed text, keys, popup choices) and read what it shows.
//
// Points are in frame coordinates. Mouse moves and the release go to the view that took the
// mouse down (when it asked for them); a down while a popup is open only closes the popup.
#pragma once

#include "platform/vstgui/CFrame.h"

namespace VSTGUI {

CMouseEventResult QVLMouseDown(CFrame* frame, const CPoint& where, CButtonState buttons = kLButton);
CMouseEventResult QVLMouseMoved(CFrame* frame, const CPoint& where,
                                CButtonState buttons = kLButton);
CMouseEventResult QVLMouseUp(CFrame* frame, const CPoint& where, CButtonState buttons = kLButton);
// A press and a release at one point.
void QVLClick(CFrame* frame, const CPoint& where, CButtonState buttons = kLButton);
// Down at from, moves in steps pixels-apart-ish to to, up at to.
void QVLDrag(CFrame* frame, const CPoint& from, const CPoint& to, CButtonState buttons = kLButton,
             int32 steps = 4);
bool QVLWheel(CFrame* frame, const CPoint& where, float distance, CButtonState buttons = 0);
// Typed text and keys for the view with the keyboard focus; false when none took them.
bool QVLTypeText(CFrame* frame, const char* utf8);
bool QVLKeyDown(CFrame* frame, QVLVirtualKey key);

// The open popup menu, or null.
COptionMenu* QVLGetOpenMenu(CFrame* frame);
// Chooses entry index of the open popup (every entry counted) and, for a submenu entry, the
// submenu's entry subIndex. False when no popup is open or the entry cannot be chosen.
bool QVLChooseMenuEntry(CFrame* frame, int32 index, int32 subIndex = -1);
// The same by the entry's title (and the submenu entry's title).
bool QVLChooseMenuEntryByTitle(CFrame* frame, const char* title, const char* subTitle = nullptr);
bool QVLCancelMenu(CFrame* frame);

// A view's rectangle and centre in frame coordinates.
CRect QVLGetFrameRect(const CView* view);
CPoint QVLGetFrameCenter(const CView* view);

// Renders the whole frame into a new ARGB image of the frame's size (the caller destroys it
// with cairo_surface_destroy); null for a frame of no size.
cairo_surface_t* QVLRenderFrame(CFrame* frame);
// The pixel at (x, y) of an image as 0xAARRGGBB (premultiplied, as cairo keeps it; an opaque
// image read from a file answers alpha 0xFF); 0 outside the image.
uint32 QVLGetPixel(cairo_surface_t* image, int32 x, int32 y);
// Writes an image or a rendered frame as a PNG file; false when it cannot be written.
bool QVLSavePNG(cairo_surface_t* image, const char* path);
bool QVLSaveFramePNG(CFrame* frame, const char* path);

// The frame shown in that host window or view, or null.
CFrame* QVLFindFrame(void* parent);

}  // namespace VSTGUI
