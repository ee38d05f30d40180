// The library's settings chunk. Layout of an 'elck' chunk, little-endian, version 1:
//   int32 size (whole chunk), int32 version, u32 manufacturer, u32 product, u32 type,
//   u32 chunk ID, char[32] name, u32 count, count x {u32 control ID, float64 value};
// size = 60 + 12 * count. Values are the controls' numbers in their ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/digidesign/FicBase.h"

struct SFicPlugInChunk {
  int32_t fSize;
  int32_t fVersion;
  uint32_t fManufacturerID;
  uint32_t fProductID;
  uint32_t fPlugInID;
  uint32_t fChunkID;
  char fChunkName[32];
  unsigned char fData[4];  // the count, then the entries
};

constexpr size_t kFicChunkHeaderSize = 60;
constexpr size_t kFicChunkEntrySize = 12;
constexpr int32_t kFicChunkVersion = 1;

struct SQVLChunkIdentity {
  OSType manufacturer;
  OSType product;
  OSType type;
};

// Bytes of a controls chunk with the entries in the given order.
std::vector<unsigned char> QVLBuildControlsChunk(
    const SQVLChunkIdentity& identity, const std::string& name,
    const std::vector<std::pair<uint32_t, double>>& entries);

// Validates every field against the bytes given before anything is returned: the size equals
// `length` and 60 + 12 * count, the version is 1, the chunk ID is 'elck', manufacturer and
// product match (the type may differ: settings move between the types of one product). On
// success `values` gets each control ID's first entry; non-finite values are left out.
bool QVLParseControlsChunk(const unsigned char* bytes, size_t length,
                           const SQVLChunkIdentity& expected, std::map<uint32_t, double>& values);
