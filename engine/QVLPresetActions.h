// The preset actions that every host binding offers its editor, written once: choosing a preset
// by number, saving as a new preset that then becomes current, saving over and deleting the user
// preset of a name, and the rule a name has to pass before it is stored. The rule itself comes
// from the binding (the editor protocol's name check): the engine knows no editor and no protocol.
//
// A name the rule refuses is never stored: a save or save-as with it changes nothing at all (no
// preset, no store write, the selection and the lists as they were). User presets loaded from a
// store under such a name (written by an earlier build) are taken out of the engine's lists when
// the binding starts; the store keeps them and their values untouched.
//
// Threads: user-interface thread (the engine's preset operations and the store's file I/O).
#pragma once

#include <cstddef>
#include <string>

class CQVLPlugInDSP;

namespace Quorvale {

// True when a preset name may be stored and listed.
using QVLPresetNameRule = bool (*)(const std::string& name);

class CQVLPresetActions {
 public:
  // Neither is owned; a null rule accepts every name.
  CQVLPresetActions(CQVLPlugInDSP& engine, QVLPresetNameRule rule);

  bool AcceptsName(const std::string& name) const;

  // The engine's program change to that number (a number that names no preset loads nothing;
  // the values are re-applied all the same).
  void Select(long number);
  // A new user preset of the name with the current values, made current by its key (an older
  // preset of the same name must not be loaded in its place), then the lists rebuilt. False when
  // the name is refused or nothing was added (no store, saving disabled).
  bool SaveAs(const std::string& name);
  // The user preset of the name takes the current values (see SaveUserPresetByName), then the
  // lists are rebuilt. False, with nothing changed, when the name is refused.
  bool Save(const std::string& name);
  // The first user preset of the name goes, then the lists are rebuilt.
  void Delete(const std::string& name);
  // Takes the user presets whose names the rule refuses out of every algorithm (not out of the
  // store) and rebuilds the lists when any went; one line on standard error each. Returns how
  // many went. For a binding's start, before the editor first asks for the lists.
  std::size_t DropRefusedUserPresets();

 private:
  CQVLPlugInDSP& engine;
  QVLPresetNameRule rule;
};

}  // namespace Quorvale
