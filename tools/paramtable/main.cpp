// Prints the product's parameter table and the knob names of every pedal model.
#include <cstdio>

#include "params/CQVLFretForgeParamInfo.h"

int main() {
  CQVLFretForgeParamInfo info(0);
  const long first = info.GetFirstParameterIndex();
  std::printf("Velvet Grind parameters (first index %ld)\n", first);
  for (long key = first; key < first + info.GetNumParameters(); ++key) {
    const CQVLAudioParameter* p = info.GetAudioParameter(key);
    std::printf("  %ld  %-14s type %d  %g..%g  default %s\n", key, p->name.c_str(), p->type,
                p->minValue, p->maxValue, p->GetParameterString(false, true, -1.0).c_str());
  }
  // The second parameter is the pedal model, and its physUnits entry m labels the line of model m.
  const CQVLAudioParameter* model = info.GetAudioParameter(first + 1);
  for (int m = 0; m <= 7; ++m) {
    // Must run before the names are read, since it adapts the table to model m.
    info.ModifyParametersAccordigTo(m, 0.0f);
    std::printf("  model %d %-16s:", m, model->physUnits[m].c_str());
    // With a first index of 1 this covers keys 3 to 8; key 8 ends the line and the others add a
    // comma.
    for (long key = first + 2; key < first + 8; ++key)
      std::printf(" %s%s", info.GetAudioParameter(key)->name.c_str(), key < first + 7 ? "," : "\n");
  }
  return 0;
}
