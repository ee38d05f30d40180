/*
 * Writes and reads the controls chunk one byte at a time, so the little-endian layout does not
 * depend on the machine's byte order. The builder puts the 60-byte header first and then 12 bytes
 * per entry; the parser checks the header at the same offsets before it touches an entry. The
 * struct is used here only for the size check below, and neither function casts bytes to it.
 */
#include "platform/digidesign/SFicPlugInChunk.h"

#include <cmath>
#include <cstring>

static_assert(sizeof(SFicPlugInChunk) == kFicChunkHeaderSize, "chunk header layout");

namespace {

void PutU32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void PutF64(std::vector<unsigned char>& out, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

uint32_t GetU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

double GetF64(const unsigned char* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

std::vector<unsigned char> QVLBuildControlsChunk(
    const SQVLChunkIdentity& identity, const std::string& name,
    const std::vector<std::pair<uint32_t, double>>& entries) {
  std::vector<unsigned char> out;
  const size_t size = kFicChunkHeaderSize + kFicChunkEntrySize * entries.size();
  out.reserve(size);
  PutU32(out, static_cast<uint32_t>(size));
  PutU32(out, static_cast<uint32_t>(kFicChunkVersion));
  PutU32(out, identity.manufacturer);
  PutU32(out, identity.product);
  PutU32(out, identity.type);
  PutU32(out, kFicControlsChunkID);
  // The zero fill and the 31-byte cap keep the field terminated: a 40-byte name stores its first
  // 31 bytes and a zero.
  char text[32] = {};
  std::memcpy(text, name.data(), name.size() < 31 ? name.size() : 31);
  out.insert(out.end(), text, text + 32);
  PutU32(out, static_cast<uint32_t>(entries.size()));
  for (const auto& entry : entries) {
    PutU32(out, entry.first);
    PutF64(out, entry.second);
  }
  return out;
}

bool QVLParseControlsChunk(const unsigned char* bytes, size_t length,
                           const SQVLChunkIdentity& expected, std::map<uint32_t, double>& values) {
  // Cleared before the checks, so a false return leaves the map empty.
  values.clear();
  if (!bytes || length < kFicChunkHeaderSize) return false;
  const uint32_t size = GetU32(bytes);
  if (size != length) return false;
  if (static_cast<int32_t>(GetU32(bytes + 4)) != kFicChunkVersion) return false;
  if (GetU32(bytes + 8) != expected.manufacturer || GetU32(bytes + 12) != expected.product)
    return false;
  if (GetU32(bytes + 20) != kFicControlsChunkID) return false;
  // Held in 64 bits so that 12 * count cannot wrap; three entries need exactly 96 bytes.
  const uint64_t count = GetU32(bytes + 56);
  if (kFicChunkHeaderSize + kFicChunkEntrySize * count != length) return false;
  // Collects non-finite values too, so that they still claim their ID: with ID 5 as NaN and then
  // ID 5 as 1.0, the second is skipped and 5 is left out of the result.
  std::map<uint32_t, double> parsed;
  for (uint64_t k = 0; k < count; ++k) {
    const unsigned char* entry = bytes + kFicChunkHeaderSize + kFicChunkEntrySize * k;
    const uint32_t id = GetU32(entry);
    if (parsed.count(id)) continue;  // the first entry of an ID holds
    parsed.emplace(id, GetF64(entry + 4));
  }
  for (const auto& entry : parsed)
    if (std::isfinite(entry.second)) values.insert(entry);
  return true;
}
