// Shared helpers compiled into every plug-in, one header per topic: text from Core Foundation
// strings (platform/corefoundation/QVLCFStringText.h), opening a URL and notices, path and
// file-name helpers with a numbered batch copy, number and time formatting, rounding, byte order
// and four-character codes, and the readers of the scrambled value-table files and scrambled
// strings. All are free functions without state; each header says on which threads its
// functions may run.
#pragma once

#include "params/QVLUtilitiesFiles.h"
#include "params/QVLUtilitiesNumbers.h"
#include "params/QVLUtilitiesPlatform.h"
#include "params/QVLUtilitiesValueTables.h"
#include "platform/corefoundation/QVLCFStringText.h"
