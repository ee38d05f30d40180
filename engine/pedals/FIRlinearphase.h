// Designs linear-phase FIR low-pass coefficients for the oversampling resamplers: the
// least-squares design for a desired amplitude that is piecewise linear over two bands, computed
// in closed form (the desired amplitude's Fourier series truncated to the filter length, no
// window). With the constructor's bands the result is the truncated ideal low-pass
// h[n] = sin(pi m F) / (pi m), m = n - (L - 1) / 2; the coefficients are not normalised.
//
// Threads: set-up only (after a sample-rate change), never per sample: getCoeffs allocates its
// work array on each call. One designer is used by one thread at a time.
#pragma once

class FIRlinearphase {
 public:
  // A pass band from 0 to F/2 and a stop band from F/2 to 0.5 cycles per sample, F the
  // normalised frequency (1.0 is the Nyquist frequency); the bands meet without a transition.
  FIRlinearphase(int length, double F);
  ~FIRlinearphase();

  // Moves the edge between pass and stop band to F/2.
  void setNormalisedFrequency(double F);
  // Sets the number of coefficients (odd or even).
  void setFilterLength(int length);
  bool isOdd(int n) const { return (n & 1) != 0; }

  // Writes `length` coefficients into h, symmetric: h[n] = h[length - 1 - n]. A length below 1
  // writes nothing. A band of zero or negative width contributes nothing.
  void getCoeffs(double* h) const;
  // The same design, computed in double precision and rounded to single precision.
  void getCoeffs(float* h) const;

 private:
  bool odd;
  int length;
  double edges[4];       // band 1 from edges[0] to edges[1], band 2 from edges[2] to edges[3]
  double amplitudes[4];  // desired amplitude at each edge
};
