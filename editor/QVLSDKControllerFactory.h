// Where the Pro Tools and VST3 editors get their controller. The editor base calls
// QVLCreateSDKController in its constructor and QVLDestroySDKController in its destructor; each
// binding (and each test host) defines both for its own controller class, so the controller is
// deleted through its concrete type, in a seam file of its own: protools/QVLRTASControllerSeam.cpp,
// vst3/QVLVST3ControllerSeam.cpp, tools/editorhost/QVLLocalEngineSeam.cpp (programs over a local
// engine). The Audio Unit build calls neither: its view sets the editor's controller and deletes
// it itself.
//
// Threads: user-interface thread.
#pragma once

#include "editor/IQVLSDKController.h"

class CQVLGuiEditor;

// effect: what the binding gave the editor (the Pro Tools process object, the VST3 edit
// controller). May answer null (the editor then shows nothing and sends nothing).
Quorvale::IQVLSDKController* QVLCreateSDKController(void* effect, CQVLGuiEditor* editor);
void QVLDestroySDKController(Quorvale::IQVLSDKController* controller);
