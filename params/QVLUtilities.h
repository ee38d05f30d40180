// Shared helpers compiled into every plug-in: text from Core Foundation strings, opening a URL,
// notices, path and file-name helpers, a numbered batch copy, number and time formatting,
// rounding, byte order and four-character codes, and the readers of the scrambled value-table
// files and scrambled strings. All are free functions without state.
//
// Threads: the functions that return or take text allocate, and the file, URL and notice helpers
// do I/O: user-interface thread or set-up only. decryptValue, decryptValuesArray, the endian
// helpers, findMaxIntFromArr, findTotPos, resolveAllertType and the scalar roundToNdecimals
// allocate nothing and may run on any thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ios>
#include <string>
#include <vector>

#include "platform/corefoundation/CoreFoundation.h"

// The one-byte key of the value-table scrambling (every byte of every word is combined with it
// by exclusive or).
constexpr uint8_t kQVLValueTableKey = 0x5A;

// UTF-8 text of the string: the string's own buffer when it has one (it lives as long as the
// string), else a buffer allocated for the caller (release it with
// QVLReleaseCStringFromCFString). Null for a null string or a failed conversion.
const char* QVLGetCStringFromCFString(CFStringRef string);
// Frees text when QVLGetCStringFromCFString allocated it for this string; does nothing when text
// is the string's own buffer or null.
void QVLReleaseCStringFromCFString(CFStringRef string, const char* text);

// Opens the URL (text in Mac Roman) with the system's default handler. False when the text makes
// no URL; true once it was handed over (whether the handler started is not reported).
bool OpenURL(const std::string& url);

// A notice without buttons of its own: the stop level for kind 2, the note level otherwise,
// title as header and message as text (both UTF-8). Returns the notice's result code.
SInt32 ShowAllert(void* unused, const std::string& title, const std::string& message, long kind,
                  long unusedLong);
// The same notice with every line followed by a line feed as the message.
void ShowItemsAllert(void* unused, const std::string& title, const std::vector<std::string>& lines,
                     long kind);
// 0 (stop level) for kind 2, else 1 (note level).
int resolveAllertType(long kind);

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

std::string FloatToString(float value);     // "%.20g"
float StringToFloat(const std::string& text);  // -2 when the text starts with no number
// Reads a float from the text after applying the manipulator; trailing text is allowed.
bool from_string(float& value, const std::string& text,
                 std::ios_base& (*manipulator)(std::ios_base&));

// value = trunc(value * 10^n + 0.5) / 10^n in single precision: positive values round to
// nearest with halves going up, negative ones move toward zero. Values that cannot be rounded
// (n < 0, non-finite, or too large for n decimals) stay as they are.
void roundToNdecimals(float& value, long n);
void roundToNdecimals(std::vector<float>* values, long n);

// Whole hours, minutes, seconds and milliseconds of a time in seconds (all 0 for a time that is
// not finite or does not fit an int).
void SecsToHMS(double seconds, int& h, int& m, int& s, int& ms);
// "hh:mm:ss" of seconds; negative or non-finite times print as zero.
std::string FormatTimeS(double seconds);
// "hh:mm:ss," and then tenths (kind 1), hundredths (kind 2), milliseconds (kind 3) or nothing.
std::string FormatTimeMs(double milliseconds, int kind);

// The four-character code as text, most significant byte first, ended at a zero byte.
std::string Long2CString(long code);
// The text's first four bytes (padded with "x") in memory order as the low bytes of the result;
// on little-endian machines not the inverse of Long2CString.
long CString2Long(const std::string& text);

// Reverse the byte order of each value unless the machine is little-endian.
void doubleEndianLtoB(double* values, long n);
void floatEndianLtoB(float* values, long n);

// The largest of n values (the first for n == 1; 0 for no values).
int findMaxIntFromArr(const int* values, int n);
// dims[0] * dims[1] * dims[2] + 1; -1 when that does not fit an int or dims is null.
int findTotPos(const int* dims);

// Unscrambles a text: the second byte minus the first is the modulus d, and every further byte c
// becomes d * (c / d + 1) - c % d - 1 (one byte). Empty for a text shorter than two bytes or
// with d == 0; at most 511 bytes.
std::string enc2read(const std::string& text);
float decryptValue(float value, uint8_t key);
void decryptValuesArray(float* values, long n, uint8_t key);

// Reads a scrambled value-table file: count, three dimensions, six header values (the first the
// table kind), then 2 * n arrays of count floats (n = d0*d1*d2 + 1 for kind 0, d0*d1 for kind 1,
// 0 otherwise). The dimensions are written for kinds 0 and 1 only. Arrays the file holds only in
// part are filled up with zeros. False, with nothing written, when the file does not open, has
// no count, or declares sizes it cannot hold (negative, not whole numbers in range, overflowing,
// or more floats than the file's length holds, or more arrays than it has bytes).
bool loadEncryptedFile(const std::string& path, int& count, int dims[3],
                       std::vector<std::vector<float>>& tables);
