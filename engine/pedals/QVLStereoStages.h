// Both channels of a chain stage in the two lanes of one SSE2 register. Each lane runs exactly
// the operations of the one-channel stage, in the same order and precision, so a channel's
// output is the same bit for bit; what changes is that one instruction serves both channels,
// and that coefficients and states live in registers for a whole block instead of being read
// and written per sample.
//
// A stage is taken from its QVLFilterStage at the start of a run of samples and its states are
// written back at the end (StoreStates); its coefficients are that stage's design
// (SetCoefficients), or while a knob glides one design per channel (TakeLane). Audio thread
// only; nothing allocates.
#pragma once

#if defined(__SSE2__)
#define QVL_HAVE_STEREO_STAGES 1

#include <emmintrin.h>

#include <cstdint>

#include "engine/pedals/CQVLDrivePedalsSimulationDSP.h"
#include "engine/pedals/CQVLFQDiodeLimiterSimulation.h"
#include "engine/pedals/QVLFastSinh.h"

namespace QVLStereoStages {

// The float lanes used are 0 (channel 0) and 1 (channel 1); lanes 2 and 3 hold zeros.
inline __m128 PairOf(float left, float right) { return _mm_setr_ps(left, right, 0.0f, 0.0f); }
inline __m128d PairOf(double left, double right) { return _mm_setr_pd(left, right); }
inline float Lane0(__m128 x) { return _mm_cvtss_f32(x); }
inline float Lane1(__m128 x) { return _mm_cvtss_f32(_mm_shuffle_ps(x, x, 1)); }
inline double Lane0(__m128d x) { return _mm_cvtsd_f64(x); }
inline double Lane1(__m128d x) { return _mm_cvtsd_f64(_mm_unpackhi_pd(x, x)); }

// x with lane 0 or 1 replaced by v (widened exactly when a float goes into a double lane).
template <int kLane>
inline __m128d WithLane(__m128d x, double v) {
  static_assert(kLane == 0 || kLane == 1, "two lanes");
  return kLane == 0 ? _mm_move_sd(x, _mm_set_sd(v)) : _mm_unpacklo_pd(x, _mm_set_sd(v));
}
template <int kLane>
inline __m128d WithLane(__m128d x, float v) {
  return WithLane<kLane>(x, static_cast<double>(v));
}
template <int kLane>
inline __m128 WithLane(__m128 x, float v) {
  static_assert(kLane == 0 || kLane == 1, "two lanes");
  if (kLane == 0) return _mm_move_ss(x, _mm_set_ss(v));
  // {x0, v, x1, 0}, then lanes 2 and 3 cleared.
  return _mm_movelh_ps(_mm_unpacklo_ps(x, _mm_set_ss(v)), _mm_setzero_ps());
}

// Exact widening of both floats; rounding of both doubles to float (as a cast does).
inline __m128d Widen(__m128 x) { return _mm_cvtps_pd(x); }
inline __m128 Narrow(__m128d x) { return _mm_cvtpd_ps(x); }

// Zero and subnormal floats (all exponent bits clear) become exactly +0.
inline __m128 FlushSubnormal(__m128 x) {
  const __m128i exponent = _mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(0x7f800000));
  const __m128i none = _mm_cmpeq_epi32(exponent, _mm_setzero_si128());
  return _mm_andnot_ps(_mm_castsi128_ps(none), x);
}

inline __m128d Splat(__m128d, double v) { return _mm_set1_pd(v); }
inline __m128 Splat(__m128, float v) { return _mm_set1_ps(v); }

// The register whose lanes hold values of type Lane: __m128d for double, __m128 for float. The
// stages take the lane type, not the register, as a template argument: a vector type passed as
// one loses its attributes (and the compiler says so).
template <typename Lane>
struct LanesOf;
template <>
struct LanesOf<double> {
  using Type = __m128d;
};
template <>
struct LanesOf<float> {
  using Type = __m128;
};

// What the stage forms share: the stage, its coefficients and states in lanes of type Lane
// (double or float), stored in the stage's precision T.
template <typename Lane, typename T, int kRun, int kHeld>
class StageLanes {
  static_assert(kRun >= 1 && kRun <= kHeld, "a chain runs at most the orders a stage holds");
  using V = typename LanesOf<Lane>::Type;

 public:
  explicit StageLanes(QVLFilterStage<T, kHeld>& stage) : stage_(stage) {
    SetCoefficients(stage);
    for (int k = 0; k < kRun; ++k)
      s_[k] = PairOf(static_cast<Lane>(stage.s[0][k]), static_cast<Lane>(stage.s[1][k]));
  }
  // One design for both channels.
  void SetCoefficients(const QVLFilterStage<T, kHeld>& design) {
    gain_ = Splat(V(), static_cast<Lane>(design.gain));
    for (int k = 0; k < kRun; ++k) {
      c_[k] = Splat(V(), static_cast<Lane>(design.c[k]));
      a_[k] = Splat(V(), static_cast<Lane>(design.a[k]));
    }
  }
  // The design of one channel's lane (while a knob glides, the channels' samples see
  // successive designs).
  template <int kLane>
  void TakeLane(const QVLFilterStage<T, kHeld>& design) {
    gain_ = WithLane<kLane>(gain_, design.gain);
    for (int k = 0; k < kRun; ++k) {
      c_[k] = WithLane<kLane>(c_[k], design.c[k]);
      a_[k] = WithLane<kLane>(a_[k], design.a[k]);
    }
  }
  void StoreStates() const {
    for (int k = 0; k < kRun; ++k) {
      stage_.s[0][k] = static_cast<T>(Lane0(s_[k]));
      stage_.s[1][k] = static_cast<T>(Lane1(s_[k]));
    }
  }

 protected:
  QVLFilterStage<T, kHeld>& stage_;
  V gain_, c_[kRun], a_[kRun], s_[kRun];
};

// A stage of orders 1..kRun computed in double, its states kept in the stage's precision T.
template <int kRun, typename T, int kHeld>
class DoubleStage : public StageLanes<double, T, kRun, kHeld> {
  using Base = StageLanes<double, T, kRun, kHeld>;
  using Base::a_;
  using Base::c_;
  using Base::gain_;
  using Base::s_;

 public:
  using Base::Base;
  __m128d Run(__m128d u) {
    const __m128d v = _mm_mul_pd(gain_, u);
    const __m128d y = _mm_add_pd(v, s_[0]);
    for (int k = 0; k < kRun - 1; ++k)
      s_[k] = Keep(_mm_add_pd(_mm_sub_pd(_mm_mul_pd(c_[k], v), _mm_mul_pd(a_[k], y)), s_[k + 1]));
    s_[kRun - 1] = Keep(_mm_sub_pd(_mm_mul_pd(c_[kRun - 1], v), _mm_mul_pd(a_[kRun - 1], y)));
    return y;
  }

 private:
  // A state is stored in T: a float stage's states are rounded to float after every step.
  static __m128d Keep(__m128d x) {
    if constexpr (sizeof(T) == sizeof(float))
      return Widen(Narrow(x));
    else
      return x;
  }
};

// A float stage of orders 1..kRun computed in float; as the input stage, with its scaled input
// and its output flushed to zero when subnormal.
template <int kRun, int kHeld, bool kInputStage>
class FloatStage : public StageLanes<float, float, kRun, kHeld> {
  using Base = StageLanes<float, float, kRun, kHeld>;
  using Base::a_;
  using Base::c_;
  using Base::gain_;
  using Base::s_;

 public:
  using Base::Base;
  __m128 Run(__m128 u) {
    __m128 v = _mm_mul_ps(gain_, u);
    if constexpr (kInputStage) v = FlushSubnormal(v);
    __m128 y = _mm_add_ps(v, s_[0]);
    if constexpr (kInputStage) y = FlushSubnormal(y);
    for (int k = 0; k < kRun - 1; ++k)
      s_[k] = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(c_[k], v), _mm_mul_ps(a_[k], y)), s_[k + 1]);
    s_[kRun - 1] = _mm_sub_ps(_mm_mul_ps(c_[kRun - 1], v), _mm_mul_ps(a_[kRun - 1], y));
    return y;
  }
};

// The diode limiter's distortion routine (type 2) for channels 0 and 1. Its network feeds back
// through the diode current from one sample to the next, so each channel runs it as the
// one-channel routine does, in scalar registers: two independent recurrences side by side,
// with nothing added to their latency. The limiter must hold at least two channels.
class DistortionLimiter {
 public:
  explicit DistortionLimiter(CQVLFQDiodeLimiterSimulation& limiter)
      : limiter_(limiter), curveA_(*limiter.curveA), curveB_(*limiter.curveB) {
    for (int i = 0; i < 12; ++i) k_[i] = limiter.k[i];
    splineScale_ = limiter.splineScale;
    w_ = limiter.w;
    oneMinusW_ = 1.0 - limiter.w;
    nVtPos_ = limiter.nVt * limiter.Npos;
    nVtNeg_ = limiter.nVt * limiter.Nneg;
    minus2Is_ = -2.0 * limiter.Is;
    for (int ch = 0; ch < 2; ++ch) {
      s1_[ch] = limiter.s1[ch];
      s2_[ch] = limiter.s2[ch];
    }
  }
  void StoreStates() const {
    for (int ch = 0; ch < 2; ++ch) {
      limiter_.s1[ch] = s1_[ch];
      limiter_.s2[ch] = s2_[ch];
    }
  }
  __m128d Run(__m128d x) {
    const double y0 = Step(Lane0(x), s1_[0], s2_[0]);
    const double y1 = Step(Lane1(x), s1_[1], s2_[1]);
    return PairOf(y0, y1);
  }

 private:
  // CQVLFQDiodeLimiterSimulation::ProcessDist for one channel's states.
  double Step(double x, double& s1, double& s2) const {
    const double u = k_[0] * s1 + k_[1] * s2 + k_[2] * x;
    double a, b;
    curveA_.ProcessPair(curveB_, splineScale_ * u, a, b);
    const double y = w_ * a + oneMinusW_ * b;
    const double nVtN = y > 0.0 ? nVtPos_ : nVtNeg_;
    const double iD = minus2Is_ * QVLFastSinh(y / nVtN);
    const double old1 = s1, old2 = s2;
    s1 = k_[4] * old1 + k_[5] * old2 + k_[8] * x + k_[10] * iD;
    s2 = k_[6] * old1 + k_[7] * old2 + k_[9] * x + k_[11] * iD;
    return y;
  }

  CQVLFQDiodeLimiterSimulation& limiter_;
  const CQVLSplineInterpolation& curveA_;
  const CQVLSplineInterpolation& curveB_;
  double k_[12];
  double splineScale_, w_, oneMinusW_, nVtPos_, nVtNeg_, minus2Is_;
  double s1_[2], s2_[2];
};

}  // namespace QVLStereoStages

#endif  // __SSE2__
