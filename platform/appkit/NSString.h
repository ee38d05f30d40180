// Immutable texts of the AppKit stand-in (UTF-8) and the application's main bundle.
//
// Threads: any thread (the main bundle's table is locked).
#pragma once

#include <string>

#include "platform/appkit/NSObject.h"

class NSString : public NSObject {
 public:
  static NSString* alloc();
  // The text of a zero-terminated UTF-8 string (nil for a null pointer: the object is released).
  NSString* initWithUTF8String(const char* text);
  // The same, autoreleased.
  static NSString* stringWithUTF8String(const char* text);

  // The text; lives as long as the string.
  const char* UTF8String() const { return text.c_str(); }
  NSUInteger length() const { return text.size(); }  // in bytes
  BOOL isEqualToString(const NSString* other) const;

  NSString* description() override;

 protected:
  NSString() = default;

 private:
  std::string text;
};

class NSBundle : public NSObject {
 public:
  // The application's bundle (not a new reference).
  static NSBundle* mainBundle();

  // The localisation of key from table (nil: the default table), autoreleased. Without one:
  // value when it is a non-empty string, else key itself; nil key gives value or an empty text.
  NSString* localizedStringForKey(NSString* key, NSString* value, NSString* table);

  // Stand-in controls for tests: a localisation in the main bundle's default table (a null text
  // removes it), and removing them all.
  static void QVLSetLocalizedString(const char* key, const char* text);
  static void QVLResetLocalizedStrings();

 protected:
  NSBundle() = default;
};
