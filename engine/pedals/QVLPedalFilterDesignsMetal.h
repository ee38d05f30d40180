// The metal model's bass/treble and mid equalisers. Their coefficients are tables of sums of
// products of potentiometer parts; each power of s collects the table's column over its rows.
// Inline: they are redesigned once per sample while their knobs glide, and inlined where the
// stage stores them the results stay in registers. Threads: pure functions, any thread.
#pragma once

#include <cstddef>
#include <utility>

#include "engine/pedals/CQVLAnalogSimulation.h"
#include "engine/pedals/QVLPedalFilterDesignsDetail.h"

namespace QVLPedalFilterDesigns {

namespace MetalNetworks {

inline constexpr double kRpotBass = 100000.0;
inline constexpr double kRpotTreble = 100000.0;
inline constexpr double kRpotMidLevel = 100000.0;

// A network's table: one row per product of pot parts, one column per power of s.
template <int kRows, int kColumns>
struct NetworkTable {
  double entry[kRows][kColumns];
};

// Bass/treble network, one row per product of pot parts; columns s^3, s^2, s^1, s^0.
enum BTRow { kBaBbTaTb, kBaBbTa, kBaBbTb, kBaTaTb, kBbTaTb, kBaTa, kBaTb, kBbTa, kBbTb, kBTRows };
inline constexpr NetworkTable<kBTRows, 4> kBTTable = {{
    {2.2748e-19, 2.2e-15, 0, 0},                        // Ba Bb Ta Tb
    {5.505016e-15, 7.5988e-11, 2.2e-07, 0},             // Ba Bb Ta
    {5.00456e-16, 2.7588e-11, 2.2e-07, 0},              // Ba Bb Tb
    {2.775256e-14, 5.4274e-11, 1e-08, 0},               // Ba Ta Tb
    {2.2748e-14, 5.874e-12, 1e-08, 0},                  // Bb Ta Tb
    {5.61511632e-10, 3.0238868e-06, 0.0056694, 1},      // Ba Ta
    {6.1055632e-11, 2.8946588e-06, 0.0054494, 1},       // Ba Tb
    {5.505016e-10, 2.4169508e-06, 0.0008294, 1},        // Bb Ta
    {5.00456e-11, 2.2877228e-06, 0.0006094, 1},         // Bb Tb
}};

using QVLAnalogSimulationDetail::MakeNumDen;
using QVLAnalogSimulationDetail::QVLNumDen;

// One column of a network's numerator and denominator tables summed over the rows, each row's
// entry times its product of pot parts, in row order from a sum of +0; the numerator runs in
// one lane, the denominator in the other. Rows whose entries are both 0 are left out at compile
// time: the products are finite, so such a row adds zeros, and adding a zero to a sum that
// starts at +0 changes nothing (the sum can never become -0), so the result is the full sum
// exactly.
template <const auto& kNum, const auto& kDen, int kColumn, size_t kRow>
inline void AddRow(QVLNumDen& sum, const QVLNumDen* product) {
  constexpr double n = kNum.entry[kRow][kColumn];
  constexpr double d = kDen.entry[kRow][kColumn];
  if constexpr (n != 0.0 || d != 0.0) sum += MakeNumDen(n, d) * product[kRow];
}

template <const auto& kNum, const auto& kDen, int kColumn, size_t... kRows>
inline QVLNumDen ColumnSum(const QVLNumDen* product, std::index_sequence<kRows...>) {
  QVLNumDen sum = MakeNumDen(0.0, 0.0);
  (AddRow<kNum, kDen, kColumn, kRows>(sum, product), ...);
  return sum;
}

// Fills numDen's s^3..s^0 with the bass/treble network, the numerator from the pot parts in
// the first lane of each argument, the denominator from the second: the same network with both
// pots mirrored (Ba <-> Bb, Ta <-> Tb).
QVL_DESIGN_INLINE void BTPolynomial(QVLNumDen numDen[6], QVLNumDen Ba, QVLNumDen Bb, QVLNumDen Ta,
                                     QVLNumDen Tb) {
  QVLNumDen product[kBTRows];
  product[kBaBbTaTb] = Ba * Bb * Ta * Tb;
  product[kBaBbTa] = Ba * Bb * Ta;
  product[kBaBbTb] = Ba * Bb * Tb;
  product[kBaTaTb] = Ba * Ta * Tb;
  product[kBbTaTb] = Bb * Ta * Tb;
  product[kBaTa] = Ba * Ta;
  product[kBaTb] = Ba * Tb;
  product[kBbTa] = Bb * Ta;
  product[kBbTb] = Bb * Tb;
  constexpr auto rows = std::make_index_sequence<kBTRows>();
  numDen[S(3)] = ColumnSum<kBTTable, kBTTable, 0>(product, rows);
  numDen[S(2)] = ColumnSum<kBTTable, kBTTable, 1>(product, rows);
  numDen[S(1)] = ColumnSum<kBTTable, kBTTable, 2>(product, rows);
  numDen[S(0)] = ColumnSum<kBTTable, kBTTable, 3>(product, rows);
}

// Mid equaliser network; columns s^4, s^3, s^2, s^1, s^0. L is the tapered mid frequency.
enum MidRow { kL2Ma, kL2Mb, kL2, kLMa, kLMb, kL, kMa, kMb, kOne, kMidRows };
inline constexpr NetworkTable<kMidRows, 5> kMidTable = {{
    {1.87296692e-09, 2.471402692e-07, 0, 0, 0},                                  // L^2 Ma
    {1.87296692e-09, 2.471402692e-07, 0, 0, 0},                                  // L^2 Mb
    {1.2361581672e-06, 0.002036079497672, 0.2471402692, 0, 0},                   // L^2
    {1.75341584e-10, 1.15541165358e-05, 0.0003362098, 0, 0},                     // L Ma
    {1.75341584e-10, 1.83451653584e-06, 0.0003362098, 0, 0},                     // L Mb
    {1.1572544544e-07, 0.0045935904976544, 2.05641500384, 336.2098, 0},          // L
    {4.1037392e-12, 5.40289493392e-07, 0.00471573748, 0.047, 0},                 // Ma
    {4.1037392e-12, 8.5329493392e-08, 0.00471573748, 0.047, 0},                  // Mb
    {2.708467872e-09, 0.00021055800483872, 3.19771623019, 4746.75748, 47000},    // 1
}};
using MidTable = NetworkTable<kMidRows, 5>;

// The denominator's table: the numerator's with two s^2 entries replaced (its sign and the
// mirrored level pot are applied by MidPolynomial).
constexpr MidTable MakeMidDenominatorTable() {
  MidTable t = kMidTable;
  t.entry[kL][2] = 11.77601500384;
  t.entry[kOne][2] = 3.65267623019;
  return t;
}
inline constexpr MidTable kMidDenTable = MakeMidDenominatorTable();

// Fills numDen's s^4..s^0 with the mid network: the numerator's table with the level pot parts
// in the first lane of Ma and Mb, the negated denominator's table with them in the second.
QVL_DESIGN_INLINE void MidPolynomial(QVLNumDen numDen[6], double L, double L2, QVLNumDen Ma,
                                      QVLNumDen Mb) {
  QVLNumDen product[kMidRows];
  product[kL2Ma] = L2 * Ma;
  product[kL2Mb] = L2 * Mb;
  product[kL2] = MakeNumDen(L2, L2);
  product[kLMa] = L * Ma;
  product[kLMb] = L * Mb;
  product[kL] = MakeNumDen(L, L);
  product[kMa] = Ma;
  product[kMb] = Mb;
  product[kOne] = MakeNumDen(1.0, 1.0);
  constexpr auto rows = std::make_index_sequence<kMidRows>();
  const QVLNumDen sign = MakeNumDen(1.0, -1.0);
  numDen[S(4)] = sign * ColumnSum<kMidTable, kMidDenTable, 0>(product, rows);
  numDen[S(3)] = sign * ColumnSum<kMidTable, kMidDenTable, 1>(product, rows);
  numDen[S(2)] = sign * ColumnSum<kMidTable, kMidDenTable, 2>(product, rows);
  numDen[S(1)] = sign * ColumnSum<kMidTable, kMidDenTable, 3>(product, rows);
  numDen[S(0)] = sign * ColumnSum<kMidTable, kMidDenTable, 4>(product, rows);
}

}  // namespace MetalNetworks

// Bass/treble equaliser: bass and treble knobs (0 to 1). Flat at (0.5, 0.5). The design as pairs
// (b[k], a[k]), and in the arrays b and a.
QVL_DESIGN_INLINE QVLAnalogSimulationDetail::QVLDesignPairs BTFilterDesign(float bass,
                                                                          float treble,
                                                                          double fs) {
  using QVLAnalogSimulationDetail::MakeNumDen;
  const PotParts B(bass, MetalNetworks::kRpotBass);
  const PotParts T(treble, MetalNetworks::kRpotTreble);
  QVLAnalogSimulationDetail::QVLNumDen numDen[6] = {};
  MetalNetworks::BTPolynomial(numDen, MakeNumDen(B.Ra, B.Rb), MakeNumDen(B.Rb, B.Ra),
                              MakeNumDen(T.Ra, T.Rb), MakeNumDen(T.Rb, T.Ra));
  return QVLAnalogSimulationDetail::TransformNumDen<3>(numDen, fs);
}
inline void DesignCoefsBTFilter(double b[6], double a[6], float bass, float treble, double fs) {
  QVLAnalogSimulationDetail::UnpackDesign(BTFilterDesign(bass, treble, fs), b, a);
}

// Mid equaliser: mid level and mid frequency knobs (0 to 1). Inverting: the gain at DC is -1 at
// every setting. The design as pairs (b[k], a[k]), and in the arrays b and a.
QVL_DESIGN_INLINE QVLAnalogSimulationDetail::QVLDesignPairs MidFilterDesign(float level,
                                                                           float frequency,
                                                                           double fs) {
  using QVLAnalogSimulationDetail::MakeNumDen;
  const PotParts M(level, MetalNetworks::kRpotMidLevel);
  // The frequency pot enters through its taper, once plainly and once squared.
  const float position = 1.0f - frequency;
  const double L = CQVLAnalogSimulation::GetLogPot(position, 10.0f);
  const double L2 = L * L;
  QVLAnalogSimulationDetail::QVLNumDen numDen[6] = {};
  MetalNetworks::MidPolynomial(numDen, L, L2, MakeNumDen(M.Ra, M.Rb), MakeNumDen(M.Rb, M.Ra));
  return QVLAnalogSimulationDetail::TransformNumDen<4>(numDen, fs);
}
inline void DesignCoefsMidFilter(double b[6], double a[6], float level, float frequency,
                                 double fs) {
  QVLAnalogSimulationDetail::UnpackDesign(MidFilterDesign(level, frequency, fs), b, a);
}

}  // namespace QVLPedalFilterDesigns
