#include "engine/probes/coverage_measures.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/calculation/ambiguity_codes.h"
#include "engine/core/residue_codes.h"

namespace tarvelin {
namespace {

// A mismatch count that no allowance reaches.
constexpr int kNever = 1 << 12;

}  // namespace

double expectedCoverage(FamilyColumns& columns, const PreferredCodons& codons, long start,
                        const BaseSet* sets, long length) {
  const std::vector<TouchedColumn> touched = touchedColumns(start, length);
  columns.keepOnly(touched.front().column, touched.back().column);
  const long nseq = columns.sequences();
  std::vector<double> product(static_cast<std::size_t>(nseq), 1.0);
  for (const TouchedColumn& t : touched) {
    double q[kResidueCodes] = {};
    for (int r = 0; r < kGapCode; ++r) {
      for (const PreferredCodon& codon : codons.of[r]) {
        bool agrees = true;
        for (int l = t.first; agrees && l <= t.last; ++l) {
          agrees = (sets[t.offset + l] & (1u << codon.bases[l])) != 0;
        }
        if (agrees) q[r] += static_cast<double>(codon.preference);
      }
    }
    for (const int ambiguous : {kCodeB, kCodeZ, kCodeJ, kCodeX}) {
      const std::uint32_t may_be = possibleResidues(ambiguous);
      double sum = 0;
      for (std::uint32_t left = may_be; left != 0; left &= left - 1)
        sum += q[std::countr_zero(left)];
      q[ambiguous] = sum / std::popcount(may_be);
    }
    const std::uint8_t* codes = columns.codes(t.column);
    for (long i = 0; i < nseq; ++i) product[static_cast<std::size_t>(i)] *= q[codes[i]];
  }
  double sum = 0;
  for (const double p : product) sum += p;
  return nseq > 0 ? sum / static_cast<double>(nseq) : 0;
}

long matchedWithMismatches(FamilyColumns& columns, const PreferredCodons& codons, long start,
                           const BaseSet* sets, long length, int mismatches, int clamp3,
                           PrimerEnd end) {
  const std::vector<TouchedColumn> touched = touchedColumns(start, length);
  columns.keepOnly(touched.front().column, touched.back().column);
  const long nseq = columns.sequences();
  auto inClamp = [&](long p) {
    return end == PrimerEnd::Forward ? p >= length - clamp3 : p < clamp3;
  };
  std::vector<int> total(static_cast<std::size_t>(nseq), 0);
  for (const TouchedColumn& t : touched) {
    // The fewest mismatches of a codon of each residue, kNever when every
    // codon mismatches in the clamp; codons of one column never share a
    // position with another column's, so the least total is the sum of the
    // columns' least.
    int least[kResidueCodes];
    std::fill(std::begin(least), std::end(least), kNever);
    for (int r = 0; r < kGapCode; ++r) {
      for (const PreferredCodon& codon : codons.of[r]) {
        int count = 0;
        for (int l = t.first; l <= t.last; ++l) {
          const long p = t.offset + l;
          if ((sets[p] & (1u << codon.bases[l])) != 0) continue;
          count += inClamp(p) ? kNever : 1;
        }
        least[r] = std::min(least[r], std::min(count, kNever));
      }
    }
    for (const int ambiguous : {kCodeB, kCodeZ, kCodeJ, kCodeX}) {
      for (std::uint32_t left = possibleResidues(ambiguous); left != 0; left &= left - 1) {
        least[ambiguous] = std::min(least[ambiguous], least[std::countr_zero(left)]);
      }
    }
    const std::uint8_t* codes = columns.codes(t.column);
    for (long i = 0; i < nseq; ++i) {
      int& sum = total[static_cast<std::size_t>(i)];
      sum = std::min(sum + least[codes[i]], kNever);
    }
  }
  long count = 0;
  for (const int sum : total) count += sum <= mismatches ? 1 : 0;
  return count;
}

}  // namespace tarvelin
