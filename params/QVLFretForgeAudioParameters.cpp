/*
 * Builds the parameter table with two lists followed by six knobs, under consecutive keys that
 * start at kQVLFirstParameterIndex. Default values come from one vector in the same order as the
 * keys. The knobs are created with placeholder names, and ModifyParameters then renames them from
 * QVLKnobNamesOf, both at construction and on a later model change.
 */
#include "params/QVLFretForgeAudioParameters.h"

#include <cstdio>
#include <string>

#include "params/QVLBuildFlavour.h"
#include "params/QVLFretForgeModels.h"

namespace Quorvale {

std::vector<std::string> QVLKnobNamesOf(int model) {
  switch (model) {
    case 1: return {"Gain", "Level"};
    case 2: return {"Distortion", "Volume", "Filter"};
    case 3:
    case 4: return {"Gain", "Level", "Tone"};
    case 5:
    case 6: return {"Overdrive", "Level", "Tone"};
    case 7: return {"Gain", "Level", "Bass", "Treble", "Mid Level", "Mid Frequency"};
    case 9: return {"Parameter 1", "Parameter 2", "Parameter 3",
                    "Parameter 4", "Parameter 5", "Parameter 6"};
    // Model 0 ends up here as well, so all its knobs count as unused.
    default: return {};
  }
}

namespace {

constexpr int kNumKnobs = kQVLNumKnobs;

}  // namespace

QVLFretForgeAudioParameters::QVLFretForgeAudioParameters(long id) {
  if (id != 0) return;
  const long first = kQVLFirstParameterIndex;
  const std::vector<std::string> onOff{"Off", "On"};
  // Same order as the keys: effect state, model, then the six knobs, so knob k takes entry 2 + k.
  defaults = {1.0f, 0.0f, 42.5f, 100.0f, 81.6f, 18.0f, 61.8f, 32.5f};
  const std::vector<std::string> models(std::begin(kQVLModelNames), std::end(kQVLModelNames));

  // Builds the parameter directly in its map node, which later insertions do not move, so pointers
  // from getParameter stay valid. The null owner means that setters on these entries raise no
  // flag.
  parameters.emplace(std::piecewise_construct, std::forward_as_tuple(first + 0),
                     std::forward_as_tuple(nullptr, "Effect State", onOff, 0.0, 1.0, 1.0,
                                           static_cast<double>(defaults[0]), kQVLParamType_List,
                                           false, 0, true));
  parameters.emplace(std::piecewise_construct, std::forward_as_tuple(first + 1),
                     std::forward_as_tuple(nullptr, "Model", models, 0.0,
                                           static_cast<double>(models.size() - 1), 1.0,
                                           static_cast<double>(defaults[1]), kQVLParamType_List,
                                           false, 0, true));
  for (int k = 0; k < kNumKnobs; ++k) {
    parameters.emplace(std::piecewise_construct, std::forward_as_tuple(first + 2 + k),
                       std::forward_as_tuple(nullptr, "Parameter " + std::to_string(k + 1),
                                             std::string("%"), 0.0, 100.0, 1.0,
                                             static_cast<double>(defaults[2 + k]),
                                             kQVLParamType_Linear, false, 0, true));
  }
  // Must follow the loop, since it renames existing entries. With the default model 0 the knobs
  // become "n/a 1" to "n/a 6".
  ModifyParameters(static_cast<int>(defaults[1]));
}

CQVLAudioParameter* QVLFretForgeAudioParameters::getParameter(long key) {
  auto it = parameters.find(key);
  return it == parameters.end() ? nullptr : &it->second;
}

void QVLFretForgeAudioParameters::ModifyParameters(int model) {
  const std::vector<std::string> used = QVLKnobNamesOf(model);
  const long first = kQVLFirstParameterIndex;
  int unused = 0;
  for (int k = 0; k < kNumKnobs; ++k) {
    std::string knobName;
    if (k < static_cast<int>(used.size())) {
      knobName = used[k];
    } else {
      char text[32];
      // Numbering starts with the first unused knob: model 2 names three knobs, so the fourth
      // becomes "n/a 1" and the sixth "n/a 3".
      std::snprintf(text, sizeof text, "n/a %d", ++unused);
      knobName = text;
    }
    // Only the name changes; value, range and default survive a model change. In an empty table
    // the lookup finds nothing and the call has no effect.
    if (CQVLAudioParameter* p = getParameter(first + 2 + k)) p->name = knobName;
  }
}

}  // namespace Quorvale
