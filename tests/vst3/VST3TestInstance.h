// A processor and a controller made through the module's factory, connected through the own
// host, with typed access to both classes for the white-box tests.
#pragma once

#include <string>
#include <vector>

#include "tests/vst3/host/QVLTestHost.h"
#include "vst3/CQVLFretForgeEditController.h"
#include "vst3/CQVLFretForgeVST3.h"
#include "vst3/QVLFretForgeVST3IDs.h"

extern "C" Steinberg::IPluginFactory* GetPluginFactory();

struct QVLTestInstance {
  Steinberg::IPluginFactory* factory = GetPluginFactory();
  QVLTestHost::Instance inst{factory, Quorvale::kQVLFretForgeProcessorUID};
  ~QVLTestInstance() { factory->release(); }
  Steinberg::Vst::CQVLFretForgeVST3& proc() {
    return *static_cast<Steinberg::Vst::CQVLFretForgeVST3*>(inst.processor);
  }
  Steinberg::Vst::CQVLFretForgeEditController& ctrl() {
    return *static_cast<Steinberg::Vst::CQVLFretForgeEditController*>(inst.controller);
  }
  CQVLPlugInDSP& engine() { return *proc().GetEngine(); }
  QVLTestHost::Connection& link() { return *inst.connection; }
};

// A message with one binary attribute (the caller releases it).
inline QVLTestHost::HostMessage* QVLBinaryMessage(const char* id, const char* attribute,
                                                  const std::string& bytes) {
  QVLTestHost::HostMessage* m = QVLTestHost::MakeMessage(id);
  m->attributes->setBinary(attribute, bytes.data(), static_cast<Steinberg::uint32>(bytes.size()));
  return m;
}

// Sends m to the given side and releases it; answers the result.
inline Steinberg::tresult QVLSend(Steinberg::Vst::IConnectionPoint* to,
                                  QVLTestHost::HostMessage* m) {
  Steinberg::tresult r = to->notify(m);
  m->release();
  return r;
}
