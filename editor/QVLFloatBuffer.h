// The growth of a caller's float buffer that every controller's GetCustomFloatData shares
// (IQVLSDKController.h): one rule for when a buffer is replaced and what replaces it.
#pragma once

#include <cstddef>
#include <new>

namespace Quorvale {

// Makes *buffer hold at least count floats: a missing buffer, or one of fewer than count, is
// replaced by a new zero-filled one of exactly count (the old one freed with delete[], as
// callers allocate their buffers with new[]) and capacity becomes count. False, with buffer and
// capacity unchanged, for a negative count or when memory runs out.
inline bool QVLGrowFloatBuffer(float** buffer, long& capacity, long count) {
  if (!buffer || count < 0) return false;
  if (*buffer && capacity >= count) return true;
  float* larger = new (std::nothrow) float[static_cast<std::size_t>(count)]();
  if (!larger) return false;
  delete[] *buffer;
  *buffer = larger;
  capacity = count;
  return true;
}

}  // namespace Quorvale
