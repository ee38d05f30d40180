// The pedal editor's help menu: the manual, the maker's web site and update page, and the
// about view.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "editor/CQVLFretForgeGUIEditor.h"
#include "editor/QVLBitmapIds.h"
#include "editor/QVLMakerSettings.h"
#include "editor/QVLEditorTags.h"
#include "params/QVLUtilities.h"
#include "platform/corefoundation/CoreFoundation.h"
#include "platform/corefoundation/CoreServices.h"

using namespace VSTGUI;

namespace {

std::string webSite() { return std::string(Quorvale::kQVLMakerWebSite); }

// stat follows links, so a link to a regular file counts, while a folder does not. The access call
// adds the check that this user may read it.
bool isReadableFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), R_OK) == 0;
}

}  // namespace

// The titles must match, letter for letter, the entries that the base set's constructor adds to
// the help menu; another title does nothing.
void CQVLFretForgeGUIEditor::chooseHelp(const std::string& title) {
  if (title == "Quorvale Web Site") {
    OpenURL(webSite());
  } else if (title == "Help") {
    openManual();
  } else if (title == "Check For Updates") {
    OpenURL(webSite() + Quorvale::kQVLUpdatePagePath + Quorvale::kQVLProductCode);
  } else if (title == "About Plug-In") {
    ShowAboutSplash();
  }
}

std::string CQVLFretForgeGUIEditor::supportFolder(bool& found) {
  found = false;
  FSRef folder;
  // The lookup creates no folder. If it fails, or the path does not fit the 1024 bytes, found
  // stays false and the subfolder alone is returned. Nothing is put between the two parts, so the
  // subfolder constant has to bring its own separator.
  if (FSFindFolder(kOnAppropriateDisk, kApplicationSupportFolderType, kDontCreateFolder,
                   &folder) == noErr) {
    UInt8 path[1024];
    if (FSRefMakePath(&folder, path, sizeof path) == noErr) {
      found = true;
      return std::string(reinterpret_cast<const char*>(path)) + Quorvale::kQVLSupportSubfolder;
    }
  }
  return Quorvale::kQVLSupportSubfolder;
}

std::string CQVLFretForgeGUIEditor::getPathToSupportFolder() {
  bool found = false;
  return supportFolder(found);
}

void CQVLFretForgeGUIEditor::openManual() {
  bool found = false;
  const std::string path = supportFolder(found) + Quorvale::kQVLManualFileName;
  // The opener answers once it has started, whether or not the file exists, so the manual is
  // looked for here; a folder that was not found leaves a path at the root, which is no manual.
  if (found && isReadableFile(path)) {
    // Both Create calls return a reference that is released here. The string can go as soon as the
    // URL is made, and a null string or URL skips the opening.
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, path.c_str(),
                                                 kCFStringEncodingUTF8);
    CFURLRef url = text ? CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text,
                                                        kCFURLPOSIXPathStyle, false)
                        : nullptr;
    if (text) CFRelease(text);
    if (url) {
      const OSStatus status = LSOpenCFURLRef(url, nullptr);
      CFRelease(url);
      // Only a successful start ends here; every other outcome falls through to the web site.
      if (status == noErr) return;
    }
  }
  OpenURL(webSite() + "/");
}

void CQVLFretForgeGUIEditor::ShowAboutSplash() {
  // A second request while the about view exists is ignored, so the two pointers are not
  // overwritten.
  if (aboutView || !frame || !BRMGUIContainer) return;
  CBitmap* picture = BRMGUIContainer->GetBitmap(Quorvale::kQVLBitmapAbout);
  if (!picture) return;
  const CRect size(0, 0, static_cast<CCoord>(static_cast<long>(picture->getWidth())),
                   static_cast<CCoord>(static_cast<long>(picture->getHeight())));
  aboutView = new CAboutView(size, this, picture, CPoint(0, 0), CPoint(0, 135));
  auto* font = new CFontDesc("Tahoma", 11, kBoldFace);
  aboutView->setFont(font);
  font->forget();  // the about view holds its own reference
  aboutView->setColor(CColor{200, 200, 200, 250});
  aboutView->setCopyrightString(std::string(Quorvale::kQVLMakerNotice));
  aboutView->setTitleString(std::string(Quorvale::kQVLMakerTagline));
  aboutView->setURLstring(std::string(Quorvale::kQVLMakerWebHost));
  const std::string version = std::string("version ") + Quorvale::kQVLProductVersion + " (b" +
                              Quorvale::kQVLProductBuild + ")";
  aboutView->setStrings(Quorvale::kQVLProductName, version);
  splash = new CSplashScreen(size, this, Quorvale::kQVLSplashTag, aboutView);
  // The splash control replaces the editor as the view's listener; its own listener is the editor,
  // whose valueChanged hides the splash when the value is 0.
  aboutView->setListener(splash);
  frame->setModalView(aboutView);  // the frame takes over the creation reference
  CPoint origin(size.left, size.top);
  // The splash control is not added to the frame, so it gets no real clicks of its own; this
  // made-up left click switches it to its shown state.
  splash->onMouseDown(origin, CButtonState(kLButton));
}

void CQVLFretForgeGUIEditor::HideSplash() {
  if (aboutView) {
    if (frame) {
      // True releases the reference the frame took over in setModalView. Without a frame the same
      // reference is dropped directly.
      frame->removeView(aboutView, true);
    } else {
      aboutView->forget();
    }
  }
  // The frame never held the splash control, so its creation reference is released here in both
  // cases. Clearing both pointers lets ShowAboutSplash run again and makes a repeated HideSplash
  // release nothing.
  if (splash) splash->forget();
  aboutView = nullptr;
  splash = nullptr;
  if (frame) frame->invalid();
}
