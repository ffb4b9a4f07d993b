// Today's melting temperature of a probe: the two-state nearest-neighbour
// model with the unified parameters of SantaLucia (1998), at the buffer's
// monovalent and divalent cations and the oligo's concentration. The report's
// own temperature (getmelt, 1986 parameters) is a different model and stays.
#pragma once

#include <optional>

namespace tarvelin {

// The buffer and the oligo. Every value is finite; na_mM and oligo_nM are
// above 0, mg_mM and dntp_mM at least 0, and each at most its bound above.
// The upper bounds of the conditions: beyond them no buffer is made up and
// the model's salt correction gives figures without meaning.
inline constexpr double kMaxNaMilliMolar = 10000;   // 10 mol/l
inline constexpr double kMaxMgMilliMolar = 1000;    // 1 mol/l
inline constexpr double kMaxDntpMilliMolar = 1000;  // 1 mol/l
inline constexpr double kMaxOligoNanoMolar = 1e6;   // 1 mmol/l
inline constexpr double kAbsoluteZero = -273.15;    // degrees Celsius

struct MeltConditions {
  double na_mM = 50;     // Na+ (and other monovalent cations), mmol/l
  double mg_mM = 1.5;    // Mg2+, mmol/l
  double dntp_mM = 0.6;  // dNTP, which binds Mg2+ one to one, mmol/l
  double oligo_nM = 50;  // the oligo's total strand concentration, nmol/l
};

// The sodium equivalent of the conditions in mmol/l: Na + 120 sqrt(Mg - dNTP),
// with Mg below dNTP counting as dNTP (no free magnesium).
double sodiumEquivalent(const MeltConditions& conditions);

// The melting temperature in degrees Celsius, in double, of the `length`
// base codes (0..3, A C G T; length at least 1) at `bases` against their
// perfect complement:
//   dH, dS  the unified stack values of the adjacent pairs, plus initiation
//           with a terminal G.C (+0.1 kcal/mol, -2.8 cal/(K mol)) or A.T
//           (+2.3, +4.1) at each end, plus -1.4 to dS for a sequence that is
//           its own reverse complement;
//   salt    dS += 0.368 (length - 1) ln(Na_eq / 1000);
//   Tm      1000 dH / (dS + 1.987 ln C) - 273.15, C = oligo / 4 in mol/l, or
//           C = oligo for a self-complementary sequence.
// A duplex of a base or two, whose dH is above 0, gives a figure below
// absolute zero (kAbsoluteZero), which is no temperature at all.
double meltingTemperature(const int* bases, long length, const MeltConditions& conditions);

// The same model for many oligos of one length at one set of conditions,
// the logarithms taken once: tm(bases) is meltingTemperature's figure to
// the last bit, as is tm(bases, dH[length - 1], dS[length - 1]) with the
// sums that stackSums() makes.
class MeltModel {
 public:
  MeltModel(long length, const MeltConditions& conditions);
  // dH[p] and dS[p] for p from `from` (at least 1) to length - 1: the sums
  // over the stacks of bases 0..p, each the sum at p - 1 plus its stack; the
  // sums at 0 are 0.
  void stackSums(const int* bases, long from, double* dH, double* dS) const;
  double tm(const int* bases, double dH, double dS) const;
  double tm(const int* bases) const;

 private:
  long length_;
  double salt_;           // the salt term of dS
  double gas_;            // 1.987 ln(oligo / 4)
  double gas_symmetric_;  // 1.987 ln(oligo), for a self-complementary sequence
};

// `tm`, unless it lies below absolute zero: the tables print such a figure
// as an empty field (null in JSON), never as a temperature.
inline std::optional<double> asTemperature(double tm) {
  if (tm >= kAbsoluteZero) return tm;
  return std::nullopt;
}

// The parts of that model, for methods that weigh many oligos at once: the
// Tm is 1000 dH / (dS + entropyOffset) - 273.15, dH and dS the sums of the
// stackValues of the adjacent pairs and the initiationValues of both ends.
struct StackValues {
  double dH;  // kcal/mol
  double dS;  // cal/(K mol)
};
StackValues stackValues(int first_base, int second_base);
StackValues initiationValues(int end_base);
// The symmetry term (for a self-complementary sequence), the salt term and
// 1.987 ln C together.
double entropyOffset(long length, const MeltConditions& conditions, bool self_complementary);

}  // namespace tarvelin
