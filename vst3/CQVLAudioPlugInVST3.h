// The generic VST3 processor over any engine derived from CQVLPlugInDSP: one audio input and one
// audio output bus (stereo, or mono on both), host parameter queues to the engine, the engine's
// changed parameters back to the host, the state (one float32 control value per parameter, in
// index order, no header), and the processor side of the messages with the edit controller.
//
// Threads:
// - Audio thread: process and the helpers it calls (ProcessInputParameterChanges,
//   ProcessOutputParameterChanges, PreProcess). They allocate nothing and take no lock.
// - Main thread: everything else (initialize, terminate, setActive, setBusArrangements,
//   setupProcessing, setState, getState, notify, SetSelectedPresetNumber, checkChangesInDSP).
//   setupProcessing and setBusArrangements never while processing (the host's calling rules;
//   setBusArrangements answers kResultFalse for any change while active).
// Every operation a host reaches catches every exception and answers an error result.
#pragma once

#include <string>
#include <vector>

#include "editor/QVLEditorMessages.h"
#include "engine/CQVLPlugInDSP.h"
#include "engine/QVLPresetActions.h"
#include "platform/vst3/sdk/audioeffect.h"

namespace Steinberg {
namespace Vst {

class CQVLAudioPlugInVST3 : public AudioEffect {
 public:
  CQVLAudioPlugInVST3();
  ~CQVLAudioPlugInVST3() override;

  // Added operations, in this order.
  // Main thread: program change in the engine, then one "WA_SY" with every control value.
  virtual void SetSelectedPresetNumber(long number);
  // Any thread: the engine's control value of the parameter (0 for an index that is none).
  virtual float GetPlugInParameter(long index);
  // Audio thread: the last point of each input queue to the engine.
  virtual void ProcessInputParameterChanges(ProcessData& data);
  // Audio thread: pending indices to the host's output queues.
  virtual void ProcessOutputParameterChanges(ProcessData& data);
  // Audio thread: called just before the engine runs a block. Does nothing.
  virtual void PreProcess(ProcessData& data);
  // Main thread: fetches the engine's change list and discards it.
  virtual void checkChangesInDSP();

  tresult receiveText(const char* text) override;
  tresult initialize(FUnknown* context) override;
  tresult terminate() override;
  tresult notify(IMessage* message) override;
  tresult setActive(TBool state) override;
  tresult setState(IBStream* state) override;
  tresult getState(IBStream* state) override;
  tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                             SpeakerArrangement* outputs, int32 numOuts) override;
  tresult setupProcessing(ProcessSetup& setup) override;
  tresult process(ProcessData& data) override;

  // Read access for tests and the product class.
  CQVLPlugInDSP* GetEngine() const { return engine; }
  long GetPendingCount() const { return pendingCount; }

 protected:
  // The bus table shared by the base and the product class; tellEngine passes the channel
  // counts on to the engine.
  tresult ApplyBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                               SpeakerArrangement* outputs, int32 numOuts, bool tellEngine);
  // Sizes the change lists and the pending array from the engine (construction only).
  void AllocateLists();
  // The preset actions over this processor's engine (set), with the editor protocol's name rule.
  Quorvale::CQVLPresetActions PresetActions();

  double sampleRate = 0.0;
  // The host's announced maximum; the scratch buffers hold at most kQVLMaxBlockFrames of it.
  int32 maxBlockSize = 0;
  CQVLPlugInDSP* engine = nullptr;
  // Indices still to be reported as output parameter changes, in insertion order, each at most
  // once, capacity = the engine's parameter count.
  std::vector<long> pendingIndices;
  long pendingCount = 0;
  std::vector<long> inputChanges;
  long inputChangeCount = 0;
  std::vector<long> messageChanges;
  long messageChangeCount = 0;
  std::vector<long> processingChanges;
  long processingChangeCount = 0;
  std::vector<float> scratchA;
  std::vector<float> scratchB;

 private:
  void QueuePending(const std::vector<long>& list, long count);
  void RunEngine(float* in0, float* in1, float* out0, float* out1, int32 frames, bool mono,
                 bool pieces);
  // One handler per message ID ("Binary", "WA_SP", "PrsHnd", "GeCuFD", "SeCuFD"); each answers
  // false when the message lacks the attributes it needs.
  bool HandleValueQuery(IAttributeList& attributes);
  bool HandleSetParameter(IAttributeList& attributes);
  bool HandlePresetMessage(IAttributeList& attributes);
  // One "PrsHnd" request: a list or number reply, or a preset command and then the engine step.
  void RunPresetRequest(Quorvale::EQVLRequestKind kind, const std::string& text);
  bool HandleGetCustomFloatData(IAttributeList& attributes);
  bool HandleSetCustomFloatData(IAttributeList& attributes);
  // After a preset command: the engine's answer to the whole text, if any, to the controller.
  void EngineStep(const std::string& text);
  void SendPresetReply(const char* key, const std::string& text);
};

}  // namespace Vst
}  // namespace Steinberg
