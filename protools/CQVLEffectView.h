// The custom view the library creates inside the plug-in window under "NoUIView"; it hands
// drawing and mouse commands to the process's custom UI.
// Threads: user-interface thread.
#pragma once

#include "platform/digidesign/CPlugInView.h"

class IEffectCustomUI;

class CQVLEffectView : public CCustomView {
 public:
  void DrawContents(Rect* rect) override;
  void MouseCommand(EventRecord* event) override;
  void SetCustomUI(IEffectCustomUI* ui) { customUI = ui; }

  IEffectCustomUI* customUI = nullptr;  // not owned
};

CCustomView* CreateCQVLTemplateView();
