// The module's factory: maker information and the two class entries, processor first.
#include <cstring>
#include <string>

#include "editor/QVLMakerSettings.h"
#include "engine/pedals/CQVLFQDiodeLimiterSimulation.h"
#include "platform/vst3/sdk/main.h"
#include "platform/vst3/sdk/pluginfactory.h"
#include "platform/vst3/sdk/ustring.h"
#include "vst3/CQVLFretForgeEditController.h"
#include "vst3/CQVLFretForgeVST3.h"
#include "vst3/QVLFretForgeVST3IDs.h"

using namespace Steinberg;
using namespace Quorvale;

// Nothing is prepared at module entry: the factory texts and class entries are filled by the first
// GetPluginFactory call that has to build a factory.
bool InitModule() { return true; }

// The last exit frees what the module solved and cached for the process, so that a host that
// leaves the module loaded after its exit keeps nothing of it; the next entry builds it again.
bool DeinitModule() {
  CQVLFQDiodeLimiterSimulation::ReleaseSolvedCurves();
  return true;
}

namespace {

// Set as the last step of FillOnce, so a fill cut short by an exception starts over at the next
// call.
bool gInfoFilled = false;
PFactoryInfo gFactoryInfo;
PClassInfo2 gProcessorEntry;
PClassInfo2 gControllerEntry;

// Clears the whole entry first, so that a field not set below reads as zero. Each text goes in
// with its field's size as the limit, and the class ID as its raw bytes.
void FillEntry(PClassInfo2& entry, const FUID& cid, const char* category, const char* name,
               uint32 flags, const char* subCategories) {
  std::memset(&entry, 0, sizeof(entry));
  std::memcpy(entry.cid, cid.data, sizeof(TUID));
  entry.cardinality = PClassInfo::kManyInstances;
  QVLCopyField(category, entry.category, sizeof(entry.category));
  QVLCopyField(name, entry.name, sizeof(entry.name));
  entry.classFlags = flags;
  QVLCopyField(subCategories, entry.subCategories, sizeof(entry.subCategories));
  QVLCopyField("", entry.vendor, sizeof(entry.vendor));
  QVLCopyField(kQVLVST3Version, entry.version, sizeof(entry.version));
  QVLCopyField(kQVLVST3SDKVersion, entry.sdkVersion, sizeof(entry.sdkVersion));
}

void FillOnce() {
  if (gInfoFilled) return;
  std::memset(&gFactoryInfo, 0, sizeof(gFactoryInfo));
  QVLCopyField(kQVLVST3Vendor, gFactoryInfo.vendor, sizeof(gFactoryInfo.vendor));
  const std::string url = std::string(kQVLWebSiteScheme) + std::string(kQVLMakerWebHost);
  QVLCopyField(url.c_str(), gFactoryInfo.url, sizeof(gFactoryInfo.url));
  QVLCopyField(kQVLVST3Email, gFactoryInfo.email, sizeof(gFactoryInfo.email));
  gFactoryInfo.flags = PFactoryInfo::kUnicode;
  // kDistributable tells the host that the processor may run apart from its controller, so the two
  // must reach each other through messages, not direct pointers.
  FillEntry(gProcessorEntry, kQVLFretForgeProcessorUID, kVstAudioEffectClass,
            kQVLVST3ProcessorName, kDistributable, kQVLVST3SubCategories);
  FillEntry(gControllerEntry, kQVLFretForgeControllerUID, kVstComponentControllerClass,
            kQVLVST3ControllerName, 0, "");
  gInfoFilled = true;
}

}  // namespace

// Every non-null result carries one reference that the caller must release. An exception, such as
// a failed allocation while the URL is joined, ends as null because it must not cross the C
// boundary.
extern "C" QVL_VST3_EXPORT IPluginFactory* GetPluginFactory() {
  try {
    if (gPluginFactory) {
      gPluginFactory->addRef();
      return gPluginFactory;
    }
    FillOnce();
    CPluginFactory* factory = new CPluginFactory(gFactoryInfo);
    if (!factory->registerClass(&gProcessorEntry, &Vst::CQVLFretForgeVST3::createInstance) ||
        !factory->registerClass(&gControllerEntry,
                                &Vst::CQVLFretForgeEditController::createInstance)) {
      factory->release();
      return nullptr;
    }
    // Published only after both classes are registered, so a later call can't pick up a
    // half-filled factory. No reference is added here: the one from creation passes to the caller.
    gPluginFactory = factory;
    return factory;
  } catch (...) {
    return nullptr;
  }
}
