// The Pro Tools build's controller of the editor: values go through the process object (so the
// host's controls and automation follow every editor change), drags open and close the host
// control's touch, and text messages are answered at once from the process's engine.
// Threads: user-interface thread.
#pragma once

#include <string>

#include "editor/IQVLSDKController.h"

class CQVLAudioPlugInPT;
class CQVLGuiEditor;

namespace Quorvale {

class CQVLRTASController : public IQVLSDKController {
 public:
  // process: the untyped process pointer the editor was given (a CQVLAudioPlugInPT*).
  CQVLRTASController(void* process, CQVLGuiEditor* editor);
  virtual ~CQVLRTASController() = default;
  CQVLRTASController(const CQVLRTASController&) = delete;
  CQVLRTASController& operator=(const CQVLRTASController&) = delete;

  double GetParamNormalized(long index) override;
  void setParamNormalized(long index, double value) override;
  long GetParameterCount() override;
  long GetFirstParameterIndex() override;
  bool GetState(std::string& state) override;
  void SendMessage(const std::string& message) override;
  void SendMessage(const Quorvale::IQVLMessage& message) override;
  void SendMessage(boost::shared_ptr<Quorvale::IQVLMessage> message) override;
  long GetCustomFloatData(long id, float** buffer, long& capacity, long count) override;
  long SetCustomFloatData(long id, float* data, long count) override;
  void ParameterBeginEdit(long index) override;
  void ParameterEndEdit(long index) override;

  CQVLAudioPlugInPT* process;
  CQVLGuiEditor* editor;

 private:
  bool isParameter(long index) const;
  void reply(std::string text);
};

}  // namespace Quorvale
