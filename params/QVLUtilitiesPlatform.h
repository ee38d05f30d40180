// Shared helpers over the platform: opening a URL with the system's default handler, and
// notices. User-interface thread (they do I/O); resolveAllertType allocates nothing and may run
// on any thread.
#pragma once

#include <string>
#include <vector>

#include "platform/corefoundation/CoreFoundation.h"

// Opens the URL (text in Mac Roman) with the system's default handler. False when the text makes
// no URL; true once it was handed over (whether the handler started is not reported).
bool OpenURL(const std::string& url);

// A notice without buttons of its own: the stop level for kind 2, the note level otherwise,
// title as header and message as text (both UTF-8). Returns the notice's result code.
SInt32 ShowAllert(void* unused, const std::string& title, const std::string& message, long kind,
                  long unusedLong);
// The same notice with every line followed by a line feed as the message.
void ShowItemsAllert(void* unused, const std::string& title, const std::vector<std::string>& lines,
                     long kind);
// 0 (stop level) for kind 2, else 1 (note level).
int resolveAllertType(long kind);
