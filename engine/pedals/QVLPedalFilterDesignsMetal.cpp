// The three fixed filters of the metal model's chain (its two equalisers, redesigned while their
// knobs glide, are inline in QVLPedalFilterDesignsMetal.h).
#include "engine/pedals/CQVLAnalogSimulation.h"
#include "engine/pedals/QVLPedalFilterDesigns.h"
#include "engine/pedals/QVLPedalFilterDesignsDetail.h"

namespace QVLPedalFilterDesigns {

void DesignCoefsOP1Filter(double b[6], double a[6], double fs) {
  // Mid boost of about 36 dB near 970 Hz, unity gain at both ends.
  constexpr double num[6] = {0, 0, 1.89507384e-10, 5.424096748e-05, 1.92705254, 318.1};
  constexpr double den[6] = {0, 0, 1.89507384e-10, 9.28585948e-06, 0.03753854, 318.1};
  CQVLAnalogSimulation::BilinearTransform(b, a, num, den, fs);
}

void DesignCoefsPostDistFilter(double b[6], double a[6], double fs) {
  // DC block with a treble shelf.
  constexpr double num[6] = {0, 0, 0, 7.05e-06, 0.1, 0};
  constexpr double den[6] = {0, 0, 0, 2.2755e-05, 0.1102205, 1};
  CQVLAnalogSimulation::BilinearTransform(b, a, num, den, fs);
}

void DesignCoefsOP3Filter(double b[6], double a[6], double fs) {
  // Unity gain at both ends, presence peaks near 100 Hz and 4.9 kHz.
  constexpr double num[6] = {3.8264046239050626e-17, 2.761022716509396e-10,
                             1.780838507230115e-05,  0.2555760910171202,
                             237.49354180794987,     141554.5};
  constexpr double den[6] = {3.826404623905063e-17, 2.4760145746093e-10,
                             5.812819372542142e-06, 0.23947489698756777,
                             127.71802705795,       141554.5};
  CQVLAnalogSimulation::BilinearTransform(b, a, num, den, fs);
}

void DesignCoefsDCBlocker(double b[6], double a[6], double fs) {
  // s / (s + wc)
  constexpr double wc = 2.0 * 3.14159265358979323846 * kDCBlockerCorner;
  constexpr double num[6] = {0, 0, 0, 0, 1, 0};
  constexpr double den[6] = {0, 0, 0, 0, 1, wc};
  CQVLAnalogSimulation::BilinearTransform(b, a, num, den, fs);
}

}  // namespace QVLPedalFilterDesigns
