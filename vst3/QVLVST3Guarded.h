// The error boundary of an entry point the host calls: no exception leaves the plug-in. Running
// out of memory answers kOutOfMemory, any other exception kInternalError. Any thread the
// guarded call itself may run on.
#pragma once
#include <new>

#include "platform/vst3/funknown.h"

namespace Steinberg {
namespace Vst {

template <class F>
tresult QVLGuarded(F f) noexcept {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kInternalError;
  }
}

}  // namespace Vst
}  // namespace Steinberg
