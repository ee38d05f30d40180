// The product's bitmap container: every bitmap of the editor and the product's positions.
// Threads: user-interface thread only.
#pragma once

#include "editor/CQVLGUIContainerInterface.h"

// Bundle identifier of the Audio Unit view bundle, whose resources folder holds the bitmaps as
// "bmpNNNNN.png" files in that build.
inline constexpr char kQVLAUViewBundleIdentifier[] = "example.quorvale.VelvetGrindAUView";

class CQVLFretForgeGUIContainer : public CQVLGUIContainerInterface {
 public:
  // The Audio Unit build reads its bitmaps from the view bundle's resources folder.
  explicit CQVLFretForgeGUIContainer(long id);
  ~CQVLFretForgeGUIContainer() override;

  // Loads the product's bitmaps in a fixed order; a missing one stays without entry.
  void Init() override;

  // The ids Init loads, in its order.
  static constexpr long kBitmapIds[] = {100, 101, 102, 201, 300, 301, 302, 303, 500, 502,
                                        900, 600, 103, 111, 104, 105, 107, 106, 108, 109};

 protected:
  long id;
};
