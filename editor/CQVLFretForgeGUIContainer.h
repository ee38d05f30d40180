// The product's bitmap container: every bitmap of the editor and the product's positions.
// Threads: user-interface thread only.
#pragma once

#include "editor/CQVLGUIContainerInterface.h"
#include "editor/QVLBitmapIds.h"

// Bundle identifier of the Audio Unit view bundle, whose resources folder holds the bitmaps as
// files named by QVLBitmapFileName in that build.
inline constexpr char kQVLAUViewBundleIdentifier[] = "example.quorvale.VelvetGrindAUView";

class CQVLFretForgeGUIContainer : public CQVLGUIContainerInterface {
 public:
  // The Audio Unit build reads its bitmaps from the view bundle's resources folder.
  explicit CQVLFretForgeGUIContainer(long id);
  ~CQVLFretForgeGUIContainer() override;

  // Loads the product's bitmaps in a fixed order; a missing one stays without entry.
  void Init() override;

  // The ids Init loads, in its order.
  static constexpr const auto& kBitmapIds = Quorvale::kQVLBitmapIds;

 protected:
  long id;
};
