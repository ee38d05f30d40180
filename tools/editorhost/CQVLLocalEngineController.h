// A controller that runs the editor over an engine in the same process, doing at once what the
// host bindings do through their hosts: values go to and come from the engine in the flavour's
// units, messages are answered by the engine before SendMessage returns, and every value that
// changes is reported back to the editor through UpdateView. It logs what the editor asks for,
// so tests and the snapshot program can check it. Test and tool infrastructure, not a
// deliverable.
//
// Threads: user-interface thread.
#pragma once
#include <string>
#include <vector>

#include "editor/CQVLGuiEditor.h"
#include "editor/IQVLSDKController.h"
#include "engine/CQVLFretForgePlugInDSP.h"

namespace Quorvale {

class CQVLLocalEngineController final : public IQVLSDKController {
 public:
  CQVLLocalEngineController(CQVLFretForgePlugInDSP* engine, CQVLGuiEditor* editor);

  // Pro Tools and VST3: the control value; Audio Unit: the physical value; 0 for an index that
  // is no parameter.
  double GetParamNormalized(long index) override;
  // Parameters only; then the value read back goes to the editor.
  void setParamNormalized(long index, double value) override;
  long GetParameterCount() override;
  long GetFirstParameterIndex() override;
  bool GetState(std::string& state) override;
  void SendMessage(const std::string& message) override;
  void SendMessage(const IQVLMessage& message) override;
  void SendMessage(boost::shared_ptr<IQVLMessage> message) override;
  void ParameterBeginEdit(long index) override;
  void ParameterEndEdit(long index) override;

  bool isParameter(long index) const;

  CQVLFretForgePlugInDSP* engine;
  CQVLGuiEditor* editor;
  std::vector<std::string> messages;  // every text message, in order
  std::vector<std::string> edits;     // "begin <tag>" and "end <tag>", in order
  std::vector<std::string> writes;    // "<index> <value>" of every setParamNormalized

 private:
  void reply(std::string text);
  void showAllParameters();
};

}  // namespace Quorvale
