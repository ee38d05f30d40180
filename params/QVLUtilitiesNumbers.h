// Shared helpers for numbers: text to and from floats, rounding to decimals, time formatting,
// four-character codes, byte order, and two small integer helpers. The functions that take or
// return text allocate (user-interface thread or set-up only); the endian helpers,
// findMaxIntFromArr, findTotPos and the scalar roundToNdecimals allocate nothing and may run on
// any thread.
#pragma once

#include <ios>
#include <string>
#include <vector>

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
