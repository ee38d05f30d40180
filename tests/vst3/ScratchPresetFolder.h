#pragma once
// Points VG_PRESET_DIR at a new empty folder inside the binary's scratch folder.
void QVLFreshPresetFolder();
struct QVLFreshPresets {
  QVLFreshPresets() { QVLFreshPresetFolder(); }
};
