// Finding the user's special folders (Core Services stand-in).
//
// The one folder this platform knows is the application-support folder ('asup'), the user's data
// folder: $XDG_DATA_HOME when it is set to an absolute path, else $HOME/.local/share.
//
// Threads: user-interface thread (it reads the environment and the file system).
#pragma once

#include "platform/corefoundation/CFBase.h"

// A found folder: its POSIX path, at most 1023 bytes.
struct FSRef {
  char path[1024];
};

constexpr SInt16 kOnAppropriateDisk = -32767;
constexpr OSType kApplicationSupportFolderType = 0x61737570;  // 'asup'
constexpr Boolean kCreateFolder = true;
constexpr Boolean kDontCreateFolder = false;

// Finds the folder of folderType on vRefNum (only kOnAppropriateDisk is known). Without
// createFolder the folder must exist; with it, missing folders on the way are made (mode 0700).
// noErr and the folder in foundRef; fnfErr for another folder type, no home folder, a missing
// folder or a path longer than 1023 bytes; nsvErr for another volume; paramErr for a null
// foundRef. A trailing "/" is dropped from the path.
OSErr FSFindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, FSRef* foundRef);

// Copies the folder's POSIX path with a terminating zero into path. paramErr when either pointer
// is null or the path does not fit maxPathSize bytes.
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);
