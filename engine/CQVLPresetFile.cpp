#include "engine/CQVLPresetFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pugixml.hpp>

const char* const CQVLPresetFile::kFileName = "UserPresets.xml";
const char* const CQVLPresetFile::kLockFileName = "UserPresets.lock";

namespace {

const char* const kRootElement = "QVLUserPresets";
const char* const kPresetElement = "preset";
const char* const kFormatVersion = "1";
const char* const kMessagePrefix = "Velvet Grind user presets: ";

std::string JoinPath(const std::string& folder, const std::string& file) {
  if (folder.empty()) return file;
  return folder.back() == '/' ? folder + file : folder + "/" + file;
}

// ---- encodings -------------------------------------------------------------------------------

std::string ToHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    text.push_back(digits[c >> 4]);
    text.push_back(digits[c & 15]);
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool FromHex(const char* text, std::string& bytes) {
  bytes.clear();
  size_t length = std::strlen(text);
  if (length % 2 != 0) return false;
  for (size_t i = 0; i < length; i += 2) {
    int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

std::string IdToHex(uint32_t id) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(id));
  return text;
}

bool IdFromHex(const char* text, uint32_t& id) {
  if (std::strlen(text) != 8) return false;
  id = 0;
  for (int i = 0; i < 8; ++i) {
    int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    id = id * 16 + static_cast<uint32_t>(digit);
  }
  return true;
}

// Shortest text that reads back as the same float, independent of the process's locale.
std::string ValuesToText(const std::vector<float>& values) {
  std::string text;
  char buffer[64];
  for (size_t i = 0; i < values.size(); ++i) {
    auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i]);
    if (i > 0) text.push_back(' ');
    text.append(buffer, result.ptr);
  }
  return text;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool ValuesFromText(const char* text, std::vector<float>& values) {
  values.clear();
  const char* end = text + std::strlen(text);
  const char* p = text;
  while (true) {
    while (p < end && IsSpace(*p)) ++p;
    if (p == end) return true;
    const char* tokenEnd = p;
    while (tokenEnd < end && !IsSpace(*tokenEnd)) ++tokenEnd;
    float value = 0.0f;
    auto result = std::from_chars(p, tokenEnd, value);
    if (result.ec != std::errc() || result.ptr != tokenEnd) return false;
    values.push_back(value);
    p = tokenEnd;
  }
}

bool CountFromText(const char* text, size_t& count) {
  const char* end = text + std::strlen(text);
  if (text == end) return false;
  auto result = std::from_chars(text, end, count);
  return result.ec == std::errc() && result.ptr == end;
}

// A preset entry is valid when every attribute is present and well-formed and the value count
// matches: the count comes last, so an entry cut short anywhere fails the check.
bool ParsePreset(pugi::xml_node node, QVLStoredPreset& preset) {
  pugi::xml_attribute id = node.attribute("algorithmId");
  pugi::xml_attribute algorithm = node.attribute("algorithmName");
  pugi::xml_attribute name = node.attribute("name");
  pugi::xml_attribute values = node.attribute("values");
  pugi::xml_attribute count = node.attribute("count");
  if (!id || !algorithm || !name || !values || !count) return false;
  size_t expected = 0;
  return IdFromHex(id.value(), preset.algorithmId) &&
         FromHex(algorithm.value(), preset.algorithmName) && FromHex(name.value(), preset.name) &&
         ValuesFromText(values.value(), preset.values) && CountFromText(count.value(), expected) &&
         expected == preset.values.size();
}

void SetValues(pugi::xml_node node, const std::vector<float>& values) {
  node.remove_attribute("values");
  node.remove_attribute("count");
  node.append_attribute("values") = ValuesToText(values).c_str();
  node.append_attribute("count") = std::to_string(values.size()).c_str();
}

void WritePreset(pugi::xml_node node, const QVLStoredPreset& preset) {
  node.append_attribute("algorithmId") = IdToHex(preset.algorithmId).c_str();
  node.append_attribute("algorithmName") = ToHex(preset.algorithmName).c_str();
  node.append_attribute("name") = ToHex(preset.name).c_str();
  SetValues(node, preset.values);
}

bool SameAlgorithmAndName(const QVLStoredPreset& stored, uint32_t algorithmId,
                          const std::string& algorithmName, const std::string& name) {
  return stored.algorithmId == algorithmId && stored.algorithmName == algorithmName &&
         stored.name == name;
}

// ---- file access -----------------------------------------------------------------------------

// The error a file that is not a regular one (a FIFO, a device, a folder) reads as.
constexpr int kNotARegularFile = -1;

const char* ErrorText(int error) {
  return error == kNotARegularFile ? "not a regular file" : std::strerror(error);
}

// Opening does not block (a FIFO at the path would wait for a writer for good), and only a
// regular file is read.
bool ReadWholeFile(const std::string& path, std::string& bytes, int& error) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    return false;
  }
  struct stat info;
  const bool statted = ::fstat(fd, &info) == 0;
  if (!statted || !S_ISREG(info.st_mode)) {
    error = statted ? kNotARegularFile : errno;
    ::close(fd);
    return false;
  }
  char buffer[65536];
  while (true) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// Writes bytes to an open file, flushes them to the disk and closes it.
bool FinishDurably(int fd, const std::string& bytes) {
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  return ok;
}

// Writes a new file that must not exist yet (an exclusive create never follows a link).
bool WriteNewFile(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  return fd >= 0 && FinishDurably(fd, bytes);
}

const char kTemporaryPrefix[] = "UserPresets.tmp-";

// Removes the temporaries of writers that died before their rename. Only the lock holder
// writes one, so while the lock is held every temporary in the folder is such a leftover.
void RemoveLeftTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const size_t prefixLength = sizeof kTemporaryPrefix - 1;
  while (const struct dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, kTemporaryPrefix, prefixLength) == 0)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Writes a temporary file under a unique new name in the folder (created exclusively, so
// nothing planted there is followed or written over); temporary receives its path.
bool WriteTemporary(const std::string& folder, const std::string& bytes, std::string& temporary) {
  std::string pattern = JoinPath(folder, std::string(kTemporaryPrefix) + "XXXXXX");
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    temporary.clear();
    return false;
  }
  temporary = pattern;
  return FinishDurably(fd, bytes);
}

bool MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info;
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Exclusive lock on the folder's lock file, held for the life of the object. The lock file is
// never replaced, so every writer locks the same file whatever happens to the presets file.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path) {
    // A lock file that is a link is refused: opening it would create or touch its target.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) return;
    int result;
    do {
      result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ~FolderLock() {
    if (fd >= 0) ::close(fd);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return fd >= 0; }

 private:
  int fd = -1;
};

class StringWriter : public pugi::xml_writer {
 public:
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
  std::string text;
};

// The presets file as found on disk.
struct FileContents {
  enum State { kMissing, kParsed, kUnparsable, kIoError };
  State state = kMissing;
  int error = 0;
  std::string bytes;
  std::string problem;  // why an unparsable file could not be read
  pugi::xml_document doc;
  pugi::xml_node root;  // the presets root, when the (partial) document has one
};

void LoadFile(const std::string& path, FileContents& file) {
  int error = 0;
  if (!ReadWholeFile(path, file.bytes, error)) {
    file.state = error == ENOENT ? FileContents::kMissing : FileContents::kIoError;
    file.error = error;
    return;
  }
  pugi::xml_parse_result result =
      file.doc.load_buffer(file.bytes.data(), file.bytes.size(), pugi::parse_full,
                           pugi::encoding_utf8);
  // A failed parse keeps the part of the tree read before the fault; its complete entries count.
  file.root = file.doc.child(kRootElement);
  if (!result) {
    file.state = FileContents::kUnparsable;
    file.problem = std::string(result.description()) + " at byte " +
                   std::to_string(static_cast<long long>(result.offset));
  } else if (!file.root || file.doc.document_element() != file.root) {
    file.state = FileContents::kUnparsable;
    file.problem = "not a user-preset file";
    file.root = pugi::xml_node();
  } else {
    file.state = FileContents::kParsed;
  }
}

pugi::xml_node AddRoot(pugi::xml_document& doc) {
  pugi::xml_node root = doc.append_child(kRootElement);
  root.append_attribute("version") = kFormatVersion;
  return root;
}

// Copies the unreadable file's bytes to a new name beside it, never replacing an existing file.
bool KeepAside(const std::string& folder, const std::string& bytes, std::string& asidePath) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    std::string file = std::string("UserPresets.unreadable-") + stamp;
    if (attempt > 1) file += "-" + std::to_string(attempt);
    asidePath = JoinPath(folder, file + ".xml");
    if (WriteNewFile(asidePath, bytes)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// One change to the stored presets.
struct CQVLPresetFile::Change {
  enum Kind { kAppend, kOverwrite, kDelete };
  Kind kind;
  QVLStoredPreset preset;  // for kDelete only the algorithm and the name count
  size_t keep = 0;         // kDelete: remove only while more than this many bear the name
};

CQVLPresetFile::CQVLPresetFile(std::string folderPath) : folder(std::move(folderPath)) {}

std::string CQVLPresetFile::GetFilePath() const { return JoinPath(folder, kFileName); }

bool CQVLPresetFile::ReadPresets(uint32_t algorithmId, const std::string& algorithmName,
                                 std::vector<QVLStoredPreset>& presets) const {
  const std::string path = GetFilePath();
  FileContents file;
  LoadFile(path, file);
  if (file.state == FileContents::kMissing) return true;
  if (file.state == FileContents::kIoError) {
    std::fprintf(stderr, "%scannot read %s: %s\n", kMessagePrefix, path.c_str(),
                 ErrorText(file.error));
    return false;
  }
  bool complete = file.state == FileContents::kParsed;
  if (!complete) {
    std::fprintf(stderr, "%s%s cannot be read whole (%s); using the presets that can be read\n",
                 kMessagePrefix, path.c_str(), file.problem.c_str());
  }
  int position = 0;
  for (pugi::xml_node node : file.root.children(kPresetElement)) {
    ++position;
    QVLStoredPreset preset;
    if (!ParsePreset(node, preset)) {
      // The entry where the parse of a damaged file stopped is covered by the line above.
      bool cutShort = file.state == FileContents::kUnparsable && node == file.root.last_child();
      if (!cutShort)
        std::fprintf(stderr, "%sentry %d of %s is invalid and was skipped\n", kMessagePrefix,
                     position, path.c_str());
      complete = false;
      continue;
    }
    if (preset.algorithmId == algorithmId && preset.algorithmName == algorithmName) {
      presets.push_back(std::move(preset));
    }
  }
  return complete;
}

bool CQVLPresetFile::SavePreset(const QVLStoredPreset& preset, bool overwrite) {
  return ApplyChange(Change{overwrite ? Change::kOverwrite : Change::kAppend, preset});
}

bool CQVLPresetFile::DeletePreset(uint32_t algorithmId, const std::string& algorithmName,
                                  const std::string& name, size_t keep) {
  QVLStoredPreset preset;
  preset.algorithmId = algorithmId;
  preset.algorithmName = algorithmName;
  preset.name = name;
  return ApplyChange(Change{Change::kDelete, preset, keep});
}

bool CQVLPresetFile::ApplyChange(const Change& change) {
  const std::string path = GetFilePath();
  if (!MakeFolders(folder)) {
    std::fprintf(stderr, "%scannot create the folder %s: %s\n", kMessagePrefix, folder.c_str(),
                 std::strerror(errno));
    return false;
  }
  FolderLock lock(JoinPath(folder, kLockFileName));
  if (!lock.Held()) {
    std::fprintf(stderr, "%scannot lock %s: %s\n", kMessagePrefix, folder.c_str(),
                 std::strerror(errno));
    return false;
  }

  FileContents file;
  LoadFile(path, file);
  if (file.state == FileContents::kIoError) {
    std::fprintf(stderr, "%scannot read %s: %s\n", kMessagePrefix, path.c_str(),
                 ErrorText(file.error));
    return false;
  }

  // The document to change: the file itself, or a new one holding the valid entries of a file
  // that could not be read whole.
  pugi::xml_document fresh;
  pugi::xml_node root = file.root;
  if (file.state != FileContents::kParsed) {
    root = AddRoot(fresh);
    for (pugi::xml_node node : file.root.children(kPresetElement)) {
      QVLStoredPreset ignored;
      if (ParsePreset(node, ignored)) root.append_copy(node);
    }
  }

  const QVLStoredPreset& target = change.preset;
  pugi::xml_node match;  // the first stored preset of that algorithm and name
  size_t matches = 0;
  if (change.kind != Change::kAppend) {
    for (pugi::xml_node node : root.children(kPresetElement)) {
      QVLStoredPreset stored;
      if (ParsePreset(node, stored) &&
          SameAlgorithmAndName(stored, target.algorithmId, target.algorithmName, target.name)) {
        if (!match) match = node;
        ++matches;
      }
    }
  }
  if (change.kind == Change::kDelete) {
    if (matches <= change.keep) return true;  // nothing to remove: the file stays as it is
    root.remove_child(match);
  } else if (match) {
    SetValues(match, target.values);
  } else {
    WritePreset(root.append_child(kPresetElement), target);
  }

  if (file.state == FileContents::kUnparsable) {
    std::string aside;
    if (!KeepAside(folder, file.bytes, aside)) {
      std::fprintf(stderr, "%s%s cannot be read whole (%s) and cannot be kept aside: %s\n",
                   kMessagePrefix, path.c_str(), file.problem.c_str(), std::strerror(errno));
      return false;
    }
    std::fprintf(stderr, "%s%s cannot be read whole (%s); kept it as %s\n", kMessagePrefix,
                 path.c_str(), file.problem.c_str(), aside.c_str());
  }

  StringWriter writer;
  (file.state == FileContents::kParsed ? file.doc : fresh)
      .save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
  // The new file is written under a unique temporary name and renamed over the old one; a
  // rename replaces a link at the presets file's name and leaves the link's target alone.
  RemoveLeftTemporaries(folder);
  std::string temporary;
  if (!WriteTemporary(folder, writer.text, temporary) ||
      ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    std::fprintf(stderr, "%scannot write %s: %s\n", kMessagePrefix, path.c_str(),
                 std::strerror(error));
    if (!temporary.empty()) ::unlink(temporary.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}
