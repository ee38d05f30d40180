// Where the editor's fixed controls sit, in pixels relative to the view that holds each one.
// Flavour-free data, read by the positions class and by the artwork generator (so the pictures
// line up with the controls). Most entries give only an origin; right and bottom are 0 there.
#pragma once

namespace Quorvale {

struct QVLPositionEntry {
  int id;
  int left, top, right, bottom;
};

// Ids are position numbers, not control tags; they are the same in every flavour.
inline constexpr QVLPositionEntry kQVLFretForgePositions[] = {
    {0, 67, 167, 0, 0},    // not read
    {1, 73, 10, 0, 0},     // effect LED, in the pedal view
    {2, 139, 258, 0, 0},   // help menu, in the main view
    {3, 139, 279, 0, 0},   // save menu, in the main view
    {4, 3, 277, 0, 0},     // preset menu, in the main view
    {5, 0, 276, 0, 0},     // save view, in the main view
    {6, 4, 2, 135, 19},    // name field (whole rectangle), in the save view
    {7, 138, 1, 0, 0},     // OK button (Cancel follows to its right), in the save view
    {8, 196, 1, 0, 0},     // not read
    {9, 3, 256, 0, 0},     // model menu, in the main view
    {10, 14, 34, 0, 0},    // not read
    {11, 51, 34, 0, 0},    // first knob of the two-knob layout, in the pedal view
    {12, 88, 34, 0, 0},    // second knob of the two-knob layout
    {13, 125, 34, 0, 0},   // not read
    {14, 24, 34, 0, 0},    // left knob of the three- and six-knob layouts
    {15, 70, 34, 0, 0},    // middle knob
    {16, 116, 34, 0, 0},   // right knob
};

}  // namespace Quorvale
