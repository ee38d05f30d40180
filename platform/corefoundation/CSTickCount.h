// The system tick count of the Core Services stand-in: 60 ticks per second since an arbitrary
// start, from the monotonic clock, wrapping at 2^32.
//
// Threads: any thread, the audio thread included (no lock, no allocation, no I/O).
#pragma once

#include "platform/corefoundation/CFBase.h"

constexpr UInt32 kQVLTicksPerSecond = 60;

UInt32 TickCount(void);

// Stand-in control for tests: while a source is installed TickCount answers it instead of the
// clock; null restores the clock. Returns the source installed before.
typedef UInt32 (*QVLTickCountSource)(void);
QVLTickCountSource QVLSetTickCountSource(QVLTickCountSource source);
