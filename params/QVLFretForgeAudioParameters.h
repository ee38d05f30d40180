// The product's parameter table: "Effect State", "Model" and six knobs renamed per pedal model.
// Threads: built and renamed outside the audio thread; afterwards only the parameters' values
// cross threads (see CQVLAudioParameter).
#pragma once

#include <map>
#include <vector>

#include "params/CQVLAudioParameter.h"

namespace Quorvale {

class QVLFretForgeAudioParameters {
 public:
  // id 0 builds the product table; any other id leaves it empty.
  explicit QVLFretForgeAudioParameters(long id);
  ~QVLFretForgeAudioParameters() = default;
  QVLFretForgeAudioParameters(const QVLFretForgeAudioParameters&) = delete;
  QVLFretForgeAudioParameters& operator=(const QVLFretForgeAudioParameters&) = delete;

  // Null when the key is not in the table. The pointer lives as long as the table.
  CQVLAudioParameter* getParameter(long key);
  // Renames the knob entries after the model (9: the generic "Parameter N" names).
  void ModifyParameters(int model);

  std::map<long, CQVLAudioParameter> parameters;
  std::vector<float> defaults;
};

}  // namespace Quorvale
