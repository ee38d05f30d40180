// Pictures of the pedal editor as a user sees it: the editor over a real engine, driven through
// the toolkit's input calls, rendered to PNG files.
//
// Threads: user-interface thread; it runs the current thread's run loop on the manual clock.
#pragma once
#include <string>
#include <vector>

namespace Quorvale {

// The files written, in order: "editor-model-0.png" ... "editor-model-7.png" (each model chosen
// in the model menu), "editor-save-view.png" ("Save As..."), "editor-about.png" (the about view).
std::vector<std::string> QVLEditorSnapshotNames();

// Writes every snapshot into folder (which must exist). True only when every file was written;
// the paths written go to *written when given.
bool QVLWriteEditorSnapshots(const std::string& folder, std::vector<std::string>* written);

}  // namespace Quorvale
