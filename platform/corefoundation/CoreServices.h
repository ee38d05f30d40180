// Everything of the Core Services stand-in (and Core Foundation beneath it) in one include.
#pragma once

#include "platform/corefoundation/CoreFoundation.h"
#include "platform/corefoundation/CSTickCount.h"
