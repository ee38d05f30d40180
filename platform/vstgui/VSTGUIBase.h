// Basic types of the drawing and control toolkit, and the reference counting every view,
// bitmap, font and menu shares.
//
// Threads: the user-interface thread only. Counts are plain integers; nothing here may run on
// the audio thread.
#pragma once

#include <cstdint>

namespace VSTGUI {

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef double CCoord;

// Answer of CBaseObject::notify.
typedef int32 CMessageResult;
enum : CMessageResult {
  kMessageUnknown = 0,   // the object does not know the message
  kMessageNotified = 1,  // the message was handled
};

// A counted object. Creation gives the creator one reference; remember adds one, forget drops
// one and the last forget destroys the object.
class CBaseObject {
 public:
  CBaseObject() = default;
  CBaseObject(const CBaseObject&) : nbReference(1) {}
  CBaseObject& operator=(const CBaseObject&) { return *this; }
  virtual ~CBaseObject() = default;

  void remember() { ++nbReference; }
  void forget() {
    if (--nbReference == 0) delete this;
  }
  int32 getNbReference() const { return nbReference; }

  // A message from another object (a timer, for instance). The base knows none.
  virtual CMessageResult notify(CBaseObject* sender, const char* message) {
    (void)sender;
    (void)message;
    return kMessageUnknown;
  }

 private:
  int32 nbReference = 1;
};

// Holds one reference for a scope: used while an object reports to code that may release it.
class QVLReferenceGuard {
 public:
  explicit QVLReferenceGuard(CBaseObject* o) : object(o) {
    if (object) object->remember();
  }
  ~QVLReferenceGuard() {
    if (object) object->forget();
  }
  QVLReferenceGuard(const QVLReferenceGuard&) = delete;
  QVLReferenceGuard& operator=(const QVLReferenceGuard&) = delete;

 private:
  CBaseObject* object;
};

}  // namespace VSTGUI
