// The toolkit binding the editor base derives from in this build, and the declarations only one
// build has. The one place in the editor that tests the build flavour with the preprocessor: a
// base class and a virtual slot cannot be chosen with if constexpr.
#pragma once

#include "params/QVLBuildFlavour.h"

#if QVL_BUILD_FLAVOUR == 1
// VST3: the SDK's editor view, with the rectangle, idle and size handling of the VST3 editor.
#include "editor/CQVLGuiEditorVST3Base.h"
using CQVLGuiEditorBinding = CQVLGuiEditorVST3Base;
#else
// Pro Tools and Audio Unit: the toolkit's plug-in binding.
#include "platform/vstgui/PluginGUIEditor.h"
using CQVLGuiEditorBinding = PluginGUIEditor;
#endif

// Virtual operations of the editor base that only the Pro Tools build has, declared between
// controlEndEdit and ProcessMessage: the Pro Tools window's top offset, which the Pro Tools
// editor overrides.
#if QVL_BUILD_FLAVOUR == 0
#define QVL_EDITOR_PRO_TOOLS_SLOTS \
  virtual long GetTopPosition() { return 0; }
#else
#define QVL_EDITOR_PRO_TOOLS_SLOTS
#endif
