/*
 * Formats a notice as one text block and writes it to a replaceable stream, or to standard error
 * when none is set. The stream pointer is atomic, so it can be swapped while another thread loads
 * it; the stream itself stays the caller's to close.
 */
#include "platform/corefoundation/CFUserNotification.h"

#include <atomic>
#include <string>

#include "platform/corefoundation/QVLCFString.h"

namespace {

std::atomic<FILE*> gNoticeStream{nullptr};

const char* LevelName(CFOptionFlags flags) {
  // The mask drops higher flag bits, so they cannot change the level.
  switch (flags & 3) {
    case kCFUserNotificationStopAlertLevel: return "Stop";
    case kCFUserNotificationNoteAlertLevel: return "Note";
    case kCFUserNotificationCautionAlertLevel: return "Caution";
    default: return "Plain";
  }
}

}  // namespace

SInt32 CFUserNotificationDisplayNotice(CFTimeInterval, CFOptionFlags flags, CFURLRef, CFURLRef,
                                       CFURLRef, CFStringRef alertHeader,
                                       CFStringRef alertMessage, CFStringRef) {
  std::string block = "[";
  block += LevelName(flags);
  block += "] ";
  if (alertHeader) block += alertHeader->utf8;
  block += ": ";
  std::string message = alertMessage ? alertMessage->utf8 : std::string();
  // Without this a closing line break would leave an extra line holding just the indent. Header
  // "H" and message "a\nb\n" at stop level give "[Stop] H: a\n  b\n".
  if (!message.empty() && message.back() == '\n') message.pop_back();
  for (char c : message) {
    block += c;
    if (c == '\n') block += "  ";
  }
  block += '\n';
  FILE* stream = gNoticeStream.load(std::memory_order_acquire);
  if (!stream) stream = stderr;
  // One write for the whole block, so notices from two threads do not interleave.
  const bool written = std::fwrite(block.data(), 1, block.size(), stream) == block.size() &&
                       std::fflush(stream) == 0;
  return written ? noErr : -1;
}

FILE* QVLSetNoticeStream(FILE* stream) {
  return gNoticeStream.exchange(stream, std::memory_order_acq_rel);
}
