// The pedal editor's control tags. A tag is the first parameter index plus the control's offset,
// so a control that shows a parameter carries that parameter's index in every flavour (Pro Tools
// counts from 1, the others from 0), and the editor's own controls follow above them.
#pragma once
#include "params/QVLBuildFlavour.h"

namespace Quorvale {

// Offsets from kQVLFirstParameterIndex.
enum EQVLEditorTagOffset : long {
  kQVLFootSwitchOffset = 0,   // the effect-state parameter
  kQVLModelMenuOffset = 1,    // the model parameter
  kQVLFirstKnobOffset = 2,    // knobs: 2 to 7, one per knob parameter
  kQVLLEDOffset = 11,
  kQVLPresetMenuOffset = 12,
  kQVLSaveMenuOffset = 13,
  kQVLDeleteMenuOffset = 14,  // the save menu's submenu
  kQVLHelpMenuOffset = 15,
  kQVLNameFieldOffset = 16,   // the save view's name field
  kQVLOKButtonOffset = 17,
  kQVLCancelButtonOffset = 18,
  kQVLSplashOffset = 19,      // the about view's splash screen
};

// The tag of the control at `offset`.
constexpr long QVLEditorTag(long offset) { return kQVLFirstParameterIndex + offset; }

constexpr long kQVLFootSwitchTag = QVLEditorTag(kQVLFootSwitchOffset);
constexpr long kQVLModelMenuTag = QVLEditorTag(kQVLModelMenuOffset);
constexpr long kQVLFirstKnobTag = QVLEditorTag(kQVLFirstKnobOffset);
constexpr long kQVLLEDTag = QVLEditorTag(kQVLLEDOffset);
constexpr long kQVLPresetMenuTag = QVLEditorTag(kQVLPresetMenuOffset);
constexpr long kQVLSaveMenuTag = QVLEditorTag(kQVLSaveMenuOffset);
constexpr long kQVLDeleteMenuTag = QVLEditorTag(kQVLDeleteMenuOffset);
constexpr long kQVLHelpMenuTag = QVLEditorTag(kQVLHelpMenuOffset);
constexpr long kQVLNameFieldTag = QVLEditorTag(kQVLNameFieldOffset);
constexpr long kQVLOKButtonTag = QVLEditorTag(kQVLOKButtonOffset);
constexpr long kQVLCancelButtonTag = QVLEditorTag(kQVLCancelButtonOffset);
constexpr long kQVLSplashTag = QVLEditorTag(kQVLSplashOffset);

}  // namespace Quorvale
