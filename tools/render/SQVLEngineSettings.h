// What the user asked the engine to do, applied in this order: preset, model, knobs, bypass.
#pragma once

#include <map>
#include <optional>
#include <string>

struct SQVLEngineSettings {
  // Program number or preset name, as typed; resolved against the engine's preset lists.
  std::optional<std::string> preset;
  // Pedal model number 0-7.
  std::optional<int> model;
  // Knob number 1-6 to its value in percent 0-100.
  std::map<int, double> knobs;
  bool bypass = false;
};
