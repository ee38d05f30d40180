// The editor's bitmaps by id, the order the editor loads them in, and the name of a bitmap's file
// in a resources folder. The editor asks for its bitmaps by these names and the artwork generator
// draws and numbers its pictures by the same ones, so an id is written down once. Flavour-free;
// any thread (constant data).
#pragma once

#include <cstdio>
#include <string>

namespace Quorvale {

// Foot switch of pedal type 0, 1 and 2: two frames each (released, pressed).
constexpr long kQVLBitmapFootSwitch0 = 100;
constexpr long kQVLBitmapFootSwitch1 = 101;
constexpr long kQVLBitmapFootSwitch2 = 102;
// Preset and model menu, normal and while open.
constexpr long kQVLBitmapMenu = 103;
constexpr long kQVLBitmapMenuOpen = 111;
// Save menu and help menu, normal and while open.
constexpr long kQVLBitmapSaveMenu = 104;
constexpr long kQVLBitmapSaveMenuOpen = 105;
constexpr long kQVLBitmapHelpMenu = 106;
constexpr long kQVLBitmapHelpMenuOpen = 107;
// OK and Cancel buttons of the save view: two frames each (released, pressed).
constexpr long kQVLBitmapOKButton = 108;
constexpr long kQVLBitmapCancelButton = 109;
// The effect LED: four frames (0 off, 1 on).
constexpr long kQVLBitmapLED = 201;
// Knob strips, square frames; the pedal layout says which model turns which.
constexpr long kQVLBitmapKnobStripXXL = 300;       // "XXL Distortion+"
constexpr long kQVLBitmapKnobStripDrive = 301;     // "Over Drive", "Super Drive", "Metal Tone"
constexpr long kQVLBitmapKnobStripBAT = 302;       // "BAT Distortion"
constexpr long kQVLBitmapKnobStripScreamer = 303;  // "9 Screamer", "808 Screamer"
// Backgrounds: the editor (its size is the editor's), the save view and the about view.
constexpr long kQVLBitmapEditorBackground = 500;
constexpr long kQVLBitmapSaveView = 502;
constexpr long kQVLBitmapAbout = 900;
// The pedal skins: one frame per model, in model order.
constexpr long kQVLBitmapPedalSkins = 600;

// Every bitmap of the editor, in the order the editor loads them.
inline constexpr long kQVLBitmapIds[] = {
    kQVLBitmapFootSwitch0,      kQVLBitmapFootSwitch1,      kQVLBitmapFootSwitch2,
    kQVLBitmapLED,              kQVLBitmapKnobStripXXL,     kQVLBitmapKnobStripDrive,
    kQVLBitmapKnobStripBAT,     kQVLBitmapKnobStripScreamer, kQVLBitmapEditorBackground,
    kQVLBitmapSaveView,         kQVLBitmapAbout,            kQVLBitmapPedalSkins,
    kQVLBitmapMenu,             kQVLBitmapMenuOpen,         kQVLBitmapSaveMenu,
    kQVLBitmapSaveMenuOpen,     kQVLBitmapHelpMenuOpen,     kQVLBitmapHelpMenu,
    kQVLBitmapOKButton,         kQVLBitmapCancelButton};

// A bitmap's file in a resources folder: the id in five digits, zero-padded.
inline constexpr char kQVLBitmapFileNameFormat[] = "bmp%05ld.png";

// The file name of a bitmap ("bmp00500.png").
inline std::string QVLBitmapFileName(long id) {
  char name[32];
  std::snprintf(name, sizeof name, kQVLBitmapFileNameFormat, id);
  return name;
}

}  // namespace Quorvale
