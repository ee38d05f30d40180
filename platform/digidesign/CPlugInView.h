// Library views of the plug-in window: the plug-in view, the resource-free container view and
// custom views created by name from a registry of creators.
// Threads: user-interface thread, inside serialised entry points.
#pragma once

#include <vector>

#include "platform/carbon/Carbon.h"

class CPlugInView {
 public:
  CPlugInView() = default;
  virtual ~CPlugInView() = default;
  CPlugInView(const CPlugInView&) = delete;
  CPlugInView& operator=(const CPlugInView&) = delete;

  // Attaches the view to a port (null detaches it) and records the port's bounds.
  virtual void SetViewPort(OpaqueGrafPtr* port);
  void SetEnable(bool enable) { enabled_ = enable; }
  bool IsEnabled() const { return enabled_; }
  OpaqueGrafPtr* GetViewPort() const { return port_; }
  const Rect& GetPortBounds() const { return portBounds_; }
  void SetFrame(short left, short top, short right, short bottom);
  const Rect& GetFrame() const { return frame_; }

 private:
  OpaqueGrafPtr* port_ = nullptr;
  Rect portBounds_{0, 0, 0, 0};
  Rect frame_{0, 0, 0, 0};
  bool enabled_ = false;
};

class CCustomView : public CPlugInView {
 public:
  using Creator = CCustomView* (*)();

  virtual void DrawContents(Rect* rect);
  virtual void MouseCommand(EventRecord* event);

  // Registers a creator under a view name (a later registration of the name replaces it).
  static void AddNewViewProc(const char* name, Creator creator);
  static bool IsViewProcRegistered(const char* name);
  // A new view from the creator of that name; null for an unknown name.
  static CCustomView* CreateView(const char* name);
  static void ClearViewProcs();
};

class CNoResourceView : public CPlugInView {
 public:
  // Deletes its sub-views.
  ~CNoResourceView() override;
  void SetSize(short width, short height);
  short GetWidth() const { return width_; }
  short GetHeight() const { return height_; }
  // Parses "!<name>[...]" and adds a sub-view made by the creator of <name>; null when the
  // description is malformed or the name unknown. May throw when the host injects a fault.
  CPlugInView* AddView2(const char* description, short left, short top, short right,
                        short bottom, bool reserved);
  const std::vector<CPlugInView*>& GetSubViews() const { return subViews_; }
  void SetViewPort(OpaqueGrafPtr* port) override;

 private:
  short width_ = 0;
  short height_ = 0;
  std::vector<CPlugInView*> subViews_;
};
