/*
 * Holds immutable texts and looks up localised ones. The factory and the lookup hand out new
 * autoreleased strings, so callers need a pool in place and must retain what they keep. One static
 * table behind a mutex serves the lookup and the two functions that change it.
 */
#include "platform/appkit/NSString.h"

#include <map>
#include <mutex>

NSString* NSString::alloc() { return new NSString; }

NSString* NSString::initWithUTF8String(const char* utf8) {
  if (!utf8) {
    // Drops the reference from alloc(), which frees the object, so callers must go on with the
    // returned pointer only.
    release();
    return nil;
  }
  text = utf8;
  return this;
}

NSString* NSString::stringWithUTF8String(const char* utf8) {
  NSString* string = alloc()->initWithUTF8String(utf8);
  if (string) string->autorelease();
  return string;
}

BOOL NSString::isEqualToString(const NSString* other) const {
  return other && other->text == text ? YES : NO;
}

NSString* NSString::description() { return stringWithUTF8String(text.c_str()); }

namespace {

struct Localizations {
  std::mutex mutex;
  std::map<std::string, std::string> table;
};

Localizations& TheLocalizations() {
  static Localizations localizations;
  return localizations;
}

class QVLMainBundle final : public NSBundle {
 public:
  QVLMainBundle() = default;
};

}  // namespace

NSBundle* NSBundle::mainBundle() {
  static NSBundle* bundle = new QVLMainBundle;  // lives for the whole process, as Cocoa's does
  return bundle;
}

NSString* NSBundle::localizedStringForKey(NSString* key, NSString* value, NSString* table) {
  if (!key) return NSString::stringWithUTF8String(value ? value->UTF8String() : "");
  if (!table) {
    Localizations& localizations = TheLocalizations();
    // Held until the text is copied into the new string, since another thread could otherwise
    // erase the entry in between.
    std::lock_guard<std::mutex> lock(localizations.mutex);
    auto found = localizations.table.find(key->UTF8String());
    if (found != localizations.table.end())
      return NSString::stringWithUTF8String(found->second.c_str());
  }
  // A named table is not searched: key "Gain" with a table and an empty value gives "Gain".
  if (value && value->length() > 0) return NSString::stringWithUTF8String(value->UTF8String());
  return NSString::stringWithUTF8String(key->UTF8String());
}

void NSBundle::QVLSetLocalizedString(const char* key, const char* text) {
  if (!key) return;
  Localizations& localizations = TheLocalizations();
  std::lock_guard<std::mutex> lock(localizations.mutex);
  if (text)
    localizations.table[key] = text;
  else
    localizations.table.erase(key);
}

void NSBundle::QVLResetLocalizedStrings() {
  Localizations& localizations = TheLocalizations();
  std::lock_guard<std::mutex> lock(localizations.mutex);
  localizations.table.clear();
}
