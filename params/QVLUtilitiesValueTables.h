// The readers of the system's scrambled strings and scrambled value-table files. enc2read and
// loadEncryptedFile allocate (loadEncryptedFile reads a file): user-interface thread or set-up
// only; decryptValue and decryptValuesArray allocate nothing and may run on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The one-byte key of the value-table scrambling (every byte of every word is combined with it
// by exclusive or).
constexpr uint8_t kQVLValueTableKey = 0x5A;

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
