/*
 * Builds a preset from its own copies of name and values.
 */
#include "engine/CQVLAudioPreset.h"

CQVLAudioPreset::CQVLAudioPreset(const std::string& name_, const std::vector<float>& values_,
                                 bool builtIn_)
    : name(name_), values(values_), builtIn(builtIn_) {}
