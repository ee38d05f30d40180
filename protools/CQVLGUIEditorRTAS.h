// The pedal editor as the Pro Tools plug-in shows it: made over the process object (its base
// makes the Pro Tools controller over the same pointer), its control set built at once, the
// library's idle given its turn while the editor holds the thread, and the frame fed with the
// mouse events of the window it is open in.
// Threads: user-interface thread.
#pragma once

#include "editor/CQVLFretForgeGUIEditor.h"
#include "platform/carbon/Carbon.h"

class CQVLAudioPlugInPT;

class CQVLGUIEditorRTAS : public CQVLFretForgeGUIEditor {
 public:
  // process: the untyped process pointer (a CQVLAudioPlugInPT*).
  explicit CQVLGUIEditorRTAS(void* process);
  ~CQVLGUIEditorRTAS() override;

  // The window is a Carbon WindowRef; its mouse events go to the frame while it is open.
  bool open(void* window) override;
  void close() override;
  void doIdleStuff() override;
  long GetTopPosition() override;

 private:
  static void WindowMouse(void* context, EQVLWindowMouse event, Point where);
  static void DeliverMouse(CQVLGUIEditorRTAS* editor, EQVLWindowMouse event, Point where);
  CQVLAudioPlugInPT* process() const;

  WindowRef mouseWindow = nullptr;
  bool mouseButtonDown = false;
};
