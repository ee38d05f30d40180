/*
 * Builds the Audio Unit editor by passing the effect to its base.
 */
#include "auview/CQVLFretForgeVGREditorAU.h"

CQVLFretForgeVGREditorAU::CQVLFretForgeVGREditorAU(void* effect) : CQVLFretForgeGUIEditor(effect) {}

CQVLFretForgeVGREditorAU::~CQVLFretForgeVGREditorAU() = default;
