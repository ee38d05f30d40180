// Basic types, result codes, 16-byte interface identifiers and the root interface of the VST3
// binary interface, laid out as Linux x86-64 hosts expect them (System V calling convention, no
// calling-convention attribute, natural alignment, little-endian).
//
// Threads: plain types and pure functions; any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

namespace Steinberg {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using TBool = uint8;
using tresult = int32;
using FIDString = const char8*;
using TUID = char8[16];

// Result codes of the Linux (non-COM) build.
enum : tresult {
  kNoInterface = -1,
  kResultOk = 0,
  kResultTrue = kResultOk,
  kResultFalse = 1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kInternalError = 4,
  kNotInitialized = 5,
  kOutOfMemory = 6,
};

// A 128-bit identifier from four 32-bit words. On Linux the bytes are each word's bytes from the
// most significant down, l1 first. Identifiers are compared as 16 bytes, never as C strings.
struct FUID {
  char8 data[16];

  constexpr FUID() : data{} {}
  constexpr FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
      : data{Byte(l1, 24), Byte(l1, 16), Byte(l1, 8), Byte(l1, 0),
             Byte(l2, 24), Byte(l2, 16), Byte(l2, 8), Byte(l2, 0),
             Byte(l3, 24), Byte(l3, 16), Byte(l3, 8), Byte(l3, 0),
             Byte(l4, 24), Byte(l4, 16), Byte(l4, 8), Byte(l4, 0)} {}

  const char8* toTUID() const { return data; }
  bool isValid() const {
    for (char8 c : data)
      if (c != 0) return true;
    return false;
  }
  // Word i (0..3) as the constructor took it.
  uint32 getLong(int i) const {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(data) + 4 * i;
    return (uint32(b[0]) << 24) | (uint32(b[1]) << 16) | (uint32(b[2]) << 8) | uint32(b[3]);
  }
  bool operator==(const FUID& other) const { return std::memcmp(data, other.data, 16) == 0; }
  bool operator!=(const FUID& other) const { return !(*this == other); }

 private:
  static constexpr char8 Byte(uint32 word, int shift) {
    return static_cast<char8>(static_cast<unsigned char>((word >> shift) & 0xFFu));
  }
};

// Compares a 16-byte identifier given by pointer (null equals nothing).
inline bool QVLSameIID(const char8* a, const FUID& b) {
  return a != nullptr && std::memcmp(a, b.data, 16) == 0;
}

// Every interface carries its identifier beside its declaration.
#define QVL_VST3_IID(l1, l2, l3, l4) static constexpr ::Steinberg::FUID iid{l1, l2, l3, l4};

// Root of every interface: slots queryInterface, addRef, release.
class FUnknown {
 public:
  QVL_VST3_IID(0x00000000, 0x00000000, 0xC0000000, 0x00000046)
  virtual tresult queryInterface(const TUID iid, void** obj) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;
};

// A reference held by the owner of the pointer: released on destruction and on reassignment.
template <class I>
class IPtr {
 public:
  IPtr() = default;
  // Takes a new reference (addRef) to p.
  explicit IPtr(I* p) : ptr(p) {
    if (ptr) ptr->addRef();
  }
  IPtr(const IPtr&) = delete;
  IPtr& operator=(const IPtr&) = delete;
  ~IPtr() { reset(); }
  void reset(I* p = nullptr) {
    if (p) p->addRef();
    I* old = ptr;
    ptr = p;
    if (old) old->release();
  }
  // Adopts a reference the caller already owns.
  void adopt(I* p) {
    I* old = ptr;
    ptr = p;
    if (old) old->release();
  }
  I* get() const { return ptr; }
  I* operator->() const { return ptr; }
  explicit operator bool() const { return ptr != nullptr; }

 private:
  I* ptr = nullptr;
};

}  // namespace Steinberg
