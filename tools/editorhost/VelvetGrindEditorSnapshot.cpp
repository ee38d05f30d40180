// velvet-grind-editor-snapshot <folder>: writes pictures of the pedal editor, one per pedal
// model, the save view and the about view, as PNG files into the folder (made when missing,
// with its parents).
// Exit code 0 only when every file was written.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/vstgui/CDrawContext.h"
#include "tools/editorhost/QVLEditorSnapshots.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: velvet-grind-editor-snapshot <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  // Made with its missing parents.
  for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      std::perror(part.c_str());
      return 1;
    }
    if (slash == std::string::npos) break;
  }
  std::vector<std::string> written;
  const bool ok = Quorvale::QVLWriteEditorSnapshots(folder, &written);
  for (const std::string& path : written) std::printf("%s\n", path.c_str());
  if (!ok) std::fprintf(stderr, "velvet-grind-editor-snapshot: not every picture was written\n");
  VSTGUI::QVLReleaseDrawingCaches();
  return ok ? 0 : 1;
}
