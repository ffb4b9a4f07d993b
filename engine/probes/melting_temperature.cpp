#include "engine/probes/melting_temperature.h"

#include <algorithm>
#include <cmath>

#include "engine/calculation/oligo_scoring.h"

namespace tarvelin {
namespace {

struct Stack {
  double dH;  // kcal/mol
  double dS;  // cal/(K mol)
};

// SantaLucia (1998), table 2, by the stack's first and second base of the
// 5'->3' strand (A C G T): AA/TT is also TT/AA, CA/GT also TG/AC, and so on.
constexpr Stack kStacks[4][4] = {
    // AA, AC (= GT/CA), AG (= CT/GA), AT
    {{-7.9, -22.2}, {-8.4, -22.4}, {-7.8, -21.0}, {-7.2, -20.4}},
    // CA, CC (= GG/CC), CG, CT
    {{-8.5, -22.7}, {-8.0, -19.9}, {-10.6, -27.2}, {-7.8, -21.0}},
    // GA, GC, GG, GT
    {{-8.2, -22.2}, {-9.8, -24.4}, {-8.0, -19.9}, {-8.4, -22.4}},
    // TA, TC (= GA/CT), TG (= CA/GT), TT
    {{-7.2, -21.3}, {-8.2, -22.2}, {-8.5, -22.7}, {-7.9, -22.2}},
};

constexpr Stack kTerminalGC = {0.1, -2.8};
constexpr Stack kTerminalAT = {2.3, 4.1};
constexpr double kSymmetryDS = -1.4;
constexpr double kGasConstant = 1.987;  // cal/(K mol)

Stack initiation(int end_base) {
  return end_base == 1 || end_base == 2 ? kTerminalGC : kTerminalAT;
}

}  // namespace

double sodiumEquivalent(const MeltConditions& conditions) {
  const double free_mg = std::max(0.0, conditions.mg_mM - conditions.dntp_mM);
  return conditions.na_mM + 120 * std::sqrt(free_mg);
}

MeltModel::MeltModel(long length, const MeltConditions& conditions)
    : length_(length),
      salt_(0.368 * static_cast<double>(length - 1) *
            std::log(sodiumEquivalent(conditions) / 1000)) {
  const double strands = conditions.oligo_nM * 1e-9;
  gas_ = kGasConstant * std::log(strands / 4);
  gas_symmetric_ = kGasConstant * std::log(strands);
}

void MeltModel::stackSums(const int* bases, long from, double* dH, double* dS) const {
  for (long p = from; p < length_; ++p) {
    const Stack& stack = kStacks[bases[p - 1]][bases[p]];
    dH[p] = dH[p - 1] + stack.dH;
    dS[p] = dS[p - 1] + stack.dS;
  }
}

double MeltModel::tm(const int* bases, double dH, double dS) const {
  for (const int end : {bases[0], bases[length_ - 1]}) {
    dH += initiation(end).dH;
    dS += initiation(end).dS;
  }
  const bool symmetric = self_comp(bases, length_) == 1;
  if (symmetric) dS += kSymmetryDS;
  dS += salt_;
  return 1000 * dH / (dS + (symmetric ? gas_symmetric_ : gas_)) - 273.15;
}

double MeltModel::tm(const int* bases) const {
  double dH = 0;
  double dS = 0;
  for (long i = 0; i + 1 < length_; ++i) {
    const Stack& stack = kStacks[bases[i]][bases[i + 1]];
    dH += stack.dH;
    dS += stack.dS;
  }
  return tm(bases, dH, dS);
}

double meltingTemperature(const int* bases, long length, const MeltConditions& conditions) {
  return MeltModel(length, conditions).tm(bases);
}

StackValues stackValues(int first_base, int second_base) {
  const Stack& stack = kStacks[first_base][second_base];
  return {stack.dH, stack.dS};
}

StackValues initiationValues(int end_base) {
  const Stack stack = initiation(end_base);
  return {stack.dH, stack.dS};
}

double entropyOffset(long length, const MeltConditions& conditions, bool self_complementary) {
  const double strands = conditions.oligo_nM * 1e-9;
  const double c = self_complementary ? strands : strands / 4;
  return (self_complementary ? kSymmetryDS : 0) +
         0.368 * static_cast<double>(length - 1) * std::log(sodiumEquivalent(conditions) / 1000) +
         kGasConstant * std::log(c);
}

}  // namespace tarvelin
