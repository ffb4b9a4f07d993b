// The degenerate probe of a window, built to a budget as degenerate primers
// are: each position starts with its best base, and the likeliest other
// bases are let in while the number of distinct oligos the probe stands for
// (its degeneracy) stays within the budget.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvelin {

// A set of bases, bit b for base code b: A = 1, C = 2, G = 4, T = 8.
using BaseSet = std::uint8_t;
inline constexpr BaseSet kAnyBase = 15;

// The highest budget: every degeneracy up to it is exact in a double.
inline constexpr std::uint64_t kMaxDegeneracyBudget = std::uint64_t{1} << 53;

struct DegenerateProbe {
  std::vector<BaseSet> sets;  // one per position, 5'->3'
  std::string letters;        // the IUPAC letter of each set
  double degeneracy = 1;      // the product of the set sizes; inf beyond a double
};

// The probe of the `length` positions whose best bases (0..3, -1 for none)
// are at `best_base` and whose base probabilities (A, C, G, T per position)
// are at `base_prob`:
//   - a position without a best base is N and stays so;
//   - the candidates are the bases b not yet in position p's set whose
//     probability, in double, is at least min_probability; they are taken
//     in decreasing probability (equal ones by lower position, then A, C,
//     G, T), and each is added when the degeneracy with it stays at most
//     max_degeneracy (1 to kMaxDegeneracyBudget), else skipped for good.
// The degeneracy is the product of the set sizes taken 5'->3' in double.
DegenerateProbe degenerateProbe(const int* best_base, const float* base_prob, long length,
                                std::uint64_t max_degeneracy, double min_probability);

// The IUPAC letter of a non-empty base set: A C G T, R (A/G), Y (C/T),
// S (C/G), W (A/T), K (G/T), M (A/C), B (C/G/T), D (A/G/T), H (A/C/T),
// V (A/C/G), N (all four).
char iupacLetter(BaseSet set);

}  // namespace tarvelin
