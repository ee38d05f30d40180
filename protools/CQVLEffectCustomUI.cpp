/*
 * Shows a VSTGUI editor inside the host's Carbon window. The factory at the end attaches the
 * editor to a new object; Open and Close then open and close it on a window, while Idle, Draw and
 * GetRect pass through to it. An existing frame is what counts as open, because the remembered
 * window outlives a close.
 */
#include "protools/CQVLEffectCustomUI.h"

#include <memory>

#include "platform/carbon/Carbon.h"
#include "platform/vstgui/PluginGUIEditor.h"
#include "platform/vstgui/vstgui.h"
#include "protools/CQVLAudioPlugInPT.h"
#include "protools/CQVLGUIEditorRTAS.h"

CQVLEffectCustomUI::CQVLEffectCustomUI(void* p) : IEffectCustomUI(p) {
  // The cast from void* adjusts nothing, so p must be the exact CQVLAudioPlugInPT pointer that
  // ProcessPointer() gives, not a pointer to one of its bases.
  if (p) hInstance = static_cast<CQVLAudioPlugInPT*>(p)->ProcessGetModuleHandle();
}

CQVLEffectCustomUI::~CQVLEffectCustomUI() = default;

bool CQVLEffectCustomUI::editorOpen() const { return editor && editor->getFrame(); }

long CQVLEffectCustomUI::Open(void* w) {
  window = w;
  if (editor) {
    // A second window while open: the first frame and timer go before the new ones come.
    if (editorOpen()) editor->close();
    editor->open(w);
  }
  return 1;
}

long CQVLEffectCustomUI::Close() {
  // The window is kept; an editor that is already closed is left alone.
  if (window && editorOpen()) editor->close();
  return 0;
}

long CQVLEffectCustomUI::UpdateGraphicControl(long, long) { return 0; }

void CQVLEffectCustomUI::Idle() {
  if (editor) editor->idle();
}

void CQVLEffectCustomUI::Draw(long left, long top, long right, long bottom) {
  if (!window || !editorOpen()) return;
  auto windowRef = static_cast<WindowRef>(window);
  VSTGUI::CFrame* frame = editor->getFrame();

  // The current QuickDraw port is shared state: it is saved here and put back at the end, even
  // when no drawing context could be opened.
  GrafPtr savedPort = nullptr;
  GetPort(&savedPort);
  CGrafPtr port = GetWindowPort(windowRef);
  SetPort(port);

  Rect content{0, 0, 0, 0};
  GetWindowBounds(windowRef, kWindowContentRgn, &content);
  const long windowHeight = content.bottom - content.top;
  const double frameHeight = frame->getViewSize().getHeight();
  const auto offset = static_cast<short>(static_cast<double>(windowHeight) - frameHeight);

  CGContextRef context = nullptr;
  if (QDBeginCGContext(port, &context) == noErr && context) {
    SyncCGContextOriginWithPort(context, port);
    // Flip to top-down: the frame's top lands at the content area's top, whatever part of it
    // is asked for.
    CGContextScaleCTM(context, 1.0f, -1.0f);
    // After the flip, frame y lands at frameHeight + offset - y. With a 400-high content area and
    // a 380-high frame, offset is 20 and the shift is -400: y 0 maps to 400, the top edge on the
    // upward axis, and y 380 maps to 20.
    CGContextTranslateCTM(context, 0.0f, static_cast<CGFloat>(-frameHeight - offset));
    const VSTGUI::CRect r(static_cast<double>(left), static_cast<double>(top),
                          static_cast<double>(right), static_cast<double>(bottom));
    {
      // The inner scope destroys the VSTGUI context before QDEndCGContext ends the Core Graphics
      // context it draws on.
      auto drawContext = std::make_unique<VSTGUI::CGDrawContext>(context, r);
      frame->invalidRect(r);
      drawContext->beginDraw();
      frame->drawRect(drawContext.get(), r);
      drawContext->endDraw();
    }
    QDEndCGContext(port, &context);
  }
  SetPort(savedPort);
}

void CQVLEffectCustomUI::GetRect(short* left, short* top, short* right, short* bottom) {
  // Without an editor or a rectangle, the caller's outputs and editorRect keep their previous
  // values.
  if (!editor) return;
  ERect* r = nullptr;
  if (!editor->getRect(&r) || !r) return;
  editorRect.top = r->top;
  editorRect.left = r->left;
  editorRect.bottom = r->bottom;
  editorRect.right = r->right;
  if (left) *left = editorRect.left;
  if (top) *top = editorRect.top;
  if (right) *right = editorRect.right;
  if (bottom) *bottom = editorRect.bottom;
}

void CQVLEffectCustomUI::SetRect(short, short, short, short) {}
void CQVLEffectCustomUI::DisableDisplay() {}
void CQVLEffectCustomUI::EnableDisplay() {}
void CQVLEffectCustomUI::ShowTextOnDisplay(std::string) {}
void CQVLEffectCustomUI::verifyPresetsBank() {}
void CQVLEffectCustomUI::UpdateParameter(long, float) {}
void CQVLEffectCustomUI::ShowMissingFileInfo() {}
void CQVLEffectCustomUI::SetControlHighlight(long, short, short) {}
void CQVLEffectCustomUI::GetControlIndexFromPoint(long, long, long*) {}
void CQVLEffectCustomUI::SetAuxString(std::string text) { auxString = std::move(text); }
std::string CQVLEffectCustomUI::GetAuxString() { return auxString; }
long CQVLEffectCustomUI::MouseCommmand(long, long) { return 0; }

long CQVLEffectCustomUISpecific::UpdateGraphicControl(long index, long) {
  if (editor) editor->UpdateView(static_cast<int>(index), 0.0);
  return 0;
}

// Answers 0 for every point, where the base version leaves *index untouched.
void CQVLEffectCustomUISpecific::GetControlIndexFromPoint(long, long, long* index) {
  if (index) *index = 0;
}

void CQVLEffectCustomUISpecific::SetEffectChange(bool) {}

void CQVLEffectCustomUISpecific::SetAuxString(std::string text) { auxString = std::move(text); }

CQVLEffectCustomUIInit::~CQVLEffectCustomUIInit() {
  // The base destructor does not delete the editor, so it has to go here, closed first while its
  // frame can still be reached.
  if (editor) {
    if (editorOpen()) editor->close();
    delete editor;
    editor = nullptr;
  }
}

void CQVLEffectCustomUIInit::UpdateControlStates() {}
void CQVLEffectCustomUIInit::UpdateLoadedPreset() {}

IEffectCustomUI* CreateCTemplateCustomUI(void* process) {
  auto ui = std::make_unique<CQVLEffectCustomUIInit>(process);
  // If this constructor throws, editor is still null and the unique_ptr's cleanup has nothing to
  // close.
  ui->editor = new CQVLGUIEditorRTAS(process);
  return ui.release();
}
