// The generic VST3 edit controller over any parameter table: publishes the table's parameters
// as VST3 parameter objects, keeps its own table's values, reads the processor's state, and asks
// the processor (through messages) for values it does not hold and for float-data blocks.
//
// Threads: main thread only. The processor's replies arrive inside the controller's own send,
// on the same thread; replies that arrive at any other time are ignored.
// Every operation a host reaches catches every exception and answers an error result.
#pragma once

#include <string>
#include <vector>

#include "params/IQVLParamInfoInterface.h"
#include "platform/vst3/sdk/vsteditcontroller.h"
#include "vst3/CQVLCustomFloatDataInterface.h"

class CQVLGuiEditor;

namespace Steinberg {
namespace Vst {

class CQVLVST3EditController : public EditController,
                               public CQVLCustomFloatDataInterface,
                               public IMidiMapping {
 public:
  CQVLVST3EditController();
  ~CQVLVST3EditController() override;

  QVL_VST3_FORWARD_REFCOUNT(EditController)
  tresult receiveText(const char* text) override;
  tresult initialize(FUnknown* context) override;
  tresult terminate() override;
  tresult notify(IMessage* message) override;
  tresult setComponentState(IBStream* state) override;
  tresult setState(IBStream* state) override;
  tresult getState(IBStream* state) override;
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                String128 string) override;
  tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
  ParamValue getParamNormalized(ParamID id) override;
  tresult setParamNormalized(ParamID id, ParamValue value) override;
  // A destroyed view leaves the list like a removed one.
  void editorDestroyed(EditorView* editor) override;
  // A CQVLGuiEditor joins the list, then its EditorAttached runs; other views are ignored.
  void editorAttached(EditorView* editor) override;
  void editorRemoved(EditorView* editor) override;

  // Added operations, in this order.
  tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber number,
                                      ParamID& id) override;
  long GetCustomFloatData(long id, float** buffer, long& size, long count) override;
  long SetCustomFloatData(long id, float* data, long count) override;
  virtual void CreateParameters();
  virtual bool RefuseInitialize();
  virtual bool IsBypassParameter(long index);

  IQVLParamInfoInterface* GetParamInfo() const { return paramInfo; }
  // The attached editors, in attach order.
  std::vector<CQVLGuiEditor*> GetAttachedEditors() const;

 protected:
  // Takes the first entry of that view out; the later ones move up.
  void RemoveEditor(EditorView* view);
  // The text to every attached editor's ProcessMessage, in list order.
  void ForwardToEditors(const std::string& text);

  // Entries are found by the view they were attached as, so that a view can leave the list
  // while it is being destroyed, when it is no longer an editor.
  struct AttachedEditor {
    EditorView* view;
    CQVLGuiEditor* editor;
  };
  std::vector<AttachedEditor> attachedEditors;
  IQVLParamInfoInterface* paramInfo = nullptr;
  uint32 parameterCount = 0;

  // The last value reply of the processor, accepted only while a value query is in flight.
  float valueReply[32] = {};
  long valueReplyCount = 0;
  bool valueReplyReady = false;
  bool valueQueryPending = false;

  // One float-data exchange; the caller's buffer is held only while the query is in flight.
  float** floatBuffer = nullptr;
  long floatCapacity = 0;
  long floatSizeToReport = 0;
  long floatReceived = 0;
  bool floatReady = false;
  bool floatQueryPending = false;

 private:
  tresult HandleSync(IAttributeList& attributes);
  tresult HandleFloatReply(IAttributeList& attributes);
};

}  // namespace Vst
}  // namespace Steinberg
