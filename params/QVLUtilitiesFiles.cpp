#include "params/QVLUtilitiesFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "params/QVLUtilitiesNumbers.h"

namespace {

char SeparatorOf(const std::string& path) {
  return path.find('/') != std::string::npos ? '/' : '\\';
}

}  // namespace

std::string GetFileExt(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string CutFileExt(const std::string& path) { return path.substr(0, path.rfind('.')); }

std::string GetFilePath(const std::string& path) {
  const size_t sep = path.rfind(SeparatorOf(path));
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string GetDriveNameFromPath(const std::string& path) {
  return path.substr(0, path.find(SeparatorOf(path)));
}

std::string GetFileName(const std::string& path) {
  const size_t sep = path.rfind(SeparatorOf(path));
  const size_t start = sep == std::string::npos ? 0 : sep + 1;
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < start) return path.substr(start);
  return path.substr(start, dot - start);
}

std::string ConvertBackslashToSlash(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool IsFilePath(const std::string& text) { return !GetFileExt(text).empty(); }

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
  std::fseek(file, 0, SEEK_SET);
  return size < 0 || size > INT_MAX ? -1 : static_cast<int>(size);
}

namespace {

bool SameFile(const std::string& a, const std::string& b) {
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
  ok = ok && !std::ferror(in);
  std::fclose(in);
  ok = (std::fclose(out) == 0) && ok;
  if (!ok && regular) std::remove(destination.c_str());
  return ok;
}

}  // namespace

int FileCopyWithPrefix(const std::vector<std::string>& sources, const std::string& folder,
                       int start, bool numbered) {
  long n = static_cast<long>(start) + 10;
  for (const std::string& source : sources) {
    char separator = '/';
    size_t cut = source.rfind('/');
    if (cut == std::string::npos) {
      separator = '\\';
      cut = source.rfind('\\');
    }
    const std::string name = cut == std::string::npos ? source : source.substr(cut + 1);
    std::string destination = folder + separator;
    if (numbered) {
      if (n < 100) destination += "0";
      destination += FloatToString(static_cast<float>(n)) + "_";
    }
    destination += name;
    if (!CopyFile(source, destination)) return -1;
    ++n;
  }
  return 1;
}
