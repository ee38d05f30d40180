// Designs that only the metal model's chain uses: its bass/treble and mid equalisers and its
// three fixed filters. The equalisers' coefficients are tables of sums of products of
// potentiometer parts; each power of s collects the table's column over its rows.
#include "engine/pedals/CQVLAnalogSimulation.h"
#include "engine/pedals/QVLPedalFilterDesigns.h"
#include "engine/pedals/QVLPedalFilterDesignsDetail.h"

namespace QVLPedalFilterDesigns {

namespace {

constexpr double kRpotBass = 100000.0;
constexpr double kRpotTreble = 100000.0;
constexpr double kRpotMidLevel = 100000.0;

// Bass/treble network, one row per product of pot parts; columns s^3, s^2, s^1, s^0.
enum BTRow { kBaBbTaTb, kBaBbTa, kBaBbTb, kBaTaTb, kBbTaTb, kBaTa, kBaTb, kBbTa, kBbTb, kBTRows };
constexpr double kBTTable[kBTRows][4] = {
    {2.2748e-19, 2.2e-15, 0, 0},                        // Ba Bb Ta Tb
    {5.505016e-15, 7.5988e-11, 2.2e-07, 0},             // Ba Bb Ta
    {5.00456e-16, 2.7588e-11, 2.2e-07, 0},              // Ba Bb Tb
    {2.775256e-14, 5.4274e-11, 1e-08, 0},               // Ba Ta Tb
    {2.2748e-14, 5.874e-12, 1e-08, 0},                  // Bb Ta Tb
    {5.61511632e-10, 3.0238868e-06, 0.0056694, 1},      // Ba Ta
    {6.1055632e-11, 2.8946588e-06, 0.0054494, 1},       // Ba Tb
    {5.505016e-10, 2.4169508e-06, 0.0008294, 1},        // Bb Ta
    {5.00456e-11, 2.2877228e-06, 0.0006094, 1},         // Bb Tb
};

// Fills poly's s^3..s^0 with the bass/treble network for the given pot parts. The denominator
// is the same network with both pots mirrored (Ba <-> Bb, Ta <-> Tb).
void BTPolynomial(double poly[6], double Ba, double Bb, double Ta, double Tb) {
  double product[kBTRows];
  product[kBaBbTaTb] = Ba * Bb * Ta * Tb;
  product[kBaBbTa] = Ba * Bb * Ta;
  product[kBaBbTb] = Ba * Bb * Tb;
  product[kBaTaTb] = Ba * Ta * Tb;
  product[kBbTaTb] = Bb * Ta * Tb;
  product[kBaTa] = Ba * Ta;
  product[kBaTb] = Ba * Tb;
  product[kBbTa] = Bb * Ta;
  product[kBbTb] = Bb * Tb;
  for (int column = 0; column < 4; ++column) {
    double sum = 0.0;
    for (int row = 0; row < kBTRows; ++row) sum += kBTTable[row][column] * product[row];
    poly[S(3 - column)] = sum;
  }
}

// Mid equaliser network; columns s^4, s^3, s^2, s^1, s^0. L is the tapered mid frequency.
enum MidRow { kL2Ma, kL2Mb, kL2, kLMa, kLMb, kL, kMa, kMb, kOne, kMidRows };
constexpr double kMidTable[kMidRows][5] = {
    {1.87296692e-09, 2.471402692e-07, 0, 0, 0},                                  // L^2 Ma
    {1.87296692e-09, 2.471402692e-07, 0, 0, 0},                                  // L^2 Mb
    {1.2361581672e-06, 0.002036079497672, 0.2471402692, 0, 0},                   // L^2
    {1.75341584e-10, 1.15541165358e-05, 0.0003362098, 0, 0},                     // L Ma
    {1.75341584e-10, 1.83451653584e-06, 0.0003362098, 0, 0},                     // L Mb
    {1.1572544544e-07, 0.0045935904976544, 2.05641500384, 336.2098, 0},          // L
    {4.1037392e-12, 5.40289493392e-07, 0.00471573748, 0.047, 0},                 // Ma
    {4.1037392e-12, 8.5329493392e-08, 0.00471573748, 0.047, 0},                  // Mb
    {2.708467872e-09, 0.00021055800483872, 3.19771623019, 4746.75748, 47000},    // 1
};
// The denominator differs from the mirrored numerator in two s^2 entries (and in sign).
constexpr double kMidDenS2L = 11.77601500384;
constexpr double kMidDenS2One = 3.65267623019;

// Fills poly's s^4..s^0 with the mid network, sign times the table sums; s2L and s2One replace the
// s^2 entries of rows L and 1.
void MidPolynomial(double poly[6], double L, double L2, double Ma, double Mb, double s2L,
                   double s2One, double sign) {
  double product[kMidRows];
  product[kL2Ma] = L2 * Ma;
  product[kL2Mb] = L2 * Mb;
  product[kL2] = L2;
  product[kLMa] = L * Ma;
  product[kLMb] = L * Mb;
  product[kL] = L;
  product[kMa] = Ma;
  product[kMb] = Mb;
  product[kOne] = 1.0;
  for (int column = 0; column < 5; ++column) {
    double sum = 0.0;
    for (int row = 0; row < kMidRows; ++row) {
      double entry = kMidTable[row][column];
      if (column == 2 && row == kL) entry = s2L;
      if (column == 2 && row == kOne) entry = s2One;
      sum += entry * product[row];
    }
    poly[S(4 - column)] = sign * sum;
  }
}

}  // namespace

void DesignCoefsBTFilter(double b[6], double a[6], float bass, float treble, double fs) {
  const PotParts B(bass, kRpotBass);
  const PotParts T(treble, kRpotTreble);
  AnalogPrototype p;
  BTPolynomial(p.num, B.Ra, B.Rb, T.Ra, T.Rb);
  BTPolynomial(p.den, B.Rb, B.Ra, T.Rb, T.Ra);
  CQVLAnalogSimulation::BilinearTransform(b, a, p.num, p.den, fs);
}

void DesignCoefsMidFilter(double b[6], double a[6], float level, float frequency, double fs) {
  const PotParts M(level, kRpotMidLevel);
  // The frequency pot enters through its taper, once plainly and once squared.
  const float position = 1.0f - frequency;
  const double L = CQVLAnalogSimulation::GetLogPot(position, 10.0f);
  const double L2 = L * L;
  AnalogPrototype p;
  MidPolynomial(p.num, L, L2, M.Ra, M.Rb, kMidTable[kL][2], kMidTable[kOne][2], 1.0);
  MidPolynomial(p.den, L, L2, M.Rb, M.Ra, kMidDenS2L, kMidDenS2One, -1.0);
  CQVLAnalogSimulation::BilinearTransform(b, a, p.num, p.den, fs);
}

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
