// Owner of an editor's bitmaps, loaded once by number, and of its control positions. One product
// container is shared by every editor of a loaded bundle.
//
// Threads: user-interface thread only.
#pragma once

#include <map>
#include <string>

#include "editor/CQVLCtrlPositions.h"
#include "platform/vstgui/vstgui.h"

class CQVLGUIContainerInterface {
 public:
  CQVLGUIContainerInterface() = default;
  // Forgets every cached bitmap. The positions belong to the derived class.
  virtual ~CQVLGUIContainerInterface();
  CQVLGUIContainerInterface(const CQVLGUIContainerInterface&) = delete;
  CQVLGUIContainerInterface& operator=(const CQVLGUIContainerInterface&) = delete;

  // Loads every bitmap the product needs.
  virtual void Init() = 0;

  // (Re)loads bitmap id: 0 when it was loaded and cached, 1 when none could be made (the id then
  // has no entry). With the Audio Unit switch on and a resource path, the id's file
  // (QVLBitmapFileName) is read from that folder; otherwise the numbered resource of the id.
  int LoadBitmapFromResources(long id);
  // The cached bitmap or null. The container keeps its reference; callers add none.
  VSTGUI::CBitmap* GetBitmap(long id);
  // A copy of the position entry of id (all zero when there is none).
  QVLRect getPosition(long id);
  // Stores the Audio Unit switch; switched on with an identifier, resolves that bundle's resources
  // folder as the resource path (left as it was when any step fails).
  void setIsAU(bool on, const char* bundleIdentifier);

  const std::string& GetResourcePath() const { return resourcePath; }

 protected:
  std::map<long, VSTGUI::CBitmap*> bitmaps;
  CQVLCtrlPositions* positions = nullptr;
  std::string resourcePath;  // empty, or a folder path ending in "/"
  bool isAU = false;
};
