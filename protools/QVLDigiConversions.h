// Conversions between the engine's control values (0..1) and Pro Tools control values (signed
// 32-bit over the full range), and the control identifiers made from a control's name.
// Pro Tools values are int32 whatever the width of `long`: long inputs are clamped to the int32
// range first, and results always lie in it. Threads: any (pure functions).
#pragma once

#include <cstdint>
#include <string>

long ConvertToDigiValue(float control);
float ConvertToVSTValue(long value);

double LongToDoubleLinear(long value, double minimum, double maximum);
float LongToFloatLinear(long value, float minimum, float maximum);
long DoubleToLongLinear(double x, double minimum, double maximum);
long FloatToLongLinear(float x, float minimum, float maximum);

// The name padded with "x" to four characters; its first four bytes with the first character in
// the lowest byte. The same on every machine.
long CString2Long(std::string name);
// CString2Long(name) + index, modulo 2^32, as int32.
long QVLControlIdentifier(const std::string& name, long index);
