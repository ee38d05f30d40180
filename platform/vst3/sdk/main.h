// Module hooks the plug-in defines and the module entry calls, and the export attribute of the
// entry points. Threads: main thread.
#pragma once

#define QVL_VST3_EXPORT __attribute__((visibility("default")))

// Defined by the plug-in: called on the first module entry and on the last exit.
bool InitModule();
bool DeinitModule();
// The handle the host gave the first entry; null outside entry and exit.
void* QVLGetModuleHandle();
