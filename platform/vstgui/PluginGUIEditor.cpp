/*
 * Supplies neutral defaults for an editor: edits are declined, size changes accepted, and open and
 * close only record the host window and open state, leaving the frame pointer untouched for a
 * derived editor to manage.
 */
#include "platform/vstgui/PluginGUIEditor.h"

void* hInstance = nullptr;

PluginGUIEditor::PluginGUIEditor(void* e) : effect(e) {}

PluginGUIEditor::~PluginGUIEditor() = default;

void PluginGUIEditor::doIdleStuff() {}

VSTGUI::int32 PluginGUIEditor::getKnobMode() const { return knobMode; }

bool PluginGUIEditor::beginEdit(VSTGUI::int32) { return false; }
bool PluginGUIEditor::endEdit(VSTGUI::int32) { return false; }

bool PluginGUIEditor::beforeSizeChange(const VSTGUI::CRect&, const VSTGUI::CRect&) { return true; }

void PluginGUIEditor::setParameter(VSTGUI::int32, float) {}

bool PluginGUIEditor::getRect(ERect** r) {
  if (!r) return false;
  *r = &rect;
  return true;
}

bool PluginGUIEditor::open(void* ptr) {
  systemWindow = ptr;
  opened = true;
  return true;
}

void PluginGUIEditor::close() {
  opened = false;
  systemWindow = nullptr;
}

void PluginGUIEditor::idle() {}

void PluginGUIEditor::draw(ERect*) {
  // The passed rectangle is ignored; the whole frame is invalidated.
  if (frame) frame->invalid();
}

void PluginGUIEditor::setKnobMode(int val) { knobMode = val; }
