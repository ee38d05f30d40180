/*
 * Custom views are made by name: creators are put in a registry first, and AddView2 then takes the
 * name from a description and asks the registry for a view. The container owns the views it adds
 * and passes each port change on to them.
 */
#include "platform/digidesign/CPlugInView.h"

#include <map>
#include <stdexcept>
#include <string>

#include "platform/digidesign/CProcessGroup.h"

namespace {
// The map is built on first use, so a registration made during static initialisation finds it
// ready.
std::map<std::string, CCustomView::Creator>& ViewProcs() {
  static std::map<std::string, CCustomView::Creator> procs;
  return procs;
}
}  // namespace

void CPlugInView::SetViewPort(OpaqueGrafPtr* port) {
  port_ = port;
  portBounds_ = port ? port->portBounds : Rect{0, 0, 0, 0};
}

void CPlugInView::SetFrame(short left, short top, short right, short bottom) {
  // Rect lists top before left, unlike the parameters.
  frame_ = Rect{top, left, bottom, right};
}

void CCustomView::DrawContents(Rect*) {}
void CCustomView::MouseCommand(EventRecord*) {}

void CCustomView::AddNewViewProc(const char* name, Creator creator) {
  if (name && creator) ViewProcs()[name] = creator;
}

bool CCustomView::IsViewProcRegistered(const char* name) {
  return name && ViewProcs().count(name) != 0;
}

CCustomView* CCustomView::CreateView(const char* name) {
  if (!name) return nullptr;
  auto it = ViewProcs().find(name);
  return it == ViewProcs().end() ? nullptr : it->second();
}

void CCustomView::ClearViewProcs() { ViewProcs().clear(); }

CNoResourceView::~CNoResourceView() {
  for (CPlugInView* view : subViews_) delete view;
}

void CNoResourceView::SetSize(short width, short height) {
  width_ = width;
  height_ = height;
  SetFrame(0, 0, width, height);
}

CPlugInView* CNoResourceView::AddView2(const char* description, short left, short top,
                                       short right, short bottom, bool) {
  if (gProcessGroup && gProcessGroup->GetHostSettings().addView2Throws.load())
    throw std::runtime_error("AddView2 fault injected by the host");
  if (!description || description[0] != '!') return nullptr;
  const std::string text(description + 1);
  // "!Knob[1]" leaves "Knob[1]" with the bracket at 4, so the name is "Knob"; "![1]" has no name
  // and fails. A lone "!" leaves empty text, which fails on npos before back() is reached.
  const size_t end = text.find('[');
  if (end == std::string::npos || end == 0 || text.back() != ']') return nullptr;
  CCustomView* view = CCustomView::CreateView(text.substr(0, end).c_str());
  if (!view) return nullptr;
  subViews_.reserve(subViews_.size() + 1);
  view->SetFrame(left, top, right, bottom);
  // The new view starts with the container's current port; later changes reach it through
  // SetViewPort.
  view->SetViewPort(GetViewPort());
  subViews_.push_back(view);
  return view;
}

void CNoResourceView::SetViewPort(OpaqueGrafPtr* port) {
  CPlugInView::SetViewPort(port);
  for (CPlugInView* view : subViews_) view->SetViewPort(port);
}
