// Effect types of the plug-in library: identity, sample-rate support, gestalts, names, channel
// formats and the creator of the type's process objects.
// Threads: built during the group's initialisation; read-only afterwards.
#pragma once

#include <string>
#include <vector>

#include "platform/digidesign/FicBase.h"

class CEffectProcess;
class CProcessGroup;

using CEffectProcessCreator = CEffectProcess* (*)();

enum EPlugIn_StemFormat { ePlugIn_StemFormat_Mono = 0, ePlugIn_StemFormat_Stereo = 1 };

class CProcessType {
 public:
  explicit CProcessType(long plugInType) : plugInType_(plugInType) {}
  virtual ~CProcessType() = default;
  // 0 real time, 1 AudioSuite.
  long GetPlugInType() const { return plugInType_; }
  // The group the type was added to (null before AddEffectType).
  CProcessGroup* GetProcessGroup() const { return group_; }
  void SetProcessGroup(CProcessGroup* group) { group_ = group; }

 private:
  long plugInType_;
  CProcessGroup* group_ = nullptr;
};

class CEffectType : public CProcessType {
 public:
  CEffectType(long plugInType, long typeID, long productID, long category);
  void DefineSampleRateSupport(long support);
  void AddGestalt(long gestalt);
  void DefineTypeNames(const char* name);
  void AttachEffectProcessCreator(CEffectProcessCreator creator, void* reserved);

  OSType GetTypeID() const { return typeID_; }
  OSType GetProductID() const { return productID_; }
  long GetCategory() const { return category_; }
  long GetSampleRateSupport() const { return sampleRateSupport_; }
  const std::vector<long>& GetGestalts() const { return gestalts_; }
  const std::string& GetTypeName() const { return name_; }
  CEffectProcessCreator GetCreator() const { return creator_; }
  virtual long GetNumInputs() const = 0;
  virtual long GetNumOutputs() const = 0;

 private:
  OSType typeID_;
  OSType productID_;
  long category_;
  long sampleRateSupport_ = 0;
  std::vector<long> gestalts_;
  std::string name_;
  CEffectProcessCreator creator_ = nullptr;
};

// Real-time type; channels from its stem formats (mono 1, stereo 2).
class CEffectTypeRTAS : public CEffectType {
 public:
  CEffectTypeRTAS(long typeID, long productID, long category);
  void DefineStemFormats(EPlugIn_StemFormat input, EPlugIn_StemFormat output, long reserved);
  long GetInputStem() const { return inputStem_; }
  long GetOutputStem() const { return outputStem_; }
  long GetStemReserved() const { return stemReserved_; }
  long GetNumInputs() const override;
  long GetNumOutputs() const override;

 private:
  long inputStem_ = ePlugIn_StemFormat_Mono;
  long outputStem_ = ePlugIn_StemFormat_Mono;
  long stemReserved_ = 0;
};

// AudioSuite (offline) type with a generic number of inputs and outputs.
class CEffectTypeAS : public CEffectType {
 public:
  CEffectTypeAS(long typeID, long productID, long category);
  void DefineGenericNumInputsAndOutputs(long inputs, long outputs);
  long GetNumInputs() const override { return inputs_; }
  long GetNumOutputs() const override { return outputs_; }

 private:
  long inputs_ = 1;
  long outputs_ = 1;
};
