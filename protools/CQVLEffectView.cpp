/*
 * Forwards the view's rectangle and the mouse position to the custom UI; a call made while none is
 * set is dropped.
 */
#include "protools/CQVLEffectView.h"

#include "protools/IEffectCustomUI.h"

void CQVLEffectView::DrawContents(Rect* rect) {
  if (customUI && rect) customUI->Draw(rect->left, rect->top, rect->right, rect->bottom);
}

void CQVLEffectView::MouseCommand(EventRecord* event) {
  if (customUI && event) customUI->MouseCommmand(event->where.h, event->where.v);
}

CCustomView* CreateCQVLTemplateView() { return new CQVLEffectView; }
