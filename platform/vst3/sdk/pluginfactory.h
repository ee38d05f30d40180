// The module's class factory: class entries registered with their create functions, class
// queries by index (ASCII and UTF-16), instance creation by class ID, and the host context.
// When the last reference goes, the module-wide factory pointer is emptied so that the next
// GetPluginFactory builds a new factory.
//
// Threads: main thread (the host scans and creates instances there).
#pragma once

#include <atomic>
#include <vector>

#include "platform/vst3/ipluginbase.h"

namespace Steinberg {

// Create function of a class entry: answers the new object with one reference, or null.
using FactoryCreateFunction = FUnknown* (*)(void* context);

class CPluginFactory : public IPluginFactory3 {
 public:
  explicit CPluginFactory(const PFactoryInfo& info);
  virtual ~CPluginFactory();
  CPluginFactory(const CPluginFactory&) = delete;
  CPluginFactory& operator=(const CPluginFactory&) = delete;

  // Adds a class entry; false on a null argument or when memory runs out.
  bool registerClass(const PClassInfo2* info, FactoryCreateFunction createFunc,
                     void* context = nullptr);

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;
  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override;
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;
  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  tresult setHostContext(FUnknown* context) override;

 private:
  struct ClassEntry {
    PClassInfo2 info;
    FactoryCreateFunction createFunc;
    void* context;
  };
  std::atomic<int32> refCount{1};
  PFactoryInfo factoryInfo;
  std::vector<ClassEntry> classes;
  FUnknown* hostContext = nullptr;
};

// The module's one factory while it lives; null otherwise.
extern IPluginFactory* gPluginFactory;

}  // namespace Steinberg
