// The Audio Unit build's editor: the product editor as it is, made with no effect (the view
// gives it its controller).
//
// Threads: user-interface thread.
#pragma once

#include "editor/CQVLFretForgeGUIEditor.h"

class CQVLFretForgeVGREditorAU : public CQVLFretForgeGUIEditor {
 public:
  explicit CQVLFretForgeVGREditorAU(void* effect);
  ~CQVLFretForgeVGREditorAU() override;
};
