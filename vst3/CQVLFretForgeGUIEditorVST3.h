// The product editor as the VST3 edit controller's view "editor". The host owns it (one
// reference from createView); the view's toolkit timer drives the editor's idle instead of the
// editor's own timer.
//
// Threads: main thread.
#pragma once

#include "editor/CQVLFretForgeGUIEditor.h"

namespace Steinberg {
namespace Vst {
class EditController;
}
}  // namespace Steinberg

class CQVLFretForgeGUIEditorVST3 : public CQVLFretForgeGUIEditor {
 public:
  explicit CQVLFretForgeGUIEditorVST3(Steinberg::Vst::EditController* editController);
  // A host may release the view while it is still attached: it is removed first (timer,
  // close, the controller's list), while it still is the whole editor.
  ~CQVLFretForgeGUIEditorVST3() override;
};
