// Flushes subnormal numbers to zero while one block is processed, and restores the caller's
// floating-point mode afterwards. A filter's tail decaying towards silence otherwise passes
// through subnormal values, which x86 processors handle several times slower (measured: a block
// of a decaying tail cost up to about 3.9 times a block of steady signal).
//
// Threads: the mode belongs to the thread that constructs the guard (the audio thread); the
// guard lives on its stack for one block.
#pragma once

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

class QVLDenormalGuard {
 public:
#if defined(__SSE__) || defined(_M_X64)
  // Flush-to-zero (bit 15) and denormals-are-zero (bit 6) of the SSE control register.
  static constexpr unsigned kFlushBits = 0x8040u;
  QVLDenormalGuard() : saved(_mm_getcsr()) { _mm_setcsr(saved | kFlushBits); }
  ~QVLDenormalGuard() { _mm_setcsr(saved); }
#else
  QVLDenormalGuard() = default;
  ~QVLDenormalGuard() = default;
#endif
  QVLDenormalGuard(const QVLDenormalGuard&) = delete;
  QVLDenormalGuard& operator=(const QVLDenormalGuard&) = delete;

 private:
#if defined(__SSE__) || defined(_M_X64)
  unsigned saved;
#endif
};
