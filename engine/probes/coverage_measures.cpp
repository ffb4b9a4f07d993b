#include "engine/probes/coverage_measures.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <thread>
#include <vector>

#include "engine/calculation/ambiguity_codes.h"
#include "engine/core/residue_codes.h"
#include "engine/core/thread_pool.h"
#include "engine/probes/sequence_bit_sets.h"

namespace tarvelin {
namespace {

// A mismatch count that no allowance reaches.
constexpr int kNever = 1 << 12;

// `into` gains the sequences in both `a` and `b`; none of the three overlap,
// which lets the compiler take several words at a time.
void uniteBoth(std::uint64_t* __restrict into, const std::uint64_t* __restrict a,
               const std::uint64_t* __restrict b, long words) {
  for (long w = 0; w < words; ++w) into[w] |= a[w] & b[w];
}

// The q of each residue code in one touched column (see expectedCoverage).
std::array<double, kResidueCodes> qOfColumn(const PreferredCodons& codons, const TouchedColumn& t,
                                            const BaseSet* sets) {
  std::array<double, kResidueCodes> qk;
  qk.fill(0);
  for (int r = 0; r < kGapCode; ++r) {
    for (const PreferredCodon& codon : codons.of[r]) {
      bool agrees = true;
      for (int l = t.first; agrees && l <= t.last; ++l) {
        agrees = (sets[t.offset + l] & (1u << codon.bases[l])) != 0;
      }
      if (agrees) qk[static_cast<std::size_t>(r)] += static_cast<double>(codon.preference);
    }
  }
  for (const int ambiguous : {kCodeB, kCodeZ, kCodeJ, kCodeX}) {
    const std::uint32_t may_be = possibleResidues(ambiguous);
    double sum = 0;
    for (std::uint32_t left = may_be; left != 0; left &= left - 1) {
      sum += qk[static_cast<std::size_t>(std::countr_zero(left))];
    }
    qk[static_cast<std::size_t>(ambiguous)] = sum / std::popcount(may_be);
  }
  return qk;
}

// The least mismatches of each residue code's codons in one touched
// column, kNever for a code without a codon or with a mismatch where
// inClamp(window position) holds (see matchedWithMismatches).
template <class InClamp>
std::array<int, kResidueCodes> leastOfColumn(const PreferredCodons& codons, const TouchedColumn& t,
                                             const BaseSet* sets, const InClamp& inClamp) {
  std::array<int, kResidueCodes> least;
  least.fill(kNever);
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
  return least;
}

// Words of the bit sets (64 sequences each) a slice of windowCoverage takes.
constexpr long kSliceWords = 256;

// The sequences of `have` (by mismatches needed, 0 to most, over `words`
// words) that still need at most `most` once a column needs least[code]
// more, into `after`; `need` is room for one set.
void addColumn(const FamilyColumns& columns, long column,
               const std::array<int, kResidueCodes>& least, int most, long from, long to,
               std::vector<std::vector<std::uint64_t>>& have,
               std::vector<std::vector<std::uint64_t>>& after, std::vector<std::uint64_t>& need) {
  for (auto& set : after) std::fill(set.begin(), set.end(), 0);
  for (int m = 0; m <= most; ++m) {
    std::uint32_t with_m = 0;
    for (int r = 0; r < kResidueCodes; ++r) {
      if (least[static_cast<std::size_t>(r)] == m) with_m |= 1u << r;
    }
    if (with_m == 0) continue;
    std::fill(need.begin(), need.end(), 0);
    columns.select(column, with_m, from, to, need.data());
    for (int j = 0; j + m <= most; ++j) {
      uniteBoth(after[static_cast<std::size_t>(j + m)].data(),
                have[static_cast<std::size_t>(j)].data(), need.data(), to - from);
    }
  }
  std::swap(have, after);
}

}  // namespace

double expectedCoverage(FamilyColumns& columns, const PreferredCodons& codons, long start,
                        const BaseSet* sets, long length) {
  const std::vector<TouchedColumn> touched = touchedColumns(start, length);
  columns.keepOnly(touched.front().column, touched.back().column);
  const long nseq = columns.sequences();
  const long words = columns.words();
  std::vector<std::array<double, kResidueCodes>> q(touched.size());
  // A sequence's product is above 0 only where every column's q is, so only
  // those sequences are multiplied out; they are the bits of `some`.
  std::vector<std::uint64_t> accepted(touched.size() * static_cast<std::size_t>(words), 0);
  std::vector<const std::uint64_t*> accepted_of(touched.size());
  for (std::size_t k = 0; k < touched.size(); ++k) {
    const TouchedColumn& t = touched[k];
    std::array<double, kResidueCodes>& qk = q[k];
    qk = qOfColumn(codons, t, sets);
    std::uint64_t* bits = accepted.data() + k * static_cast<std::size_t>(words);
    for (int r = 0; r < kResidueCodes; ++r) {
      if (!(qk[static_cast<std::size_t>(r)] > 0)) continue;
      unite(bits, columns.holding(t.column, r), words);
    }
    accepted_of[k] = bits;
  }
  std::vector<std::uint64_t> some(static_cast<std::size_t>(words));
  intersect(accepted_of.data(), static_cast<int>(touched.size()), words, some.data());
  std::vector<const std::uint8_t*> codes(touched.size());
  for (std::size_t k = 0; k < touched.size(); ++k) codes[k] = columns.codes(touched[k].column);
  double sum = 0;
  for (long w = 0; w < words; ++w) {
    for (std::uint64_t left = some[static_cast<std::size_t>(w)]; left != 0; left &= left - 1) {
      const long i = 64 * w + std::countr_zero(left);
      double product = 1;
      for (std::size_t k = 0; k < touched.size(); ++k) product *= q[k][codes[k][i]];
      sum += product;
    }
  }
  return nseq > 0 ? sum / static_cast<double>(nseq) : 0;
}

long matchedWithMismatches(FamilyColumns& columns, const PreferredCodons& codons, long start,
                           const BaseSet* sets, long length, int mismatches, int clamp3,
                           PrimerEnd end) {
  const std::vector<TouchedColumn> touched = touchedColumns(start, length);
  columns.keepOnly(touched.front().column, touched.back().column);
  const long words = columns.words();
  auto inClamp = [&](long p) {
    return end == PrimerEnd::Forward ? p >= length - clamp3 : p < clamp3;
  };
  // within[j]: the sequences whose columns so far need exactly j mismatches
  // (j up to the allowance); a column's codons never share a position with
  // another column's, so the least total is the sum of the columns' least.
  const int most = std::min(mismatches, 3 * static_cast<int>(touched.size()));
  std::vector<std::vector<std::uint64_t>> within(
      static_cast<std::size_t>(most) + 1,
      std::vector<std::uint64_t>(static_cast<std::size_t>(words), 0));
  std::fill(within[0].begin(), within[0].end(), ~std::uint64_t{0});
  std::vector<std::vector<std::uint64_t>> next = within;
  std::vector<std::uint64_t> needing(static_cast<std::size_t>(words));
  for (const TouchedColumn& t : touched) {
    const std::array<int, kResidueCodes> least = leastOfColumn(codons, t, sets, inClamp);
    for (auto& set : next) std::fill(set.begin(), set.end(), 0);
    for (int m = 0; m <= most; ++m) {
      std::fill(needing.begin(), needing.end(), 0);
      bool any = false;
      for (int r = 0; r < kResidueCodes; ++r) {
        if (least[r] != m) continue;
        any = true;
        unite(needing.data(), columns.holding(t.column, r), words);
      }
      if (!any) continue;
      for (int j = 0; j + m <= most; ++j) {
        uniteBoth(next[static_cast<std::size_t>(j + m)].data(),
                  within[static_cast<std::size_t>(j)].data(), needing.data(), words);
      }
    }
    std::swap(within, next);
  }
  long count = 0;
  for (const auto& set : within) {
    const std::uint64_t* one = set.data();
    count += countInAll(&one, 1, words);
  }
  // The bits past the last sequence, set in within[0] at the start, are
  // cleared by the first column: no code holds them.
  return count;
}

WindowCoverage windowCoverage(FamilyColumns& columns, const PreferredCodons& codons, long start,
                              const BaseSet* sets, long length, int mismatches, int clamp3,
                              ThreadTeam& team) {
  std::vector<double> products;
  return windowCoverage(columns, codons, start, sets, length, mismatches, clamp3, team, products);
}

WindowCoverage windowCoverage(FamilyColumns& columns, const PreferredCodons& codons, long start,
                              const BaseSet* sets, long length, int mismatches, int clamp3,
                              ThreadTeam& team, std::vector<double>& products) {
  const std::vector<TouchedColumn> touched = touchedColumns(start, length);
  columns.keepOnly(touched.front().column, touched.back().column);
  const long nseq = columns.sequences();
  const long words = columns.words();
  const std::size_t ncol = touched.size();
  std::vector<std::array<double, kResidueCodes>> q(ncol);
  std::vector<std::array<int, kResidueCodes>> forward(ncol);
  std::vector<std::array<int, kResidueCodes>> reverse(ncol);
  std::vector<const std::uint8_t*> codes(ncol);
  std::vector<std::uint32_t> above(ncol, 0);  // the codes whose q is above 0
  auto inForwardClamp = [&](long p) { return p >= length - clamp3; };
  auto inReverseClamp = [&](long p) { return p < clamp3; };
  for (std::size_t k = 0; k < ncol; ++k) {
    q[k] = qOfColumn(codons, touched[k], sets);
    forward[k] = leastOfColumn(codons, touched[k], sets, inForwardClamp);
    reverse[k] = leastOfColumn(codons, touched[k], sets, inReverseClamp);
    codes[k] = columns.codes(touched[k].column);
    for (int r = 0; r < kResidueCodes; ++r) {
      if (q[k][static_cast<std::size_t>(r)] > 0) above[k] |= 1u << r;
    }
  }
  const int most = std::min(mismatches, 3 * static_cast<int>(ncol));
  const long slices = (words + kSliceWords - 1) / kSliceWords;
  // Each slice makes the products of its sequences whose every q is above
  // 0, in order, in its thread's room, then adds them to the sum once the
  // slice before has added its own: the sum is made in the order of the
  // sequences, as expectedCoverage makes it, without holding every
  // sequence's product. Slices are taken in increasing order, so the one
  // awaited is always under way (and its turn comes before anything in it
  // can throw).
  constexpr std::size_t kRoom = 64 * kSliceWords;
  products.resize(static_cast<std::size_t>(team.threads()) * kRoom);
  double sum = 0;
  std::atomic<long> turn{0};
  std::vector<long> forward_counts(static_cast<std::size_t>(slices), 0);
  std::vector<long> reverse_counts(static_cast<std::size_t>(slices), 0);
  team.run(slices, [&](long slice, int member) {
    const long from = slice * kSliceWords;
    const long to = std::min(words, from + kSliceWords);
    const std::size_t n = static_cast<std::size_t>(to - from);
    std::uint64_t some[kSliceWords];
    std::uint64_t need[kSliceWords];
    std::fill(some, some + n, ~std::uint64_t{0});
    for (std::size_t k = 0; k < ncol; ++k) {
      std::fill(need, need + n, 0);
      columns.select(touched[k].column, above[k], from, to, need);
      for (std::size_t w = 0; w < n; ++w) some[w] &= need[w];
    }
    double* const room = products.data() + static_cast<std::size_t>(member) * kRoom;
    double* out = room;
    for (long w = from; w < to; ++w) {
      for (std::uint64_t left = some[static_cast<std::size_t>(w - from)]; left != 0;
           left &= left - 1) {
        const long i = 64 * w + std::countr_zero(left);
        double product = 1;
        for (std::size_t k = 0; k < ncol; ++k) product *= q[k][codes[k][i]];
        *out++ = product;
      }
    }
    for (int spin = 0; turn.load(std::memory_order_acquire) != slice; ++spin) {
      if (spin % 64 == 63) std::this_thread::yield();
    }
    for (const double* p = room; p != out; ++p) sum += *p;
    turn.store(slice + 1, std::memory_order_release);
    std::vector<std::uint64_t> need_of(need, need + n);
    for (const bool is_forward : {true, false}) {
      const auto& least = is_forward ? forward : reverse;
      std::vector<std::vector<std::uint64_t>> have(static_cast<std::size_t>(most) + 1,
                                                   std::vector<std::uint64_t>(n, 0));
      std::fill(have[0].begin(), have[0].end(), ~std::uint64_t{0});
      std::vector<std::vector<std::uint64_t>> after = have;
      for (std::size_t k = 0; k < ncol; ++k) {
        addColumn(columns, touched[k].column, least[k], most, from, to, have, after, need_of);
      }
      long count = 0;
      for (const auto& set : have) {
        const std::uint64_t* one = set.data();
        count += countInAll(&one, 1, to - from);
      }
      (is_forward ? forward_counts : reverse_counts)[static_cast<std::size_t>(slice)] = count;
    }
  });
  WindowCoverage coverage;
  coverage.expected = nseq > 0 ? sum / static_cast<double>(nseq) : 0;
  for (long slice = 0; slice < slices; ++slice) {
    coverage.forward += forward_counts[static_cast<std::size_t>(slice)];
    coverage.reverse += reverse_counts[static_cast<std::size_t>(slice)];
  }
  return coverage;
}

}  // namespace tarvelin
