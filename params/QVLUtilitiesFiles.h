// Shared helpers for paths and files: parts of a path, existence, opening, size, and a numbered
// batch copy. User-interface thread or set-up only (they allocate, and the file helpers do I/O).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Path helpers. The separator is "/" when the path holds one, else the backslash.
std::string GetFileExt(const std::string& path);             // after the last "."
std::string CutFileExt(const std::string& path);             // before the last "."
std::string GetFilePath(const std::string& path);            // up to and with the last separator
std::string GetDriveNameFromPath(const std::string& path);   // before the first separator
std::string GetFileName(const std::string& path);            // last separator to last "."
std::string ConvertBackslashToSlash(const std::string& path);
bool IsFilePath(const std::string& text);                    // it has an extension
bool checkFileExistence(const std::string& path);            // it opens for reading
FILE* QVLOpenFile(const std::string& path, const std::string& mode);
// The file's size in bytes (the file is left at its start); 0 for null, -1 when the size cannot
// be taken or does not fit an int.
int GetFileSize(FILE* file);

// Copies each source into folder. Numbered, the copies are prefixed with a running number from
// start + 10 written with three digits or more and "_" (010_, 011_, ...). Returns 1 when every
// file was copied, -1 at the first failure (earlier copies stay; a copy that failed part-way is
// removed; a source is never copied onto itself).
int FileCopyWithPrefix(const std::vector<std::string>& sources, const std::string& folder,
                       int start, bool numbered);
