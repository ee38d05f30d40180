// Everything of the Core Foundation stand-in in one include.
#pragma once

#include "platform/corefoundation/CFBase.h"
#include "platform/corefoundation/CFString.h"
