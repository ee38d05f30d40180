// Arrays of the Core Foundation stand-in: plain pointers with null callbacks, retained objects
// with the type callbacks, and harmless answers outside the array.
#include <gtest/gtest.h>

#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFString.h"
#include "platform/corefoundation/CFType.h"

namespace {

// Checks the array from both sides of ownership. With null callbacks it stores bare addresses and
// leaves what they point to alone; with the type callbacks it holds one reference per slot until
// it is freed. Null arrays, indexes outside the range and impossible counts must answer null or
// zero. The last test tells arrays from strings by type ID.
TEST(CFArray, HoldsPlainPointersWithoutTouchingThem) {
  int a = 1, b = 2;
  const void* values[] = {&a, &b, nullptr};
  CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, values, 3, nullptr);
  ASSERT_NE(array, nullptr);
  values[0] = nullptr;  // the array keeps its own copy of the pointers
  EXPECT_EQ(CFArrayGetCount(array), 3);
  EXPECT_EQ(CFArrayGetValueAtIndex(array, 0), &a);
  EXPECT_EQ(CFArrayGetValueAtIndex(array, 1), &b);
  // A stored null and an index outside the array give the same answer, so only the count can tell
  // them apart.
  EXPECT_EQ(CFArrayGetValueAtIndex(array, 2), nullptr);
  EXPECT_EQ(CFArrayGetValueAtIndex(array, 3), nullptr);
  EXPECT_EQ(CFArrayGetValueAtIndex(array, -1), nullptr);
  CFRelease(array);
}

TEST(CFArray, TypeCallBacksRetainEachValueForTheArraysLife) {
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, "x", kCFStringEncodingUTF8);
  const void* values[] = {text, text};
  CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, values, 2, &kCFTypeArrayCallBacks);
  ASSERT_NE(array, nullptr);
  // The same object stored twice is retained twice: one reference from its creation plus two slots
  // makes 3.
  EXPECT_EQ(CFGetRetainCount(text), 3);
  CFRelease(array);
  EXPECT_EQ(CFGetRetainCount(text), 1);
  CFRelease(text);
}

TEST(CFArray, EmptyNullAndInvalidCounts) {
  CFArrayRef empty = CFArrayCreate(kCFAllocatorDefault, nullptr, 0, nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(CFArrayGetCount(empty), 0);
  EXPECT_EQ(CFArrayGetValueAtIndex(empty, 0), nullptr);
  CFRelease(empty);
  // A null values pointer is accepted only with a count of zero, as above; a count of 2 would need
  // pointers to copy.
  EXPECT_EQ(CFArrayCreate(kCFAllocatorDefault, nullptr, 2, nullptr), nullptr);
  const void* one[] = {nullptr};
  EXPECT_EQ(CFArrayCreate(kCFAllocatorDefault, one, -1, nullptr), nullptr);
  EXPECT_EQ(CFArrayGetCount(nullptr), 0);
  EXPECT_EQ(CFArrayGetValueAtIndex(nullptr, 0), nullptr);
}

}  // namespace

namespace {

TEST(CFType, TellsStringsAndArraysApart) {
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, "x", kCFStringEncodingUTF8);
  CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, nullptr, 0, nullptr);
  EXPECT_EQ(CFGetTypeID(text), CFStringGetTypeID());
  EXPECT_EQ(CFGetTypeID(array), CFArrayGetTypeID());
  EXPECT_NE(CFStringGetTypeID(), CFArrayGetTypeID());
  EXPECT_EQ(CFGetTypeID(nullptr), 0u);
  CFRelease(array);
  CFRelease(text);
}

}  // namespace
