// Bundles: a loaded bundle by identifier, its folder and its resources folder as URLs.
//
// No bundle is loaded by this platform; QVLRegisterBundle says in which folder the bundle of an
// identifier lies (the Audio Unit view's bundle in its tests, for instance).
#pragma once

#include "platform/corefoundation/CFBase.h"
#include "platform/corefoundation/CFString.h"
#include "platform/corefoundation/CFURL.h"

typedef struct QVLCFBundle* CFBundleRef;

// The registered bundle of that identifier, or null. Not a new reference.
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID);
// The bundle's folder as a file URL (a folder URL, ending in "/"). A new reference.
CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
// The resources folder relative to the bundle, "Contents/Resources/". A new reference.
CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle);

// Stand-in control: the bundle of identifier lies in folder (a file-system path). Registering
// an identifier again moves it; a null folder forgets it.
void QVLRegisterBundle(const char* identifier, const char* folder);
