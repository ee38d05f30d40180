// The tags of the editor controls the VST3 editor tests drive, written out as numbers (the VST3
// flavour counts parameters from 0) so that a change of the editor's tags shows in the tests.
#pragma once

namespace QVLTest::EditorTags {

constexpr long kFootSwitch = 0;
constexpr long kModelMenu = 1;
constexpr long kKnob = 4;  // the third knob
constexpr long kPresetMenu = 12;
constexpr long kSaveMenu = 13;
constexpr long kDeleteMenu = 14;
constexpr long kNameField = 16;
constexpr long kOKButton = 17;

}  // namespace QVLTest::EditorTags
