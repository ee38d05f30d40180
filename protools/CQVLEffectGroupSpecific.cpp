/*
 * Supplies the group object through the library's CreateProcessGroup hook and describes the
 * plug-in to the library. The constructor sets the identity; CreateEffectTypes later builds three
 * effect types, each tied to a creator function at the bottom that makes its process object on
 * request.
 */
#include "protools/CQVLEffectGroupSpecific.h"

#include <memory>

#include "platform/digidesign/CEffectType.h"
#include "protools/CQVLFretForgeProcessAS.h"
#include "protools/CQVLFretForgeProcessRTAS.h"
#include "protools/QVLProToolsConstants.h"

CProcessGroup* CProcessGroup::CreateProcessGroup() { return new CQVLEffectGroupSpecific; }

CQVLEffectGroupSpecific::CQVLEffectGroupSpecific() {
  DefineManufacturerNamesAndID(kQVLManufacturerName, kQVLManufacturerID);
  DefinePlugInNamesAndVersion(kQVLPlugInName, kQVLPlugInVersion);
  AddGestalt(kQVLGroupGestalt);
}

CQVLEffectGroupSpecific::~CQVLEffectGroupSpecific() = default;

void CQVLEffectGroupSpecific::CreateEffectTypes() {
  CreateAddEffectSet(1, kQVLBaseTypeID, kQVLProductID, kQVLPlugInCategory, kQVLSampleRateSupport);
}

// The three types share product and category and differ by consecutive type IDs: a typeID of 100
// would give 100 for stereo, 101 for mono and 102 for AudioSuite. Callers must leave the two IDs
// after typeID free.
void CQVLEffectGroupSpecific::CreateAddEffectSet(long, long typeID, long productID,
                                                 long category, long sampleRateSupport) {
  auto stereo = std::make_unique<CEffectTypeRTAS>(typeID, productID, category);
  stereo->DefineSampleRateSupport(sampleRateSupport);
  stereo->AddGestalt(kQVLTypeGestaltFirst);
  stereo->DefineStemFormats(ePlugIn_StemFormat_Stereo, ePlugIn_StemFormat_Stereo, 0);
  stereo->AddGestalt(kQVLTypeGestaltSecond);

  auto mono = std::make_unique<CEffectTypeRTAS>(typeID + 1, productID, category);
  mono->DefineSampleRateSupport(sampleRateSupport);
  mono->AddGestalt(kQVLTypeGestaltFirst);
  mono->DefineStemFormats(ePlugIn_StemFormat_Mono, ePlugIn_StemFormat_Mono, 0);
  mono->AddGestalt(kQVLTypeGestaltSecond);

  auto audioSuite = std::make_unique<CEffectTypeAS>(typeID + 2, productID, category);
  audioSuite->DefineSampleRateSupport(sampleRateSupport);
  audioSuite->AddGestalt(kQVLTypeGestaltFirst);
  // AudioSuite declares plain channel counts, two in and two out, where the real-time types
  // declare stem formats.
  audioSuite->DefineGenericNumInputsAndOutputs(2, 2);
  audioSuite->AddGestalt(kQVLTypeGestaltSecond);

  stereo->AttachEffectProcessCreator(CreateFretForgeProRTAS, nullptr);
  mono->AttachEffectProcessCreator(CreateFretForgeProRTASmono, nullptr);
  audioSuite->AttachEffectProcessCreator(CreateFretForgeProAS, nullptr);

  stereo->DefineTypeNames(kQVLPlugInName);
  mono->DefineTypeNames(kQVLPlugInName);
  audioSuite->DefineTypeNames(kQVLPlugInName);

  // Each type is given up by its unique_ptr only here, fully configured; an exception during the
  // setup above would free all those made so far.
  AddEffectType(stereo.release());
  AddEffectType(mono.release());
  AddEffectType(audioSuite.release());
}

// The second argument, 2 here and 1 for mono, must stay in step with the stem format of the type
// each creator is attached to.
CEffectProcess* CreateFretForgeProRTAS() { return new CQVLFretForgeProcessRTAS(0, 2); }
CEffectProcess* CreateFretForgeProRTASmono() { return new CQVLFretForgeProcessRTAS(0, 1); }
CEffectProcess* CreateFretForgeProAS() { return new CQVLFretForgeProcessAS(0); }
