// The Audio Unit implementation of the editor's controller: parameter values (physical units)
// through the unit's parameters, host-side changes back to the editor through a parameter
// listener, and presets, texts and float data through the unit's own properties
// (auview/QVLAUCustomProperties.h).
//
// Created by the view for its editor and deleted by it through this type (the interface has no
// virtual destructor). Unbound until SetAU gives it a unit; an unbound controller makes no unit
// or listener call at all.
//
// Threads: the user-interface thread. The listeners are created on the run loop of the thread
// that calls SetAU, in its default mode, so their callbacks run on that thread too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/IQVLSDKController.h"
#include "platform/audiounit/AudioUnitUtilities.h"

class CQVLGuiEditor;

namespace Quorvale {

class CQVLCocoaAUController final : public IQVLSDKController {
 public:
  // editor: the CQVLGuiEditor that receives UpdateView and the replies (not owned). count: the
  // number of unit parameters (negative counts as 0). Nothing is registered yet.
  CQVLCocoaAUController(void* editor, long count);
  // Tears the binding down (listeners removed and disposed) and frees the records.
  ~CQVLCocoaAUController();
  CQVLCocoaAUController(const CQVLCocoaAUController&) = delete;
  CQVLCocoaAUController& operator=(const CQVLCocoaAUController&) = delete;

  // Binds to unit, tearing down the previous binding first; then subscribes to its parameters
  // and shows their values in the editor. A null unit leaves the controller unbound (the editor
  // keeps what it shows).
  void SetAU(AudioUnit unit);

  // The parameter's physical value; beyond the parameters, the unit's 71000 answer. 0 for a
  // negative index, one beyond 32 bits, a failed read, or while unbound.
  double GetParamNormalized(long index) override;
  // Sets a parameter (physical value) as a user gesture and tells every listener. Ignored for an
  // index that is no parameter, a value that is not finite, or while unbound.
  void setParamNormalized(long index, double value) override;
  long GetParameterCount() override;
  long GetFirstParameterIndex() override;
  // No state is kept on this side: false, the text unchanged.
  bool GetState(std::string& state) override;
  // The editor's text messages; every reply reaches the editor's ProcessMessage before this
  // returns.
  void SendMessage(const std::string& message) override;
  void SendMessage(const IQVLMessage& message) override;
  void SendMessage(boost::shared_ptr<IQVLMessage> message) override;
  long GetCustomFloatData(long id, float** buffer, long& capacity, long count) override;
  long SetCustomFloatData(long id, float* data, long count) override;
  // Gesture events of a parameter (sent with this controller as their object); other tags are
  // left alone.
  void ParameterBeginEdit(long index) override;
  void ParameterEndEdit(long index) override;

  // The listeners' work; the free dispatchers below are the ones registered.
  static void parameterListener(void* refCon, void* object, const AudioUnitParameter* parameter,
                                AudioUnitParameterValue value);
  static void eventListener(void* refCon, void* object, const AudioUnitEvent* event,
                            UInt64 hostTime, AudioUnitParameterValue value);

  AudioUnit unit = nullptr;
  AudioUnitParameter* auParameters;  // parameterCount records, owned
  AUParameterListenerRef paramListenerRef = nullptr;
  AUEventListenerRef eventListenerRef = nullptr;
  CQVLGuiEditor* editor;
  std::vector<std::string> factoryNames;
  std::vector<std::string> userNames;
  std::vector<std::string> factoryInfos;
  std::vector<std::string> userInfos;
  int64_t parameterCount;

 private:
  void addParameterListeners();
  void removeParameterListeners();
  void synchronizeUIWithParameterValues();
  void GetFactoryPresets();
  void GetUserPresets();
  void SetUserPresetSave(const std::string& name);
  void SetUserPresetSaveAs(const std::string& name);
  void SetUserPresetDelete(const std::string& name);

  bool IsParameter(long index) const { return index >= 0 && index < parameterCount; }
  void SetNameProperty(AudioUnitPropertyID id, const std::string& name);
  void SelectPreset(const std::string& numberText);
  void ReplySelectedPreset();
  // Sets id with the address of a string made of text; answers the text of the string the
  // variable then holds (the text itself when the unit left it). False when text makes no string.
  bool ExchangeText(AudioUnitPropertyID id, const std::string& text, std::string& answer);
  void Reply(std::string message);
};

// The callbacks registered with the listener service; refCon is the controller.
void ParameterListenerDispatcher(void* refCon, void* object, const AudioUnitParameter* parameter,
                                 AudioUnitParameterValue value);
void EventListenerDispatcher(void* refCon, void* object, const AudioUnitEvent* event,
                             UInt64 hostTime, AudioUnitParameterValue value);

}  // namespace Quorvale
