// What an editor's effect pointer names in a program that runs the editor over a local engine.
// The VST3 editor's toolkit base takes the effect pointer for the edit controller that made the
// editor, so in that build the local effect is an edit controller (one that serves nothing);
// in the other builds it only carries the engine.
//
// Threads: user-interface thread.
#pragma once
#include <type_traits>

#include "engine/CQVLFretForgePlugInDSP.h"
#include "params/QVLBuildFlavour.h"
#include "platform/vst3/sdk/vsteditcontroller.h"

namespace Quorvale {

struct QVLNoEffectBase {};

using QVLLocalEffectBase =
    std::conditional_t<kQVLIsVST3Build, Steinberg::Vst::EditController, QVLNoEffectBase>;

class CQVLLocalEffect final : public QVLLocalEffectBase {
 public:
  explicit CQVLLocalEffect(CQVLFretForgePlugInDSP* engine) : engine(engine) {}

  // The pointer to hand to the editor's constructor, and the way back from it.
  void* effectPointer() { return static_cast<void*>(static_cast<QVLLocalEffectBase*>(this)); }
  static CQVLLocalEffect* fromEffectPointer(void* effect) {
    return effect ? static_cast<CQVLLocalEffect*>(static_cast<QVLLocalEffectBase*>(effect))
                  : nullptr;
  }

  CQVLFretForgePlugInDSP* engine;

 private:
  template <class T>
  friend void QVLDestroyLocalEffect(T* effect);
  ~CQVLLocalEffect() = default;
};

// Counted in the VST3 build (the editor may hold references), deleted otherwise.
template <class T>
void QVLDestroyLocalEffect(T* effect) {
  if (!effect) return;
  if constexpr (std::is_base_of_v<Steinberg::FUnknown, T>)
    effect->release();
  else
    delete effect;
}

}  // namespace Quorvale
