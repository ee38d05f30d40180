// The concrete array object behind CFArray.h. Only the stand-in's own sources include this file.
#pragma once

#include <vector>

#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/QVLCFObject.h"

struct QVLCFArray final : QVLCFObject {
  std::vector<const void*> values;
  CFArrayReleaseCallBack release = nullptr;

  ~QVLCFArray() override {
    if (release)
      for (const void* value : values) release(kCFAllocatorDefault, value);
  }
};
