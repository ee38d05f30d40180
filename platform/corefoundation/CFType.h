// Which kind of stand-in object a reference is, for callers that receive objects they did not
// make (values of an array handed over by another component).
#pragma once

#include "platform/corefoundation/CFBase.h"

typedef unsigned long CFTypeID;

// The kind of object; 0 for null. Kinds without a query of their own share one further id.
CFTypeID CFGetTypeID(CFTypeRef object);
CFTypeID CFStringGetTypeID();
CFTypeID CFArrayGetTypeID();
