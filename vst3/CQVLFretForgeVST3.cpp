/*
 * Creates the product's engine, shares it with the base class through the engine pointer and
 * deletes it again; a bus change runs through the base's table with the engine told of the channel
 * counts.
 */
#include "vst3/CQVLFretForgeVST3.h"

#include <new>

#include "engine/CQVLFretForgePlugInDSP.h"
#include "vst3/QVLFretForgeVST3IDs.h"
#include "vst3/QVLVST3Guarded.h"

namespace Steinberg {
namespace Vst {

CQVLFretForgeVST3::CQVLFretForgeVST3() {
  setControllerClass(Quorvale::kQVLFretForgeControllerUID);
  CQVLFretForgePlugInDSP* dsp = new CQVLFretForgePlugInDSP(false, false);
  engine = dsp;
  try {
    // The channel counts are set before the lists are sized from the engine.
    engine->setInOutsNumber(2, 2);
    AllocateLists();
    PresetActions().DropRefusedUserPresets();
  } catch (...) {
    // A constructor that throws never reaches its own destructor, so the engine is deleted here.
    delete dsp;
    engine = nullptr;
    throw;
  }
}

CQVLFretForgeVST3::~CQVLFretForgeVST3() {
  // The cast deletes the engine as the type the constructor created.
  delete static_cast<CQVLFretForgePlugInDSP*>(engine);
  engine = nullptr;
}

FUnknown* CQVLFretForgeVST3::createInstance(void*) {
  return static_cast<IAudioProcessor*>(new CQVLFretForgeVST3());
}

tresult CQVLFretForgeVST3::initialize(FUnknown* context) {
  return CQVLAudioPlugInVST3::initialize(context);
}

tresult CQVLFretForgeVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                              SpeakerArrangement* outputs, int32 numOuts) {
  return QVLGuarded([&]() -> tresult {
    return ApplyBusArrangements(inputs, numIns, outputs, numOuts, true);
  });
}

void CQVLFretForgeVST3::PreProcess(ProcessData&) {}

}  // namespace Vst
}  // namespace Steinberg
