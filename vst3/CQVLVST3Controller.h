// The editor's controller in the VST3 build: values, gestures, preset commands and float data
// go to the edit controller, and through it to the host and to the processor.
//
// Values cross as control values (0..1) in both directions. Only published parameter IDs reach
// the host and the processor: the editor also brackets its menus and buttons, whose tags are no
// parameters, and those are left alone.
//
// Threads: main thread (the editor's), nested inside the host's calls.
#pragma once

#include <string>

#include "editor/IQVLSDKController.h"

namespace Steinberg {
namespace Vst {
class CQVLVST3EditController;
}
}  // namespace Steinberg

namespace Quorvale {

class CQVLVST3Controller final : public IQVLSDKController {
 public:
  // The edit controller is neither owned nor counted: the editor's view holds it.
  explicit CQVLVST3Controller(Steinberg::Vst::CQVLVST3EditController* editController);
  CQVLVST3Controller(const CQVLVST3Controller&) = delete;
  CQVLVST3Controller& operator=(const CQVLVST3Controller&) = delete;
  ~CQVLVST3Controller() = default;

  double GetParamNormalized(long index) override;
  // "WA_SP" to the processor, the edit controller's value (with the model switch), then the
  // host's performEdit.
  void setParamNormalized(long index, double value) override;
  long GetParameterCount() override;
  // The text is left unchanged.
  bool GetState(std::string& state) override;
  // A preset request becomes a "PrsHnd" message; any other text is dropped.
  void SendMessage(const std::string& message) override;
  void SendMessage(const Quorvale::IQVLMessage& message) override;
  void SendMessage(boost::shared_ptr<Quorvale::IQVLMessage> message) override;
  long GetCustomFloatData(long id, float** buffer, long& size, long count) override;
  long SetCustomFloatData(long id, float* data, long count) override;
  void ParameterBeginEdit(long index) override;
  void ParameterEndEdit(long index) override;

  Steinberg::Vst::CQVLVST3EditController* GetEditController() const { return editController; }

 private:
  // True when index is a parameter the edit controller published.
  bool IsParameter(long index) const;

  Steinberg::Vst::CQVLVST3EditController* editController;
};

}  // namespace Quorvale
