// Opening a URL with the desktop's default handler (Core Services stand-in).
//
// On this platform the handler is the desktop's opener program ("xdg-open"), started with an
// argument vector { program, URL } and never through a shell, so no URL text can change the
// command. The program runs on its own (it is not waited for); the call only reports whether it
// could be started. Only absolute URLs (with a scheme) are handed over, so a URL can never be
// read as one of the opener's options.
//
// Threads: user-interface thread (it starts a process).
#pragma once

#include "platform/corefoundation/CFBase.h"
#include "platform/corefoundation/CFURL.h"

enum : OSStatus {
  kLSApplicationNotFoundErr = -10814,  // no opener program found
  kLSUnknownErr = -10810,              // the program could not be started
};

// Hands inURL to the default handler. noErr once the handler has started; paramErr for a null
// or relative URL; the errors above otherwise. outLaunchedURL, when given, receives null.
OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL);

// The program the URL is handed to.
constexpr const char* kQVLURLOpenerProgram = "xdg-open";

// Starts argv[0] (searched in PATH when it holds no "/") with the argument vector argv (ended by
// a null entry) and the current environment, detached: it is not waited for and leaves no
// zombie. noErr once the program has started, kLSApplicationNotFoundErr when it cannot be found
// or executed, kLSUnknownErr when no process could be made.
OSStatus QVLSpawnDetached(const char* const* argv);

// Stand-in control for tests: the function that LSOpenCFURLRef hands its argument vector to
// (QVLSpawnDetached unless replaced). Null restores QVLSpawnDetached. Returns the one before.
typedef OSStatus (*QVLURLOpener)(const char* const* argv);
QVLURLOpener QVLSetURLOpener(QVLURLOpener opener);
