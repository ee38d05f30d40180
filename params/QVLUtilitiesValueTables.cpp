#include "params/QVLUtilitiesValueTables.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <utility>

std::string enc2read(const std::string& text) {
  if (text.size() < 2) return std::string();
  const unsigned d = static_cast<unsigned char>(text[1] - text[0]);
  if (d == 0) return std::string();
  std::string out;
  for (size_t i = 2; i < text.size() && out.size() < 511; ++i) {
    const unsigned c = static_cast<unsigned char>(text[i]);
    out += static_cast<char>((d * (c / d + 1) - c % d - 1) & 0xFF);
  }
  return out;
}

float decryptValue(float value, uint8_t key) {
  decryptValuesArray(&value, 1, key);
  return value;
}

void decryptValuesArray(float* values, long n, uint8_t key) {
  if (!values || n <= 0) return;
  unsigned char* bytes = reinterpret_cast<unsigned char*>(values);
  const size_t count = static_cast<size_t>(n) * sizeof(float);
  for (size_t i = 0; i < count; ++i) bytes[i] ^= key;
}

namespace {

// A whole-number value truncated to int; false when it is not finite or out of range.
bool TruncateToInt(float value, int& out) {
  if (!(value > -2147483904.0f && value < 2147483648.0f)) return false;
  out = static_cast<int>(value);
  return true;
}

// One word, unscrambled; false when the file has no further word.
bool ReadWord(FILE* file, float& out) {
  float raw;
  if (std::fread(&raw, sizeof raw, 1, file) != 1) return false;
  out = decryptValue(raw, kQVLValueTableKey);
  return true;
}

// What the file declares, checked against what it can hold; false when it cannot.
bool DeclaredTable(FILE* file, uint64_t fileBytes, int& count, int dims[3], int& kind,
                   uint64_t& arrays) {
  float countValue;
  if (!ReadWord(file, countValue)) return false;
  float dimValues[3] = {0, 0, 0};
  for (float& v : dimValues)
    if (!ReadWord(file, v)) break;
  float header[6] = {0, 0, 0, 0, 0, 0};
  for (float& v : header)
    if (!ReadWord(file, v)) break;

  if (!TruncateToInt(countValue, count) || count < 0) return false;
  if (!TruncateToInt(header[0], kind)) kind = -1;  // no whole number: another kind
  arrays = 0;
  if (kind == 0 || kind == 1) {
    uint64_t d[3];
    for (int i = 0; i < 3; ++i) {
      if (!TruncateToInt(dimValues[i], dims[i]) || dims[i] < 0) return false;
      d[i] = static_cast<uint64_t>(dims[i]);
    }
    uint64_t n = 0;
    if (kind == 0 && (__builtin_mul_overflow(d[0], d[1], &n) ||
                      __builtin_mul_overflow(n, d[2], &n) || __builtin_add_overflow(n, 1, &n)))
      return false;
    if (kind == 1 && __builtin_mul_overflow(d[0], d[1], &n)) return false;
    if (__builtin_mul_overflow(n, uint64_t{2}, &arrays)) return false;
  }
  uint64_t floats = 0;
  if (__builtin_mul_overflow(arrays, static_cast<uint64_t>(count), &floats)) return false;
  return floats <= fileBytes / sizeof(float) && arrays <= fileBytes;
}

}  // namespace

bool loadEncryptedFile(const std::string& path, int& count, int dims[3],
                       std::vector<std::vector<float>>& tables) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  struct stat st {};
  const uint64_t fileBytes = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0
                                 ? static_cast<uint64_t>(st.st_size)
                                 : 0;
  int declaredCount = 0, kind = -1;
  int declaredDims[3] = {0, 0, 0};
  uint64_t arrays = 0;
  if (!DeclaredTable(file, fileBytes, declaredCount, declaredDims, kind, arrays)) {
    std::fclose(file);
    return false;
  }
  std::vector<std::vector<float>> read(static_cast<size_t>(arrays));
  for (std::vector<float>& array : read) {
    array.assign(static_cast<size_t>(declaredCount), 0.0f);
    const size_t got = std::fread(array.data(), sizeof(float), array.size(), file);
    // Only what was read is unscrambled: the part the file lacks stays zero.
    decryptValuesArray(array.data(), static_cast<long>(got), kQVLValueTableKey);
  }
  std::fclose(file);
  count = declaredCount;
  if ((kind == 0 || kind == 1) && dims) std::copy(declaredDims, declaredDims + 3, dims);
  tables = std::move(read);
  return true;
}
