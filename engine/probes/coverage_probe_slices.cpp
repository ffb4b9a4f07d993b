// The grouping of a window's words by slices of the sequences, for the
// coverage builder of a family too large for a window per thread. The
// words are the same as groupWords() makes them, in the same order (by
// decreasing count, then first sequence), which is a total order: how the
// work was split cannot show in it.
#include <algorithm>
#include <bit>
#include <numeric>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#include <immintrin.h>
#endif

#include "engine/core/residue_codes.h"
#include "engine/core/thread_pool.h"
#include "engine/probes/coverage_probe.h"

namespace tarvelin {
namespace {

// Sequences a slice of the grouping takes: a whole number of words of a
// bit set over the sequences.
constexpr long kSliceSequences = 8192;
// The keys are split by the top bits of their hash into this many parts,
// each grouped on its own in a table that fits a core's caches.
constexpr int kPartBits = 8;
constexpr long kParts = 1L << kPartBits;
// Each slice's lists: one a part, then the single words carried over from
// the last grouping.
constexpr long kLists = kParts + 1;
constexpr long kCarried = kParts;

std::uint64_t hashOf(std::uint64_t key) { return key * 0x9E3779B97F4A7C15ull; }

// The keys of `n` (at most kKeyBlock) sequences from `from`, column by
// column so that the loops run over many sequences at once; a gap in any
// column sets the key's top bit, which no key of codes reaches (five bits
// for each of at most 12 columns).
constexpr long kKeyBlock = 256;
constexpr std::uint64_t kGapped = std::uint64_t{1} << 63;
void keysOneByOne(const std::uint8_t* const* columns, std::size_t count, long from, long n,
                  std::uint64_t* keys) {
  std::uint8_t gaps[kKeyBlock];
  for (long i = 0; i < n; ++i) {
    keys[i] = 0;
    gaps[i] = 0;
  }
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* c = columns[k] + from;
    for (long i = 0; i < n; ++i) {
      keys[i] = keys[i] << 5 | c[i];
      gaps[i] |= c[i] == kGapCode ? 1 : 0;
    }
  }
  for (long i = 0; i < n; ++i) keys[i] |= static_cast<std::uint64_t>(gaps[i]) << 63;
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
// The same 32 sequences at a time in the vector units, where the processor
// has them: eight registers of four keys take in each column's 32 codes.
__attribute__((target("avx2"))) void keysWide(const std::uint8_t* const* columns, std::size_t count,
                                              long from, long n, std::uint64_t* keys) {
  const __m256i gap_code = _mm256_set1_epi8(static_cast<char>(kGapCode));
  long i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i key[8];
    for (__m256i& k : key) k = _mm256_setzero_si256();
    __m256i gaps = _mm256_setzero_si256();
    for (std::size_t k = 0; k < count; ++k) {
      const std::uint8_t* c = columns[k] + from + i;
      gaps = _mm256_or_si256(
          gaps,
          _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c)), gap_code));
      for (int j = 0; j < 8; ++j) {
        const __m256i codes = _mm256_cvtepu8_epi64(_mm_loadu_si32(c + 4 * j));
        key[j] = _mm256_or_si256(_mm256_slli_epi64(key[j], 5), codes);
      }
    }
    alignas(32) std::uint8_t gapped[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(gapped),
                       _mm256_and_si256(gaps, _mm256_set1_epi8(1)));
    for (int j = 0; j < 8; ++j) {
      const __m256i top =
          _mm256_slli_epi64(_mm256_cvtepu8_epi64(_mm_loadu_si32(gapped + 4 * j)), 63);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + i + 4 * j),
                          _mm256_or_si256(key[j], top));
    }
  }
  if (i < n) keysOneByOne(columns, count, from + i, n - i, keys + i);
}

const bool kWideKeys = __builtin_cpu_supports("avx2") != 0;
#endif

void keysOf(const std::uint8_t* const* columns, std::size_t count, long from, long n,
            std::uint64_t* keys) {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
  if (kWideKeys) {
    keysWide(columns, count, from, n, keys);
    return;
  }
#endif
  keysOneByOne(columns, count, from, n, keys);
}

}  // namespace

void CoverageProbeBuilder::groupWordsBySlices(const std::vector<TouchedColumn>& touched) {
  const long first = touched.front().column;
  const long last = touched.back().column;
  if (first == grouped_first_ && last == grouped_last_) return;
  if (touched.size() > kPackedColumns) {
    singles_apart_ = false;
    groupWords(touched);
    return;
  }
  // A window whose columns include all of the last grouping's only adds
  // columns to it: a word of one sequence stays so (or leaves the window
  // with a gap), so only the sequences of the words of several need
  // grouping again. Nearly half a family's sequences are alone in their
  // words at a window's width.
  const bool carry = singles_apart_ && grouped_first_ >= 0 && first <= grouped_first_ &&
                     last >= grouped_last_ &&
                     first_counts_.size() == static_cast<std::size_t>(columns_.sequences());
  grouped_first_ = first;
  grouped_last_ = last;
  keyed_ = false;  // groupWords() keeps keys of its own
  std::vector<const std::uint8_t*> codes;
  for (const TouchedColumn& t : touched) codes.push_back(columns_.codes(t.column));
  const long nseq = columns_.sequences();
  const long slices = (nseq + kSliceSequences - 1) / kSliceSequences;
  // Each slice makes its sequences' keys once, into room of the thread that
  // works it, counts them in each part (a sequence with a gap in the window
  // has none), and puts them part by part in its own place of the part
  // lists: each part's entries are the segments the slices hold of it, in
  // the order of the slices, and so in the order of their sequences. Made in
  // one pass, the keys are read from the columns once a window. The single
  // words carried over are listed after the parts, in order too.
  constexpr std::uint64_t kAlone = std::uint64_t{1} << 62;  // a single word carried over
  const std::size_t members = static_cast<std::size_t>(team_->threads());
  slice_keys_.resize(members);
  for (std::vector<std::uint64_t>& keys : slice_keys_) {
    keys.resize(static_cast<std::size_t>(kSliceSequences));
  }
  part_counts_.assign(static_cast<std::size_t>(slices * kLists), 0);
  part_segments_.resize(static_cast<std::size_t>(slices * kLists));
  first_counts_.resize(static_cast<std::size_t>(nseq));
  // Room for every sequence at once, so that a window with fewer gaps than
  // the last never moves the keys while both copies weigh.
  part_keys_.resize(static_cast<std::size_t>(nseq));
  part_sequences_.resize(static_cast<std::size_t>(nseq));
  team_->run(slices, [&](long slice, int member) {
    long* counts = part_counts_.data() + slice * kLists;
    long* next = part_segments_.data() + slice * kLists;
    const long from = slice * kSliceSequences;
    const long to = std::min(nseq, from + kSliceSequences);
    std::uint64_t* keys = slice_keys_[static_cast<std::size_t>(member)].data();
    for (long block = from; block < to; block += kKeyBlock) {
      keysOf(codes.data(), codes.size(), block, std::min(kKeyBlock, to - block),
             keys + (block - from));
    }
    std::uint32_t* first_counts = first_counts_.data() + from;
    for (long i = 0; i < to - from; ++i) {
      if ((keys[i] & kGapped) != 0) continue;
      if (carry && first_counts[i] == 1) {
        keys[i] |= kAlone;
        ++counts[kCarried];
      } else {
        ++counts[hashOf(keys[i]) >> (64 - kPartBits)];
      }
    }
    std::fill(first_counts, first_counts + (to - from), 0);
    long at = from;
    for (long p = 0; p < kLists; ++p) {
      next[p] = at;
      at += counts[p];
    }
    long place[kLists];
    std::copy_n(next, kLists, place);
    for (long i = 0; i < to - from; ++i) {
      if ((keys[i] & kGapped) != 0) continue;
      if ((keys[i] & kAlone) != 0) {
        part_sequences_[static_cast<std::size_t>(place[kCarried]++)] =
            static_cast<std::uint32_t>(from + i);
        first_counts[i] = 1;
        continue;
      }
      const long at_part = place[hashOf(keys[i]) >> (64 - kPartBits)]++;
      part_keys_[static_cast<std::size_t>(at_part)] = keys[i];
      part_sequences_[static_cast<std::size_t>(at_part)] = static_cast<std::uint32_t>(from + i);
    }
  });
  std::vector<long> part_total(static_cast<std::size_t>(kLists), 0);
  for (long slice = 0; slice < slices; ++slice) {
    for (long p = 0; p < kLists; ++p) {
      part_total[static_cast<std::size_t>(p)] +=
          part_counts_[static_cast<std::size_t>(slice * kLists + p)];
    }
  }
  // Each part's words, by an open-addressing table at most half full, one
  // for each thread of the team, made here on the calling thread (a
  // thread's own allocations would stay in its memory pool beside the
  // matrix) and emptied slot by slot after each part. A part holds about
  // 1/kParts of the distinct words whatever their counts, so twice its
  // share of the entries seldom fills to half (and stays in a core's
  // nearest caches); a part that does fill it grows its table. The part's entries are in the order
  // of their sequences, so its words are found in the order of their first sequences: those of one
  // sequence are then listed so, in place of the part's entries (which the
  // table no longer needs), over its segments in turn; the others have their
  // count at their first sequence in first_counts_, which is 0 elsewhere.
  const long total = std::accumulate(part_total.begin(), part_total.begin() + kParts, 0L);
  int table_bits = 4;
  while ((1L << table_bits) < 2 * ((total + kParts - 1) / kParts)) ++table_bits;
  part_tables_.resize(members);
  part_taken_.resize(members);
  for (std::size_t m = 0; m < members; ++m) {
    if (part_tables_[m].size() < (std::size_t{1} << table_bits)) {
      part_tables_[m].assign(std::size_t{1} << table_bits, PartEntry{kNoKey, 0, 0});
      part_taken_[m].reserve(part_tables_[m].size() / 2 + 1);
    }
  }
  single_counts_.assign(static_cast<std::size_t>(kLists), 0);
  single_counts_[kCarried] = part_total[kCarried];
  team_->run(kParts, [&](long p, int member) {
    if (part_total[static_cast<std::size_t>(p)] == 0) return;
    std::vector<PartEntry>& table = part_tables_[static_cast<std::size_t>(member)];
    std::vector<std::uint32_t>& taken = part_taken_[static_cast<std::size_t>(member)];
    // The first 2^bits slots of the table, which may be larger.
    int bits = table_bits;
    std::size_t mask = (std::size_t{1} << bits) - 1;
    auto slotOf = [&](std::uint64_t key) {
      std::size_t slot = static_cast<std::size_t>(hashOf(key) << kPartBits >> (64 - bits));
      while (table[slot].key != kNoKey && table[slot].key != key) slot = (slot + 1) & mask;
      return slot;
    };
    taken.clear();
    for (long slice = 0; slice < slices; ++slice) {
      const long from = part_segments_[static_cast<std::size_t>(slice * kLists + p)];
      const long to = from + part_counts_[static_cast<std::size_t>(slice * kLists + p)];
      if (slice + 1 < slices) {
        // The next segment lies a slice away: its first lines are asked for
        // while this one is worked.
        const long next = part_segments_[static_cast<std::size_t>((slice + 1) * kLists + p)];
        for (int line = 0; line < 4; ++line) {
          __builtin_prefetch(part_keys_.data() + next + 8 * line);
        }
        __builtin_prefetch(part_sequences_.data() + next);
      }
      for (long e = from; e < to; ++e) {
        const std::uint64_t key = part_keys_[static_cast<std::size_t>(e)];
        std::size_t slot = slotOf(key);
        PartEntry& entry = table[slot];
        if (entry.key == kNoKey) {
          if (2 * (taken.size() + 1) > mask + 1) {
            // Twice the room, the words so far moved in their order.
            std::vector<PartEntry> old(std::max(table.size(), 2 * (mask + 1)),
                                       PartEntry{kNoKey, 0, 0});
            old.swap(table);
            ++bits;
            mask = 2 * mask + 1;
            for (std::uint32_t& slot_at : taken) {
              const std::size_t moved = slotOf(old[slot_at].key);
              table[moved] = old[slot_at];
              slot_at = static_cast<std::uint32_t>(moved);
            }
            slot = slotOf(key);
          }
          table[slot] = {key, part_sequences_[static_cast<std::size_t>(e)], 0};
          taken.push_back(static_cast<std::uint32_t>(slot));
        }
        ++table[slot].count;
      }
    }
    SingleCursor into;
    long singles = 0;
    for (const std::uint32_t slot : taken) {
      PartEntry& entry = table[slot];
      if (entry.count == 1) {
        while (into.at == part_counts_[static_cast<std::size_t>(into.slice * kLists + p)]) {
          ++into.slice;
          into.at = 0;
        }
        part_sequences_[static_cast<std::size_t>(
            part_segments_[static_cast<std::size_t>(into.slice * kLists + p)] + into.at++)] =
            entry.first;
        ++singles;
      }
      // 1 marks a single word for the next window.
      first_counts_[entry.first] = entry.count;
      entry.key = kNoKey;
    }
    single_counts_[static_cast<std::size_t>(p)] = singles;
  });
  // The words of more than one sequence, in the order of their first
  // sequences, sorted by count (stably, as groupWords() does); the words of
  // one sequence come after them all, in the order of their sequences, as
  // the builder merges them from the parts' lists when it reaches them.
  // Each slice counts its words, then lists them in its place.
  repeated_counts_.assign(static_cast<std::size_t>(slices) + 1, 0);
  team_->run(slices, [&](long slice) {
    const std::uint32_t* counts = first_counts_.data();
    long n = 0;
    for (long i = slice * kSliceSequences; i < std::min(nseq, (slice + 1) * kSliceSequences); ++i) {
      n += counts[i] > 1 ? 1 : 0;
    }
    repeated_counts_[static_cast<std::size_t>(slice) + 1] = n;
  });
  for (long slice = 0; slice < slices; ++slice) {
    repeated_counts_[static_cast<std::size_t>(slice) + 1] +=
        repeated_counts_[static_cast<std::size_t>(slice)];
  }
  staged_.resize(static_cast<std::size_t>(repeated_counts_.back()));
  team_->run(slices, [&](long slice) {
    const std::uint32_t* counts = first_counts_.data();
    Word* into = staged_.data() + repeated_counts_[static_cast<std::size_t>(slice)];
    for (long i = slice * kSliceSequences; i < std::min(nseq, (slice + 1) * kSliceSequences); ++i) {
      if (counts[i] > 1) *into++ = {i, counts[i]};
    }
  });
  long most = 0;
  for (const Word& word : staged_) most = std::max(most, word.count);
  words_.resize(staged_.size());
  by_count_.assign(static_cast<std::size_t>(most) + 2, 0);
  for (const Word& word : staged_) ++by_count_[static_cast<std::size_t>(most - word.count) + 1];
  for (std::size_t k = 1; k < by_count_.size(); ++k) by_count_[k] += by_count_[k - 1];
  for (const Word& word : staged_) {
    words_[static_cast<std::size_t>(by_count_[static_cast<std::size_t>(most - word.count)]++)] =
        word;
  }
  singles_apart_ = true;
}

bool CoverageProbeBuilder::nextSingle(long list, SingleCursor& cursor,
                                      std::uint32_t& sequence) const {
  if (cursor.taken == single_counts_[static_cast<std::size_t>(list)]) return false;
  const std::size_t lists = single_counts_.size();
  while (cursor.at == part_counts_[static_cast<std::size_t>(cursor.slice) * lists +
                                   static_cast<std::size_t>(list)]) {
    ++cursor.slice;
    cursor.at = 0;
  }
  sequence = part_sequences_[static_cast<std::size_t>(
      part_segments_[static_cast<std::size_t>(cursor.slice) * lists +
                     static_cast<std::size_t>(list)] +
      cursor.at++)];
  ++cursor.taken;
  return true;
}

}  // namespace tarvelin
