// Notices to the user (Core Foundation stand-in).
//
// On this platform a notice is written to standard error as one block: a first line with the
// alert level, the header and the message's first line, then the message's further lines
// indented by two spaces. Nothing waits for the user, so the time-out has nothing to bound.
//
// Threads: user-interface thread (it writes to a stream).
#pragma once

#include <cstdio>

#include "platform/corefoundation/CFBase.h"
#include "platform/corefoundation/CFString.h"
#include "platform/corefoundation/CFURL.h"

// Alert levels, carried in the two lowest bits of the flags.
enum : CFOptionFlags {
  kCFUserNotificationStopAlertLevel = 0,
  kCFUserNotificationNoteAlertLevel = 1,
  kCFUserNotificationCautionAlertLevel = 2,
  kCFUserNotificationPlainAlertLevel = 3,
};

// Shows a notice with one button. Icon, sound and localisation are accepted and not used; a
// null header or message shows as empty text; the default button title is not shown. Returns
// noErr once the notice is shown, -1 when it could not be written.
SInt32 CFUserNotificationDisplayNotice(CFTimeInterval timeout, CFOptionFlags flags,
                                       CFURLRef iconURL, CFURLRef soundURL,
                                       CFURLRef localizationURL, CFStringRef alertHeader,
                                       CFStringRef alertMessage, CFStringRef defaultButtonTitle);

// Stand-in control for tests: the stream notices are written to; null restores standard error.
// Returns the stream set before (null when it was standard error).
FILE* QVLSetNoticeStream(FILE* stream);
