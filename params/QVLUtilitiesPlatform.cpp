#include "params/QVLUtilitiesPlatform.h"

#include "platform/corefoundation/CoreServices.h"

bool OpenURL(const std::string& url) {
  CFStringRef text =
      CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(url.data()),
                              static_cast<CFIndex>(url.size()), kCFStringEncodingMacRoman, false);
  if (!text) return false;
  CFURLRef ref = CFURLCreateWithString(kCFAllocatorDefault, text, nullptr);
  CFRelease(text);
  if (!ref) return false;
  LSOpenCFURLRef(ref, nullptr);  // the handler's answer is not the caller's concern
  CFRelease(ref);
  return true;
}

namespace {

CFStringRef MakeUTF8String(const std::string& text) {
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                 static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
}

}  // namespace

int resolveAllertType(long kind) {
  return kind == 2 ? static_cast<int>(kCFUserNotificationStopAlertLevel)
                   : static_cast<int>(kCFUserNotificationNoteAlertLevel);
}

SInt32 ShowAllert(void*, const std::string& title, const std::string& message, long kind, long) {
  CFStringRef header = MakeUTF8String(title);
  CFStringRef text = MakeUTF8String(message);
  const SInt32 result = CFUserNotificationDisplayNotice(
      0, static_cast<CFOptionFlags>(resolveAllertType(kind)), nullptr, nullptr, nullptr, header,
      text, nullptr);
  CFRelease(header);
  CFRelease(text);
  return result;
}

void ShowItemsAllert(void* unused, const std::string& title, const std::vector<std::string>& lines,
                     long kind) {
  std::string message;
  for (const std::string& line : lines) message += line + "\n";
  ShowAllert(unused, title, message, kind, 0);
}
