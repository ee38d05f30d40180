// Tools that turn analog circuit descriptions into digital filters: the bilinear transform of
// an s-domain transfer function of order 0 to 5, the two potentiometer tapers, and the one-pole
// low-pass that glides knob values. The drive-pedal algorithm and the diode limiter derive
// from this class.
//
// Polynomial convention: an analog polynomial is six doubles, highest power first (entry 0 is
// the coefficient of s^5, entry 5 the constant). A digital result is two arrays of six doubles,
// b (numerator) and a (denominator), entry k the coefficient of z^-k, with a[0] = 1.
//
// Threads: every operation runs on the thread that calls it (in practice the audio thread, in
// set-up and per-sample smoothing). None allocates, locks or reads other state of the object;
// only SetParameterFilter writes the smoother fields, without locking, while the algorithm is
// (re)initialised and before the smoothing that reads them.
#pragma once

class CQVLAnalogSimulation {
 public:
  // Per-sample hook; empty here. The drive-pedal algorithm overrides it with its knob smoothing
  // and filter redesign.
  virtual void SlowInit();

  // Bilinear transform without prewarping, s = 2 fs (1 - z^-1) / (1 + z^-1). The order N is the
  // denominator's: 5 - the index of the first of den[0..4] that is not zero (a NaN is not
  // zero), 0 if all five are zero. Numerator terms above s^N are ignored. Fills b[0..N] and
  // a[0..N] (a[0] exactly 1) and zeroes entries N+1..5. Closed form per order, double
  // precision, no allocation. An all-zero denominator divides by zero; callers that can
  // produce one do not use the result.
  static void BilinearTransform(double* b, double* a, const double* num, const double* den,
                                double fs);

  // Logarithmic (audio) potentiometer taper: 0 at or below position 0, 1 above position 1 (and
  // from about 0.9993 on), 0.0756 at 0.5. The second argument is not used. A NaN position
  // gives 0.
  static double GetLogPot(float position, float unused);

  // The mirrored (anti-logarithmic) taper: 0 at or below position 0, 0.924 at 0.5, 1 at or
  // above 1. The second argument is not used. A NaN position gives 0.
  static double GetAntiLogPot(float position, float unused);

  // Designs the knob smoother: a one-pole low-pass with its corner at 1/T Hz for the sample
  // rate fs, bilinear transform with prewarping, single precision. Run it as the transposed
  // form y = b0 x + s; s = b0 x smoothB1overB0 - smoothA1 y.
  void SetParameterFilter(float T, float fs);

  // Knob smoother coefficients, written by SetParameterFilter (zero until it runs).
  float smoothB0 = 0.0f;        // feed-forward gain
  float smoothB1overB0 = 0.0f;  // numerator ratio b1/b0, 1.0 after a design
  float smoothA1 = 0.0f;        // feedback coefficient
};
