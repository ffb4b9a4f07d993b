#include "engine/probes/coverage_measures.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/calculation/ambiguity_codes.h"
#include "engine/core/residue_codes.h"
#include "engine/core/thread_pool.h"
#include "engine/probes/sequence_bit_sets.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#include <immintrin.h>
#endif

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

// What a residue code needs in one touched column, as the bits of a byte:
// kAgrees where one of its codons agrees with the probe there, bit m (1 to
// 3) where the least mismatches of its codons with none in the forward
// primer's 3' end are m, bit 3 + m the same for the reverse primer.
constexpr std::uint8_t kAgrees = 1;
constexpr int kNeedBits = 7;

struct ColumnFacts {
  // By residue code, q as qOfColumn gives it and the bits above; 0 past the
  // codes, so that the wide loops may read them in whole vectors.
  std::array<double, 32> q;
  std::uint8_t need[64];
};

// What the facts of a touched column depend on besides the codon table:
// the probe's set at each codon position (all four outside the window) and
// the codon positions in each primer's 3' end, 4 + 4 + 4 + 3 + 3 bits.
std::uint32_t shapeOf(const TouchedColumn& t, const BaseSet* sets, long length, int clamp3) {
  std::uint32_t shape = 0;
  for (int l = 0; l < 3; ++l) {
    const long p = t.offset + l;
    const bool inside = l >= t.first && l <= t.last;
    const std::uint32_t set = inside ? (sets[p] & kAnyBase) : kAnyBase;
    shape |= set << (4 * l);
    if (inside && p >= length - clamp3) shape |= 1u << (12 + l);
    if (inside && p < clamp3) shape |= 1u << (15 + l);
  }
  return shape;
}

// The facts of a touched column of that shape from one pass over the
// codons: q as qOfColumn adds it up, the least mismatches as leastOfColumn
// finds them at either end. A codon agreeing everywhere needs no mismatch at
// either end, so kAgrees is also where q is above 0.
ColumnFacts factsOf(const PreferredCodons& codons, std::uint32_t shape) {
  ColumnFacts facts;
  facts.q.fill(0);
  std::fill(std::begin(facts.need), std::end(facts.need), 0);
  std::array<int, kResidueCodes> forward;
  std::array<int, kResidueCodes> reverse;
  forward.fill(kNever);
  reverse.fill(kNever);
  for (int r = 0; r < kGapCode; ++r) {
    const std::size_t rr = static_cast<std::size_t>(r);
    for (const PreferredCodon& codon : codons.of[r]) {
      int count = 0;
      bool forward_clamp = false;
      bool reverse_clamp = false;
      for (int l = 0; l < 3; ++l) {
        if (((shape >> (4 * l)) & (1u << codon.bases[l])) != 0) continue;
        ++count;
        forward_clamp = forward_clamp || ((shape >> (12 + l)) & 1u) != 0;
        reverse_clamp = reverse_clamp || ((shape >> (15 + l)) & 1u) != 0;
      }
      if (count == 0) facts.q[rr] += static_cast<double>(codon.preference);
      if (!forward_clamp) forward[rr] = std::min(forward[rr], count);
      if (!reverse_clamp) reverse[rr] = std::min(reverse[rr], count);
    }
  }
  for (const int ambiguous : {kCodeB, kCodeZ, kCodeJ, kCodeX}) {
    const std::uint32_t may_be = possibleResidues(ambiguous);
    const std::size_t a = static_cast<std::size_t>(ambiguous);
    double sum = 0;
    for (std::uint32_t left = may_be; left != 0; left &= left - 1) {
      const std::size_t r = static_cast<std::size_t>(std::countr_zero(left));
      sum += facts.q[r];
      forward[a] = std::min(forward[a], forward[r]);
      reverse[a] = std::min(reverse[a], reverse[r]);
    }
    facts.q[a] = sum / std::popcount(may_be);
  }
  for (std::size_t r = 0; r < kResidueCodes; ++r) {
    std::uint8_t need = 0;
    if (forward[r] == 0) need |= kAgrees;
    if (forward[r] >= 1 && forward[r] <= 3) need |= static_cast<std::uint8_t>(1u << forward[r]);
    if (reverse[r] >= 1 && reverse[r] <= 3) {
      need |= static_cast<std::uint8_t>(1u << (3 + reverse[r]));
    }
    facts.need[r] = need;
  }
  return facts;
}

}  // namespace

// On one thread, the column facts are kept from window to window for
// families of at least this many sequences.
constexpr long kKeepFactsFrom = 1024;

// The room is made at the first windows and then kept: blocks made and
// dropped at every window between the column blocks of a large family
// would leave the heap in pieces. The facts' storage grows by doubling up
// to what the windows meet.
struct CoverageRoom::Parts {
  Parts() {
    slots.assign(2 * kKnownShapes, kEmpty);
    index.assign(2 * kKnownShapes, 0);
  }

  std::vector<double> products;
  std::vector<std::uint64_t> sets;
  // The facts by column shape, for the codon table `of`. The windows of a
  // run meet several hundred shapes (about a thousand in a family of a
  // million); beyond kKnownShapes the facts are forgotten and made anew.
  // Where `keep` is false they are made anew for each window: in a small
  // family, whose rows are made in many short chunks each with a room of its
  // own, the kept facts would cost more memory than their time is worth; in
  // a family whose windows go by slices on a team they weigh nothing beside
  // the sequences, and the storage's pages stay untouched.
  static constexpr std::size_t kKnownShapes = 1024;
  static constexpr std::uint32_t kEmpty = ~std::uint32_t{0};
  const PreferredCodons* of = nullptr;
  bool keep = true;
  std::vector<ColumnFacts> known;
  // An open-addressed table of (shape, index into known), 2 kKnownShapes
  // slots, so that it is never more than half full.
  std::vector<std::uint32_t> slots;  // shape, or kEmpty
  std::vector<std::uint32_t> index;  // into known, by slot

  // Room for the sets of `members` slices at once of the largest window of
  // `length` bases, at the first window, so that it is made once.
  void reserveSets(std::size_t members, long length, int mismatches, long stride) {
    if (sets.capacity() != 0) return;
    const long columns = length / 3 + 2;
    const long most = std::min<long>(mismatches, 3 * columns);
    sets.reserve(members *
                 static_cast<std::size_t>((2 * (most + 1) + kNeedBits) * stride + 8 * columns));
  }

  // Before a window of `columns` columns: the facts kept are for `codons`,
  // with room for that many more.
  void forget(const PreferredCodons& codons, std::size_t columns) {
    if (!keep || of != &codons || known.size() + columns > kKnownShapes) {
      known.clear();
      std::fill(slots.begin(), slots.end(), kEmpty);
    }
    of = &codons;
    // The storage grows between windows only, while no facts are lent out,
    // and by doubling, so that it is made a few times at most.
    if (known.size() + columns > known.capacity()) {
      known.reserve(std::min(kKnownShapes, std::max(2 * known.capacity(), known.size() + columns)));
    }
  }

  const ColumnFacts& factsOf(const PreferredCodons& codons, std::uint32_t shape) {
    static_assert(2 * kKnownShapes == 1u << 11);
    const std::size_t mask = slots.size() - 1;
    std::size_t slot = (shape * 0x9e3779b1u) >> (32 - 11);
    while (slots[slot] != kEmpty && slots[slot] != shape) slot = (slot + 1) & mask;
    if (slots[slot] == kEmpty) {
      slots[slot] = shape;
      index[slot] = static_cast<std::uint32_t>(known.size());
      known.push_back(tarvelin::factsOf(codons, shape));
    }
    return known[index[slot]];
  }
};

CoverageRoom::CoverageRoom() : parts(std::make_unique<Parts>()) {}
CoverageRoom::~CoverageRoom() = default;
CoverageRoom::CoverageRoom(CoverageRoom&&) noexcept = default;
CoverageRoom& CoverageRoom::operator=(CoverageRoom&&) noexcept = default;

namespace {

// The sets of the sequences of words first_word..end_word - 1 by the bits of
// their codes' need bytes: into[b][w - first_word] for bit b.
void needSetsByWord(const std::uint8_t* column, long nseq, const std::uint8_t* need,
                    long first_word, long end_word, std::uint64_t* const* into) {
  for (long w = first_word; w < end_word; ++w) {
    const long from = 64 * w;
    const long n = std::min<long>(64, nseq - from);
    std::uint64_t bits[kNeedBits] = {};
    for (long i = 0; i < n; ++i) {
      const std::uint64_t one = need[column[from + i] & 31u];
      for (int b = 0; b < kNeedBits; ++b) bits[b] |= ((one >> b) & 1u) << i;
    }
    for (int b = 0; b < kNeedBits; ++b) into[b][w - first_word] = bits[b];
  }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
// 64 codes at a time: a byte permutation looks each code's need byte up,
// and each bit of them becomes a word of a set.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void needSetsWide(
    const std::uint8_t* column, const std::uint8_t* need, long first_word, long end_word,
    std::uint64_t* const* into) {
  const __m512i lookup = _mm512_loadu_si512(need);
  __m512i bit[kNeedBits];
  for (int b = 0; b < kNeedBits; ++b) bit[b] = _mm512_set1_epi8(static_cast<char>(1u << b));
  for (long w = first_word; w < end_word; ++w) {
    const __m512i c = _mm512_loadu_si512(column + 64 * w);
    const __m512i needs = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, c, lookup);
    for (int b = 0; b < kNeedBits; ++b) {
      into[b][w - first_word] = _mm512_test_epi8_mask(needs, bit[b]);
    }
  }
}

const bool kWideNeeds =
    __builtin_cpu_supports("avx512vbmi") != 0 && __builtin_cpu_supports("avx512bw") != 0;
#define TARVELIN_WIDE_NEEDS 1
#endif

void needSets(const std::uint8_t* column, long nseq, const std::uint8_t* need, long first_word,
              long end_word, std::uint64_t* const* into) {
  // Whole words of 64 codes go to the wide loop; a last word short of 64
  // must not be read past the column's end.
  long whole = first_word;
#ifdef TARVELIN_WIDE_NEEDS
  if (kWideNeeds) {
    whole = std::max(first_word, std::min(end_word, nseq / 64));
    needSetsWide(column, need, first_word, whole, into);
  }
#endif
  if (whole == end_word) return;
  std::uint64_t* rest[kNeedBits];
  for (int b = 0; b < kNeedBits; ++b) rest[b] = into[b] + (whole - first_word);
  needSetsByWord(column, nseq, need, whole, end_word, rest);
}

// Allowances up to this many mismatches keep a word's counts in registers
// (withinWide).
constexpr int kMostInRegisters = 3;

// A window's touched columns with their facts, and how many mismatches the
// counts allow.
struct WindowPlan {
  WindowPlan(FamilyColumns& columns, const PreferredCodons& codons, long start, const BaseSet* sets,
             long length, int mismatches, int clamp3, CoverageRoom::Parts& known) {
    const std::vector<TouchedColumn> touched = touchedColumns(start, length);
    columns.keepOnly(touched.front().column, touched.back().column);
    nseq = columns.sequences();
    words = columns.words();
    facts.reserve(touched.size());
    codes.reserve(touched.size());
    known.forget(codons, touched.size());
    for (const TouchedColumn& t : touched) {
      facts.push_back(&known.factsOf(codons, shapeOf(t, sets, length, clamp3)));
      codes.push_back(columns.codes(t.column));
    }
    most = std::min(mismatches, 3 * static_cast<int>(touched.size()));
    stride = std::min(words, kSliceWords);
#ifdef TARVELIN_WIDE_NEEDS
    by_column = !kWideNeeds || most > kMostInRegisters;
#endif
  }

  // The words of room one slice takes.
  // The counts at both ends, the packed codes of one word, and the need
  // sets where the columns are taken one by one.
  std::size_t roomWords() const {
    return static_cast<std::size_t>(2 * (most + 1) * stride) + 8 * facts.size() +
           static_cast<std::size_t>(by_column ? kNeedBits * stride : 0);
  }

  long nseq;
  long words;
  int most;
  bool by_column = true;  // withinByColumn, not withinWide
  long stride;            // words of each set of a slice's room
  std::vector<const ColumnFacts*> facts;
  std::vector<const std::uint8_t*> codes;
};

// products[e] becomes the product of the q of sequence 64 w + e over the
// plan's columns, in their order, for the sequences of `chosen` (bit e);
// the others' are left as they are.
void productsByWord(const WindowPlan& plan, long w, std::uint64_t chosen, double* products) {
  for (std::uint64_t left = chosen; left != 0; left &= left - 1) {
    const int e = std::countr_zero(left);
    const long i = 64 * w + e;
    double p = 1;
    for (std::size_t k = 0; k < plan.facts.size(); ++k) {
      p *= plan.facts[k]->q[plan.codes[k][i]];
    }
    products[e] = p;
  }
}

#ifdef TARVELIN_WIDE_NEEDS
// The same eight chosen sequences at a time: each column's codes of the
// chosen sequences are packed in their order into `packed` (64 bytes a
// column), and each lane multiplies its own q in the columns' order, as
// the word-by-word loop does, so the products are the same to the last bit;
// products[0 .. popcount(chosen) - 1] are those of the chosen sequences in
// order. A column's 32 q are four vectors; two two-table permutations and a
// blend look each code up.
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2"))) void productsWide(
    const WindowPlan& plan, long w, std::uint64_t chosen, std::uint8_t* packed, double* products) {
  const std::size_t ncol = plan.facts.size();
  const long left = plan.nseq - 64 * w;
  // A last word short of 64 is not read past the column's end.
  const __mmask64 here = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
  for (std::size_t k = 0; k < ncol; ++k) {
    const __m512i codes = _mm512_maskz_loadu_epi8(here, plan.codes[k] + 64 * w);
    _mm512_storeu_si512(packed + 64 * k, _mm512_maskz_compress_epi8(chosen, codes));
  }
  const int count = std::popcount(chosen);
  const __m512i upper_bit = _mm512_set1_epi64(16);
  for (int g = 0; 8 * g < count; ++g) {
    __m512d p = _mm512_set1_pd(1.0);
    for (std::size_t k = 0; k < ncol; ++k) {
      const double* q = plan.facts[k]->q.data();
      const __m128i bytes =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(packed + 64 * k + 8 * g));
      const __m512i code = _mm512_maskz_cvtepu8_epi64(~__mmask8{0}, bytes);
      const __m512d low = _mm512_permutex2var_pd(_mm512_loadu_pd(q), code, _mm512_loadu_pd(q + 8));
      const __m512d high =
          _mm512_permutex2var_pd(_mm512_loadu_pd(q + 16), code, _mm512_loadu_pd(q + 24));
      const __mmask8 upper = _mm512_test_epi64_mask(code, upper_bit);
      p = _mm512_mul_pd(p, _mm512_mask_blend_pd(upper, low, high));
    }
    _mm512_storeu_pd(products + 8 * g, p);
  }
}

const bool kWideProducts = kWideNeeds && __builtin_cpu_supports("avx512vbmi2") != 0;
#endif

struct SliceCounts {
  long forward = 0;
  long reverse = 0;
};

// within[j] (forward and reverse, kSliceWords words each) for the words
// from..to - 1 over the plan's columns: the sequences whose columns need
// exactly j mismatches at that end, j up to the allowance; a column's codons
// never share a position with another column's, so the least total is the
// sum of the columns' least. Column by column, for any allowance.
void withinByColumn(const WindowPlan& plan, long from, long to, std::uint64_t* const* need,
                    std::uint64_t* forward, std::uint64_t* reverse) {
  const long n = to - from;
  const int most = plan.most;
  const long stride = plan.stride;
  for (std::size_t k = 0; k < plan.facts.size(); ++k) {
    needSets(plan.codes[k], plan.nseq, plan.facts[k]->need, from, to, need);
    for (const bool is_forward : {true, false}) {
      std::uint64_t* within = is_forward ? forward : reverse;
      const int shift = is_forward ? 0 : 3;
      // Downwards, so that within[j - m] is still the columns before.
      for (int j = most; j >= 0; --j) {
        std::uint64_t* __restrict now = within + j * stride;
        const std::uint64_t* __restrict agrees = need[0];
        for (long w = 0; w < n; ++w) now[w] &= agrees[w];
        for (int m = 1; m <= std::min(j, 3); ++m) {
          const std::uint64_t* __restrict before = within + (j - m) * stride;
          const std::uint64_t* __restrict needing = need[shift + m];
          for (long w = 0; w < n; ++w) now[w] |= before[w] & needing[w];
        }
      }
    }
  }
}

#ifdef TARVELIN_WIDE_NEEDS

// The same word by word, each word's codes of every column looked up 64 at
// a time and its counts kept in registers.
// The allowance is a constant, so that the loops over it unroll.
template <int most>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void withinWide(const WindowPlan& plan,
                                                                       long from, long to,
                                                                       std::uint64_t* forward,
                                                                       std::uint64_t* reverse) {
  const std::size_t ncol = plan.facts.size();
  const long stride = plan.stride;
  __m512i bit[kNeedBits];
  for (int b = 0; b < kNeedBits; ++b) bit[b] = _mm512_set1_epi8(static_cast<char>(1u << b));
  for (long w = from; w < to; ++w) {
    const long left = plan.nseq - 64 * w;
    // A last word short of 64 is not read past the column's end.
    const __mmask64 here = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
    std::uint64_t f[kMostInRegisters + 1];
    std::uint64_t r[kMostInRegisters + 1];
    for (int j = 0; j <= most; ++j) {
      f[j] = forward[j * stride + (w - from)];
      r[j] = reverse[j * stride + (w - from)];
    }
    for (std::size_t k = 0; k < ncol; ++k) {
      const __m512i codes = _mm512_maskz_loadu_epi8(here, plan.codes[k] + 64 * w);
      const __m512i needs = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, codes,
                                                          _mm512_loadu_si512(plan.facts[k]->need));
      const std::uint64_t agrees = _mm512_test_epi8_mask(needs, bit[0]);
      std::uint64_t f_need[4] = {agrees, 0, 0, 0};
      std::uint64_t r_need[4] = {agrees, 0, 0, 0};
      for (int m = 1; m <= most; ++m) {
        f_need[m] = _mm512_test_epi8_mask(needs, bit[m]);
        r_need[m] = _mm512_test_epi8_mask(needs, bit[3 + m]);
      }
      // Downwards, so that f[j - m] is still the columns before.
      for (int j = most; j >= 0; --j) {
        std::uint64_t fj = f[j] & agrees;
        std::uint64_t rj = r[j] & agrees;
        for (int m = 1; m <= j; ++m) {
          fj |= f[j - m] & f_need[m];
          rj |= r[j - m] & r_need[m];
        }
        f[j] = fj;
        r[j] = rj;
      }
    }
    for (int j = 0; j <= most; ++j) {
      forward[j * stride + (w - from)] = f[j];
      reverse[j * stride + (w - from)] = r[j];
    }
  }
}

void withinWide(const WindowPlan& plan, long from, long to, std::uint64_t* forward,
                std::uint64_t* reverse) {
  static_assert(kMostInRegisters == 3);
  switch (plan.most) {
    case 0:
      return withinWide<0>(plan, from, to, forward, reverse);
    case 1:
      return withinWide<1>(plan, from, to, forward, reverse);
    case 2:
      return withinWide<2>(plan, from, to, forward, reverse);
    default:
      return withinWide<3>(plan, from, to, forward, reverse);
  }
}
#endif

// The counts of the words from..to - 1 (at most kSliceWords), and to
// `product` the product of each sequence whose every q is above 0, in the
// order of the sequences; `room` holds plan.roomWords() words: the sets, then
// 64 bytes a column for the packed codes of one word.
template <class Product>
SliceCounts coverSlice(const WindowPlan& plan, long from, long to, std::uint64_t* room,
                       const Product& product) {
  const long stride = plan.stride;
  const long n = to - from;
  const int most = plan.most;
  std::uint64_t* forward = room;
  std::uint64_t* reverse = forward + (most + 1) * stride;
  std::uint64_t* need[kNeedBits];
  for (int b = 0; b < kNeedBits; ++b) {
    need[b] = reverse + (most + 1) * stride + 8 * plan.facts.size() + b * stride;
  }
  std::fill(forward, forward + (most + 1) * stride, 0);
  std::fill(reverse, reverse + (most + 1) * stride, 0);
  for (long w = from; w < to; ++w) {
    const long left = plan.nseq - 64 * w;
    const std::uint64_t all = left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
    forward[w - from] = all;
    reverse[w - from] = all;
  }
#ifdef TARVELIN_WIDE_NEEDS
  if (!plan.by_column) {
    withinWide(plan, from, to, forward, reverse);
  } else
#endif
    withinByColumn(plan, from, to, need, forward, reverse);
  SliceCounts counts;
  for (int j = 0; j <= most; ++j) {
    const std::uint64_t* f = forward + j * stride;
    const std::uint64_t* r = reverse + j * stride;
    counts.forward += countInAll(&f, 1, n);
    counts.reverse += countInAll(&r, 1, n);
  }
  // Those needing no mismatch are those whose every q is above 0; each
  // product is the columns' q multiplied in their order, and they are added
  // in the order of the sequences.
  double products[64];
#ifdef TARVELIN_WIDE_NEEDS
  std::uint8_t* packed = reinterpret_cast<std::uint8_t*>(reverse + (most + 1) * stride);
#endif
  for (long w = from; w < to; ++w) {
    const std::uint64_t chosen = forward[w - from];
    if (chosen == 0) continue;
#ifdef TARVELIN_WIDE_NEEDS
    if (kWideProducts) {
      productsWide(plan, w, chosen, packed, products);
      for (int e = 0, count = std::popcount(chosen); e < count; ++e) product(products[e]);
      continue;
    }
#endif
    productsByWord(plan, w, chosen, products);
    for (std::uint64_t left = chosen; left != 0; left &= left - 1) {
      product(products[std::countr_zero(left)]);
    }
  }
  return counts;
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
                              CoverageRoom& room) {
  CoverageRoom::Parts& parts = *room.parts;
  parts.keep = columns.sequences() >= kKeepFactsFrom;
  const WindowPlan plan(columns, codons, start, sets, length, mismatches, clamp3, parts);
  parts.reserveSets(1, length, mismatches, plan.stride);
  parts.sets.resize(plan.roomWords());
  double sum = 0;
  WindowCoverage coverage;
  for (long from = 0; from < plan.words; from += kSliceWords) {
    const SliceCounts counts =
        coverSlice(plan, from, std::min(plan.words, from + kSliceWords), parts.sets.data(),
                   [&sum](double product) { sum += product; });
    coverage.forward += counts.forward;
    coverage.reverse += counts.reverse;
  }
  coverage.expected = plan.nseq > 0 ? sum / static_cast<double>(plan.nseq) : 0;
  return coverage;
}

WindowCoverage windowCoverage(FamilyColumns& columns, const PreferredCodons& codons, long start,
                              const BaseSet* sets, long length, int mismatches, int clamp3,
                              ThreadTeam& team, CoverageRoom& room) {
  CoverageRoom::Parts& parts = *room.parts;
  parts.keep = false;
  const WindowPlan plan(columns, codons, start, sets, length, mismatches, clamp3, parts);
  const long slices = (plan.words + kSliceWords - 1) / kSliceWords;
  // Each slice makes the products of its sequences whose every q is above
  // 0, in order, in its thread's room, then adds them to the sum once the
  // slice before has added its own: the sum is made in the order of the
  // sequences, as expectedCoverage makes it, without holding every
  // sequence's product. Slices are taken in increasing order, so the one
  // awaited is always under way (and nothing in a slice throws).
  constexpr std::size_t kRoom = 64 * kSliceWords;
  const std::size_t members = static_cast<std::size_t>(team.threads());
  parts.products.resize(members * kRoom);
  parts.reserveSets(members, length, mismatches, plan.stride);
  parts.sets.resize(members * plan.roomWords());
  double sum = 0;
  std::atomic<long> turn{0};
  std::vector<SliceCounts> counts(static_cast<std::size_t>(slices));
  team.run(slices, [&](long slice, int member) {
    const long from = slice * kSliceWords;
    const long to = std::min(plan.words, from + kSliceWords);
    double* const products = parts.products.data() + static_cast<std::size_t>(member) * kRoom;
    double* out = products;
    counts[static_cast<std::size_t>(slice)] = coverSlice(
        plan, from, to, parts.sets.data() + static_cast<std::size_t>(member) * plan.roomWords(),
        [&out](double product) { *out++ = product; });
    for (int spin = 0; turn.load(std::memory_order_acquire) != slice; ++spin) {
      if (spin % 64 == 63) std::this_thread::yield();
    }
    for (const double* p = products; p != out; ++p) sum += *p;
    turn.store(slice + 1, std::memory_order_release);
  });
  WindowCoverage coverage;
  coverage.expected = plan.nseq > 0 ? sum / static_cast<double>(plan.nseq) : 0;
  for (const SliceCounts& slice : counts) {
    coverage.forward += slice.forward;
    coverage.reverse += slice.reverse;
  }
  return coverage;
}

}  // namespace tarvelin
