/*
 * Sets up the product's position table and, for Audio Unit builds, the bitmap source; Init then
 * loads the bitmaps separately.
 */
#include "editor/CQVLFretForgeGUIContainer.h"

#include "params/QVLBuildFlavour.h"

CQVLFretForgeGUIContainer::CQVLFretForgeGUIContainer(long containerId) : id(containerId) {
  positions = new CQVLFretForgeCtrlPositions;
  if (Quorvale::kQVLIsAudioUnitBuild) setIsAU(true, kQVLAUViewBundleIdentifier);
}

CQVLFretForgeGUIContainer::~CQVLFretForgeGUIContainer() {
  // CQVLCtrlPositions has no virtual destructor, so the delete must name the type that was
  // created.
  delete static_cast<CQVLFretForgeCtrlPositions*>(positions);
  positions = nullptr;
}

void CQVLFretForgeGUIContainer::Init() {
  for (long bitmapId : kBitmapIds) LoadBitmapFromResources(bitmapId);
}
