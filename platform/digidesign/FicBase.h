// Basic types of the plug-in library: four-character codes, result codes.
#pragma once

#include <cstdint>

using OSType = uint32_t;
using ComponentResult = long;

// Four-character code: first character in the most significant byte.
constexpr OSType QVLFourCC(const char (&code)[5]) {
  return (static_cast<OSType>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<OSType>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<OSType>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<OSType>(static_cast<unsigned char>(code[3]));
}

// The library's control-settings chunk.
constexpr OSType kFicControlsChunkID = QVLFourCC("elck");

enum : long {
  kFicNoErr = 0,
  kFicGenericErr = -1,
  kFicBadIndexErr = -2,
  kFicNotSupportedErr = -3,
  kFicBadChunkErr = -4,
  kFicMIDIErr = -5,
  kFicExceptionErr = -6,
  kFicOutOfMemoryErr = -7,
};
