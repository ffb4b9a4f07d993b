#include "engine/probes/sequence_bit_sets.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#include <immintrin.h>
#define TARVELIN_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#define TARVELIN_WIDE_POPCOUNT 1
#else
#define TARVELIN_POPCOUNT_CLONES
#endif

namespace tarvelin {
namespace {

TARVELIN_POPCOUNT_CLONES
long countInBothByWord(const std::uint64_t* a, const std::uint64_t* b, long words) {
  long total = 0;
  for (long w = 0; w < words; ++w) total += std::popcount(a[w] & b[w]);
  return total;
}

#ifdef TARVELIN_WIDE_POPCOUNT
// Eight words at a time where the processor counts the bits of a vector
// (the coverage builder weighs each candidate by this count).
__attribute__((target("avx512f,avx512vpopcntdq"))) long countInBothWide(const std::uint64_t* a,
                                                                        const std::uint64_t* b,
                                                                        long words) {
  __m512i sum = _mm512_setzero_si512();
  long w = 0;
  for (; w + 8 <= words; w += 8) {
    const __m512i both = _mm512_and_si512(_mm512_loadu_si512(a + w), _mm512_loadu_si512(b + w));
    sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(both));
  }
  alignas(64) std::uint64_t lanes[8];
  _mm512_store_si512(lanes, sum);
  long total = 0;
  for (const std::uint64_t lane : lanes) total += static_cast<long>(lane);
  for (; w < words; ++w) total += std::popcount(a[w] & b[w]);
  return total;
}

const bool kWidePopcount = __builtin_cpu_supports("avx512vpopcntdq") != 0;

// 64 codes at a time: a byte permutation looks each code up in a table of
// the chosen codes.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void selectWide(
    const std::uint8_t* column, std::uint32_t codes, long first_word, long end_word,
    std::uint64_t* into, const std::uint64_t* others, long* count) {
  alignas(64) std::uint8_t table[64] = {};
  for (int r = 0; r < 32; ++r) table[r] = static_cast<std::uint8_t>((codes >> r) & 1u);
  const __m512i lookup = _mm512_load_si512(table);
  long total = 0;
  for (long w = first_word; w < end_word; ++w) {
    const __m512i c = _mm512_loadu_si512(column + 64 * w);
    const __m512i chosen = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, c, lookup);
    const std::uint64_t bits = _mm512_test_epi8_mask(chosen, chosen);
    if (into != nullptr) {
      into[w - first_word] |= bits;
    } else {
      total += std::popcount(bits & others[w - first_word]);
    }
  }
  if (count != nullptr) *count = total;
}

const bool kWideSelect =
    __builtin_cpu_supports("avx512vbmi") != 0 && __builtin_cpu_supports("avx512bw") != 0;
#endif

// The set's word w over the codes of its sequences; the last word holds
// the sequences left.
std::uint64_t selectedWord(const std::uint8_t* column, long nseq, std::uint32_t codes, long w) {
  const long from = 64 * w;
  const long n = std::min<long>(64, nseq - from);
  const std::uint8_t* c = column + from;
  std::uint64_t bits = 0;
  for (long i = 0; i < n; ++i)
    bits |= static_cast<std::uint64_t>((codes >> (c[i] & 31u)) & 1u) << i;
  return bits;
}

}  // namespace

TARVELIN_POPCOUNT_CLONES
long countInAll(const std::uint64_t* const* sets, int count, long words) {
  long total = 0;
  for (long w = 0; w < words; ++w) {
    std::uint64_t v = sets[0][w];
    for (int k = 1; k < count; ++k) v &= sets[k][w];
    total += std::popcount(v);
  }
  return total;
}

TARVELIN_POPCOUNT_CLONES
long countInAllUnions(const std::uint64_t* const* sets, const int* starts, int count, long words) {
  // Eight words at a time, so that the loops over the groups and their sets
  // are paid once for eight words and the compiler may take them as vectors.
  constexpr long kLanes = 8;
  long total = 0;
  long w = 0;
  for (; w + kLanes <= words; w += kLanes) {
    std::uint64_t all[kLanes];
    for (long j = 0; j < kLanes; ++j) all[j] = ~std::uint64_t{0};
    for (int k = 0; k < count; ++k) {
      std::uint64_t any[kLanes];
      const std::uint64_t* set = sets[starts[k]] + w;
      for (long j = 0; j < kLanes; ++j) any[j] = set[j];
      for (int s = starts[k] + 1; s < starts[k + 1]; ++s) {
        const std::uint64_t* more = sets[s] + w;
        for (long j = 0; j < kLanes; ++j) any[j] |= more[j];
      }
      for (long j = 0; j < kLanes; ++j) all[j] &= any[j];
    }
    for (long j = 0; j < kLanes; ++j) total += std::popcount(all[j]);
  }
  for (; w < words; ++w) {
    std::uint64_t all = ~std::uint64_t{0};
    for (int k = 0; k < count; ++k) {
      std::uint64_t any = 0;
      for (int s = starts[k]; s < starts[k + 1]; ++s) any |= sets[s][w];
      all &= any;
    }
    total += std::popcount(all);
  }
  return total;
}

long countInBoth(const std::uint64_t* a, const std::uint64_t* b, long words) {
#ifdef TARVELIN_WIDE_POPCOUNT
  if (kWidePopcount) return countInBothWide(a, b, words);
#endif
  return countInBothByWord(a, b, words);
}

TARVELIN_POPCOUNT_CLONES
long othersOfEach(const std::uint64_t* const* sets, std::uint64_t* const* others, int count,
                  long words) {
  long total = 0;
  for (long w = 0; w < words; ++w) {
    std::uint64_t before = ~std::uint64_t{0};
    for (int k = 0; k < count; ++k) {
      others[k][w] = before;
      before &= sets[k][w];
    }
    total += std::popcount(before);
    std::uint64_t after = ~std::uint64_t{0};
    for (int k = count; k-- > 0;) {
      others[k][w] &= after;
      after &= sets[k][w];
    }
  }
  return total;
}

void intersect(const std::uint64_t* const* sets, int count, long words, std::uint64_t* into) {
  for (long w = 0; w < words; ++w) into[w] = sets[0][w];
  for (int k = 1; k < count; ++k) {
    for (long w = 0; w < words; ++w) into[w] &= sets[k][w];
  }
}

void unite(std::uint64_t* __restrict into, const std::uint64_t* __restrict from, long words) {
  for (long w = 0; w < words; ++w) into[w] |= from[w];
}

void uniteSelected(const std::uint8_t* column, long nseq, std::uint32_t codes, long first_word,
                   long end_word, std::uint64_t* into) {
  // Whole words of 64 codes go to the wide loop; a last word short of 64
  // must not be read past the column's end.
  long whole = std::min(end_word, nseq / 64);
#ifdef TARVELIN_WIDE_POPCOUNT
  if (kWideSelect && whole > first_word) {
    selectWide(column, codes, first_word, whole, into, nullptr, nullptr);
  } else {
    whole = first_word;
  }
#else
  whole = first_word;
#endif
  for (long w = std::max(first_word, whole); w < end_word; ++w) {
    into[w - first_word] |= selectedWord(column, nseq, codes, w);
  }
}

long countSelectedIn(const std::uint8_t* column, long nseq, std::uint32_t codes,
                     const std::uint64_t* others, long first_word, long end_word) {
  long total = 0;
  long whole = std::min(end_word, nseq / 64);
#ifdef TARVELIN_WIDE_POPCOUNT
  if (kWideSelect && whole > first_word) {
    selectWide(column, codes, first_word, whole, nullptr, others, &total);
  } else {
    whole = first_word;
  }
#else
  whole = first_word;
#endif
  for (long w = std::max(first_word, whole); w < end_word; ++w) {
    total += std::popcount(selectedWord(column, nseq, codes, w) & others[w - first_word]);
  }
  return total;
}

}  // namespace tarvelin
