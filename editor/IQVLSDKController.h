// The editor's only way to the processing side. Each host binding implements it once (Pro Tools
// over its process object, VST3 over its edit controller, the Audio Unit view over the unit's
// parameters and properties); the editor talks to nothing else.
//
// Threads: every operation runs on the host's user-interface thread.
//
// No virtual destructor and no data: owners delete an implementation through its concrete type
// (the Pro Tools and VST3 editors through QVLDestroySDKController, the Audio Unit view itself).
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

namespace Quorvale {

// Opaque message object of the two extra SendMessage overloads. Nothing creates one; every
// controller ignores both overloads.
class IQVLMessage {};

class IQVLSDKController {
 public:
  // The parameter's current value: a control value (0..1) in the Pro Tools and VST3 builds, a
  // physical value in the Audio Unit build. An index that is no parameter answers harmlessly.
  virtual double GetParamNormalized(long index) = 0;
  // Sets the parameter as a user gesture (the host learns of it). Writes to an index that is no
  // parameter are ignored.
  virtual void setParamNormalized(long index, double value) = 0;
  virtual long GetParameterCount() { return 0; }
  virtual long GetFirstParameterIndex() { return 0; }
  virtual bool GetState(std::string& state) = 0;
  // A text message of the editor protocol (editor/QVLEditorMessages.h). Every reply reaches the
  // editor's ProcessMessage before this returns.
  virtual void SendMessage(const std::string& message) = 0;
  virtual void SendMessage(const Quorvale::IQVLMessage& message) = 0;
  virtual void SendMessage(boost::shared_ptr<Quorvale::IQVLMessage> message) = 0;
  // Reads the float array named by id into *buffer; when it holds more than capacity values the
  // buffer is replaced by a new zero-filled one of the needed size (capacity updated). Returns the
  // number of values delivered; a null buffer yields 0.
  virtual long GetCustomFloatData(long id, float** buffer, long& capacity, long count) {
    (void)id, (void)buffer, (void)capacity, (void)count;
    return 0;
  }
  // Hands count floats to the processing side under id: 0 sent, 1 failed.
  virtual long SetCustomFloatData(long id, float* data, long count) {
    (void)id, (void)data, (void)count;
    return 0;
  }
  // Start and end of a user gesture; the editor also brackets its menus and buttons, whose tags
  // are no parameter indices, so an implementation must leave such indices alone.
  virtual void ParameterBeginEdit(long index) { (void)index; }
  virtual void ParameterEndEdit(long index) { (void)index; }

 protected:
  // Not deletable through the interface (no virtual destructor, see above).
  ~IQVLSDKController() = default;
};

}  // namespace Quorvale
