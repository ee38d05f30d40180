// Everything of the Core Services stand-in (and Core Foundation beneath it) in one include.
#pragma once

#include "platform/corefoundation/CSFolders.h"
#include "platform/corefoundation/CSLaunchServices.h"
#include "platform/corefoundation/CSTickCount.h"
#include "platform/corefoundation/CoreFoundation.h"
