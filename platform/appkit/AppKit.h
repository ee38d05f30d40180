// Everything of the AppKit stand-in in one include.
#pragma once

#include "platform/appkit/NSGeometry.h"
#include "platform/appkit/NSObject.h"
#include "platform/appkit/NSString.h"
#include "platform/appkit/NSView.h"
