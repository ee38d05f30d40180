// The whole toolkit in one include.
#pragma once

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CBitmapControls.h"
#include "platform/vstgui/CButtonState.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CGeometry.h"
#include "platform/vstgui/COptionMenu.h"
#include "platform/vstgui/CParamDisplay.h"
#include "platform/vstgui/CSplashScreen.h"
#include "platform/vstgui/CTextEdit.h"
#include "platform/vstgui/CVSTGUITimer.h"
#include "platform/vstgui/CView.h"
#include "platform/vstgui/QVLInput.h"
#include "platform/vstgui/VSTGUIBase.h"
