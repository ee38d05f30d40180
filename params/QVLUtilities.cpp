/*
 * Gathers free helper functions that share no state: Core Foundation text and notices, paths and
 * files, number and time text, byte order, and scrambled texts and tables. Failures are reported
 * through return values such as null, false, -1 or -2. Text obtained from
 * QVLGetCStringFromCFString has to be handed back to QVLReleaseCStringFromCFString. For a table
 * file, loadEncryptedFile first has DeclaredTable check the header against the file size, and only
 * then allocates, reads and unscrambles the arrays.
 */
#include "params/QVLUtilities.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/corefoundation/CoreServices.h"

// ---------------------------------------------------------------------------------------------
// Core Foundation text, URLs and notices

const char* QVLGetCStringFromCFString(CFStringRef string) {
  if (!string) return nullptr;
  // The fast path returns a pointer into the string itself; otherwise the text is copied to a
  // malloc buffer. The caller cannot tell which it got, so it must release the text through the
  // function below.
  if (const char* own = CFStringGetCStringPtr(string, kCFStringEncodingUTF8)) return own;
  const CFIndex max =
      CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8);
  if (max < 0) return nullptr;
  char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(max) + 1));
  if (!buffer) return nullptr;
  if (!CFStringGetCString(string, buffer, max + 1, kCFStringEncodingUTF8)) {
    std::free(buffer);
    return nullptr;
  }
  return buffer;
}

void QVLReleaseCStringFromCFString(CFStringRef string, const char* text) {
  // Tells a malloc buffer from the string's own storage by asking for the internal pointer again.
  // The string must therefore be the same one, unchanged and not yet released.
  if (text && text != CFStringGetCStringPtr(string, kCFStringEncodingUTF8))
    std::free(const_cast<char*>(text));
}

bool OpenURL(const std::string& url) {
  CFStringRef text =
      CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(url.data()),
                              static_cast<CFIndex>(url.size()), kCFStringEncodingMacRoman, false);
  if (!text) return false;
  CFURLRef ref = CFURLCreateWithString(kCFAllocatorDefault, text, nullptr);
  CFRelease(text);
  if (!ref) return false;
  // True from this function means that the URL could be formed and was passed on, not that
  // anything opened.
  LSOpenCFURLRef(ref, nullptr);  // the handler's answer is not the caller's concern
  CFRelease(ref);
  return true;
}

namespace {

CFStringRef MakeUTF8String(const std::string& text) {
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                 static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
}

}  // namespace

int resolveAllertType(long kind) {
  // Kind 2 selects the stop level; any other number gives a plain note.
  return kind == 2 ? static_cast<int>(kCFUserNotificationStopAlertLevel)
                   : static_cast<int>(kCFUserNotificationNoteAlertLevel);
}

SInt32 ShowAllert(void*, const std::string& title, const std::string& message, long kind, long) {
  CFStringRef header = MakeUTF8String(title);
  CFStringRef text = MakeUTF8String(message);
  // The notice has no timeout, and the call does not wait for the user, so the result only tells
  // whether the notice could be put up.
  const SInt32 result = CFUserNotificationDisplayNotice(
      0, static_cast<CFOptionFlags>(resolveAllertType(kind)), nullptr, nullptr, nullptr, header,
      text, nullptr);
  CFRelease(header);
  CFRelease(text);
  return result;
}

void ShowItemsAllert(void* unused, const std::string& title, const std::vector<std::string>& lines,
                     long kind) {
  std::string message;
  // The last line gets a line break too; an empty list shows a notice with an empty message.
  for (const std::string& line : lines) message += line + "\n";
  ShowAllert(unused, title, message, kind, 0);
}

// ---------------------------------------------------------------------------------------------
// Paths and files

namespace {

char SeparatorOf(const std::string& path) {
  // One slash anywhere makes the slash the separator, even if backslashes occur as well. A path
  // with neither gets the backslash, which the callers' searches then fail to find.
  return path.find('/') != std::string::npos ? '/' : '\\';
}

}  // namespace

std::string GetFileExt(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

// Without a dot, rfind gives npos and substr returns the whole path.
std::string CutFileExt(const std::string& path) { return path.substr(0, path.rfind('.')); }

std::string GetFilePath(const std::string& path) {
  const size_t sep = path.rfind(SeparatorOf(path));
  // The separator is kept, so "a/b.txt" gives "a/" and a file name can be appended directly.
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string GetDriveNameFromPath(const std::string& path) {
  // "C:\a\b" gives "C:", a path that begins with its separator gives empty text, and one without a
  // separator comes back whole.
  return path.substr(0, path.find(SeparatorOf(path)));
}

std::string GetFileName(const std::string& path) {
  const size_t sep = path.rfind(SeparatorOf(path));
  const size_t start = sep == std::string::npos ? 0 : sep + 1;
  const size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: "x.y/readme" gives "readme", where
  // cutting at the dot would give a wrong length.
  if (dot == std::string::npos || dot < start) return path.substr(start);
  return path.substr(start, dot - start);
}

std::string ConvertBackslashToSlash(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool IsFilePath(const std::string& text) { return !GetFileExt(text).empty(); }

// Tests by opening for reading, so a file that exists but may not be read counts as missing.
bool checkFileExistence(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  std::fclose(file);
  return true;
}

FILE* QVLOpenFile(const std::string& path, const std::string& mode) {
  return std::fopen(path.c_str(), mode.c_str());
}

int GetFileSize(FILE* file) {
  if (!file) return 0;
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  // Puts the position back to the start so that the caller can read at once; whatever position the
  // file had before is lost.
  std::fseek(file, 0, SEEK_SET);
  // A size that does not fit an int is reported as -1, like a failed seek; 0 stands for an empty
  // file or a null pointer.
  return size < 0 || size > INT_MAX ? -1 : static_cast<int>(size);
}

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  // Compares device and inode, which also recognises links and different spellings of one path. A
  // destination that does not exist yet fails stat and counts as different.
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Copies everything; false on a read or write error (a partial regular file is then removed).
bool CopyFile(const std::string& source, const std::string& destination) {
  if (SameFile(source, destination)) return false;  // opening it for writing would empty it
  FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) return false;
  FILE* out = std::fopen(destination.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  // Only a regular file that this copy wrote is removed after a failure (never a device).
  struct stat written {};
  const bool regular = fstat(fileno(out), &written) == 0 && S_ISREG(written.st_mode);
  char buffer[65536];
  bool ok = true;
  for (size_t got; ok && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
    ok = std::fwrite(buffer, 1, got, out) == got;
  // A short read ends the loop at the end of the file and on an error alike, so the error state
  // must be asked for before the file is closed.
  ok = ok && !std::ferror(in);
  std::fclose(in);
  // Closing writes out the last buffered bytes and can fail, for example on a full disk. It stands
  // first in the expression so that the file is closed even after an earlier error.
  ok = (std::fclose(out) == 0) && ok;
  if (!ok && regular) std::remove(destination.c_str());
  return ok;
}

}  // namespace

int FileCopyWithPrefix(const std::vector<std::string>& sources, const std::string& folder,
                       int start, bool numbered) {
  // Numbers begin at start + 10: with start 0 the first file gets "010_" and the next "011_".
  long n = static_cast<long>(start) + 10;
  for (const std::string& source : sources) {
    char separator = '/';
    size_t cut = source.rfind('/');
    if (cut == std::string::npos) {
      separator = '\\';
      cut = source.rfind('\\');
    }
    const std::string name = cut == std::string::npos ? source : source.substr(cut + 1);
    // The folder is joined with the separator style found in the source path, or a backslash when
    // the source has no slash.
    std::string destination = folder + separator;
    if (numbered) {
      // One leading zero brings a two-digit number to three digits, so that names sort in numeric
      // order up to 999.
      if (n < 100) destination += "0";
      destination += FloatToString(static_cast<float>(n)) + "_";
    }
    destination += name;
    // Stops at the first failure; files copied before it stay in the folder.
    if (!CopyFile(source, destination)) return -1;
    ++n;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Numbers and times

std::string FloatToString(float value) {
  char text[64];
  // Twenty significant digits show the stored value rather than a rounded one: 0.1f prints as
  // 0.10000000149011611938, while a whole number such as 12 prints without a decimal point.
  std::snprintf(text, sizeof text, "%.20g", static_cast<double>(value));
  return text;
}

bool from_string(float& value, const std::string& text,
                 std::ios_base& (*manipulator)(std::ios_base&)) {
  std::istringstream stream(text);
  // Only the leading number is taken, so "3.5 ms" gives 3.5 and succeeds.
  stream >> manipulator >> value;
  return !stream.fail();  // fail() covers the bad state too
}

float StringToFloat(const std::string& text) {
  float value = 0;
  // Since -2 marks a failure, a text that really contains -2 cannot be told apart from one that is
  // no number.
  return from_string(value, text, std::dec) ? value : -2.0f;
}

void roundToNdecimals(float& value, long n) {
  if (n < 0) return;  // 10^n would truncate to 0 and the quotient be 0/0
  const float power = std::pow(10.0f, static_cast<float>(n));
  // A finite power of ten of n >= 0 is already a whole number in single precision, so the
  // truncation to an integer changes nothing; it is skipped where the integer would overflow.
  const float p = power < 9.0e18f ? static_cast<float>(static_cast<int64_t>(power)) : power;
  // For 1.234 and n = 2 this gives 123.9, which is truncated to 123 and divided back to 1.23.
  float shifted = value * p + 0.5f;
  // The value stays as it was when the scaling leaves the float range or the input is not finite.
  if (!std::isfinite(shifted) || !std::isfinite(p)) return;
  // From 2^24 on every float is whole: truncation is the identity (and int64 may not hold it).
  if (std::fabs(shifted) < 16777216.0f) shifted = static_cast<float>(static_cast<int64_t>(shifted));
  value = shifted / p;
}

void roundToNdecimals(std::vector<float>* values, long n) {
  if (!values) return;
  for (float& v : *values) roundToNdecimals(v, n);
}

void SecsToHMS(double seconds, int& h, int& m, int& s, int& ms) {
  // NaN fails the comparison too. Within these bounds the truncated seconds fit an int, so the
  // conversion below is defined.
  if (!(seconds > INT_MIN - 1.0 && seconds < INT_MAX + 1.0)) {
    h = m = s = ms = 0;
    return;
  }
  const int t = static_cast<int>(seconds);
  h = t / 3600;
  m = t / 60 - 60 * h;
  // Takes seconds and milliseconds from what hours and minutes leave: 3725.5 gives 1 h and 2 min,
  // a rest of 5.5, and so 5 s and 500 ms. For a negative time no part is above zero.
  const double rest = seconds - (60.0 * m + 3600.0 * h);
  s = static_cast<int>(rest);
  ms = static_cast<int>((rest - s) * 1000.0);
}

namespace {

// Clamps a time to [0, max] before it is truncated to an unsigned integer, so that the
// conversion is defined and the hours fit the "%02d" they are printed with.
double ClampTime(double value, double max) {
  // Written as a negated test so that NaN becomes 0 along with the negative times.
  if (!(value > 0)) return 0;
  return value > max ? max : value;
}

}  // namespace

std::string FormatTimeS(double seconds) {
  seconds = ClampTime(seconds, 3600.0 * INT_MAX);
  const uint64_t u = static_cast<uint64_t>(seconds);
  const uint64_t hours = u / 3600;
  const uint64_t minutes = (u / 60) % 60;
  // The fraction is dropped, not rounded: 3725.9 prints as "01:02:05".
  const int secs = static_cast<int>(seconds - 60.0 * minutes - 3600.0 * hours);
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(hours),
                static_cast<int>(minutes), secs);
  return text;
}

std::string FormatTimeMs(double milliseconds, int kind) {
  const uint64_t u = static_cast<uint64_t>(ClampTime(milliseconds, 3600000.0 * INT_MAX));
  const uint64_t hours = u / 3600000;
  const uint64_t minutes = u / 60000 - 60 * hours;
  const uint64_t seconds = u / 1000 - 3600 * hours - 60 * minutes;
  // For 3725678 ms, 1 h, 2 min and 5 s are taken off and 678 ms remain.
  const int rest = static_cast<int>(u - 3600000 * hours - 60000 * minutes - 1000 * seconds);
  char text[96];
  int used = std::snprintf(text, sizeof text, "%02d:%02d:%02d,", static_cast<int>(hours),
                           static_cast<int>(minutes), static_cast<int>(seconds));
  const size_t room = sizeof text - static_cast<size_t>(used);
  // The kind is the number of decimals, cut and not rounded: 678 gives "6", "67" or "678". Any
  // other kind leaves the text ending in the comma.
  if (kind == 1) std::snprintf(text + used, room, "%01d", rest / 100);
  if (kind == 2) std::snprintf(text + used, room, "%02d", rest / 10);
  if (kind == 3) std::snprintf(text + used, room, "%03d", rest);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Four-character codes and byte order

std::string Long2CString(long code) {
  const uint32_t c = static_cast<uint32_t>(code);
  std::string text;
  // Works from the highest byte down by shifting, so the result does not depend on the machine's
  // byte order. A zero byte ends the text: 0x61620000 gives "ab".
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char byte = static_cast<char>((c >> shift) & 0xFF);
    if (byte == '\0') break;
    text += byte;
  }
  return text;
}

long CString2Long(const std::string& text) {
  // Padding to four characters keeps the copy below inside the text; characters after the fourth
  // are ignored. The bytes are taken in memory order, so on a little-endian machine the first
  // character becomes the lowest byte.
  std::string padded = text;
  while (padded.size() < 4) padded += "x";
  uint32_t code = 0;
  std::memcpy(&code, padded.data(), 4);
  return static_cast<long>(code);
}

namespace {

bool IsLittleEndian() {
  const uint16_t one = 1;
  unsigned char first = 0;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

template <typename T>
void ReverseBytes(T* values, long n) {
  // The data is taken to be little-endian, so a little-endian machine has nothing to do and a
  // big-endian one reverses each value in place.
  if (IsLittleEndian() || !values) return;
  for (long i = 0; i < n; ++i) {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(values + i);
    std::reverse(bytes, bytes + sizeof(T));
  }
}

}  // namespace

void doubleEndianLtoB(double* values, long n) { ReverseBytes(values, n); }
void floatEndianLtoB(float* values, long n) { ReverseBytes(values, n); }

int findMaxIntFromArr(const int* values, int n) {
  // No input gives 0, which can also be a genuine maximum.
  if (!values || n < 1) return 0;
  return *std::max_element(values, values + n);
}

int findTotPos(const int* dims) {
  if (!dims) return -1;
  int product = 0;
  // Computes the product of the three dimensions plus one, so 2, 3, 4 gives 25. An overflow at any
  // step returns -1, the same as null.
  if (__builtin_mul_overflow(dims[0], dims[1], &product) ||
      __builtin_mul_overflow(product, dims[2], &product) ||
      __builtin_add_overflow(product, 1, &product))
    return -1;
  return product;
}

// ---------------------------------------------------------------------------------------------
// Scrambled texts and value tables

std::string enc2read(const std::string& text) {
  if (text.size() < 2) return std::string();
  // The first two characters carry only the block size d, as their difference modulo 256. A
  // difference of zero is refused because d is a divisor below.
  const unsigned d = static_cast<unsigned char>(text[1] - text[0]);
  if (d == 0) return std::string();
  std::string out;
  for (size_t i = 2; i < text.size() && out.size() < 511; ++i) {
    const unsigned c = static_cast<unsigned char>(text[i]);
    // Mirrors the character within its block of d values: with d = 5, 13 lies in the block 10 to
    // 14 and becomes 11, and 11 becomes 13 again.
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
  // XOR on single bytes is its own inverse, so a second pass with the same key restores the input,
  // and byte order plays no part.
  for (size_t i = 0; i < count; ++i) bytes[i] ^= key;
}

namespace {

// A whole-number value truncated to int; false when it is not finite or out of range.
bool TruncateToInt(float value, int& out) {
  // The lower bound is the next float below -2^31, so -2^31 itself is accepted. NaN fails both
  // comparisons.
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
  // Reads in file order: the count, three dimensions, then six words of which only the first, the
  // kind, is used. A file that ends early leaves the remaining words at zero.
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
    // Kind 0 has d0 * d1 * d2 + 1 positions and kind 1 has d0 * d1, with two arrays for each.
    // Dimensions 2, 3, 4 give 50 arrays for kind 0 and 12 for kind 1.
    if (kind == 0 && (__builtin_mul_overflow(d[0], d[1], &n) ||
                      __builtin_mul_overflow(n, d[2], &n) || __builtin_add_overflow(n, 1, &n)))
      return false;
    if (kind == 1 && __builtin_mul_overflow(d[0], d[1], &n)) return false;
    if (__builtin_mul_overflow(n, uint64_t{2}, &arrays)) return false;
  }
  uint64_t floats = 0;
  if (__builtin_mul_overflow(arrays, static_cast<uint64_t>(count), &floats)) return false;
  // Dividing the file size avoids another multiplication that could overflow. The second test
  // matters when the count is 0: the float total is then 0 whatever the number of arrays, which
  // would otherwise have no limit.
  return floats <= fileBytes / sizeof(float) && arrays <= fileBytes;
}

}  // namespace

bool loadEncryptedFile(const std::string& path, int& count, int dims[3],
                       std::vector<std::vector<float>>& tables) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  struct stat st {};
  // Anything but a regular file counts as 0 bytes, so a header that declares arrays is refused for
  // it.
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
  // DeclaredTable has tied both the number of arrays and their total length to the file size, so a
  // damaged header cannot demand an arbitrary amount of memory.
  std::vector<std::vector<float>> read(static_cast<size_t>(arrays));
  for (std::vector<float>& array : read) {
    array.assign(static_cast<size_t>(declaredCount), 0.0f);
    const size_t got = std::fread(array.data(), sizeof(float), array.size(), file);
    // Only what was read is unscrambled: the part the file lacks stays zero.
    decryptValuesArray(array.data(), static_cast<long>(got), kQVLValueTableKey);
  }
  std::fclose(file);
  // The caller's variables are written only from here on, so they are unchanged when the function
  // returns false.
  count = declaredCount;
  // For another kind the call still succeeds, with no tables and the caller's dims left as they
  // were; dims may also be null.
  if ((kind == 0 || kind == 1) && dims) std::copy(declaredDims, declaredDims + 3, dims);
  tables = std::move(read);
  return true;
}
