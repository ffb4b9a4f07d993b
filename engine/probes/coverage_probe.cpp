#include "engine/probes/coverage_probe.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "engine/calculation/ambiguity_codes.h"
#include "engine/core/residue_codes.h"
#include "engine/core/thread_pool.h"
#include "engine/probes/sequence_bit_sets.h"

namespace tarvelin {
namespace {

constexpr long double kLog2Of3 = 1.58496250072115618145373894394781651L;

// The bit length of 3^q, by multiplying it out; only reached when a long
// double cannot tell 2^p from 3^q apart, which needs q in the thousands.
long bitLengthOfPowerOf3(long q) {
  std::vector<std::uint32_t> limbs{1};
  for (long i = 0; i < q; ++i) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t v = std::uint64_t{limb} * 3 + carry;
      limb = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  return 32 * static_cast<long>(limbs.size() - 1) + std::bit_width(limbs.back());
}

// The sign of p + q log2 3. log2 3 is irrational, so it is 0 only when both
// are; with opposite signs it is the comparison of 2^|p| with 3^|q|, which
// are never equal.
int signOfTwosAndThrees(long long p, long long q) {
  auto sign = [](long long v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
  if (q == 0 || p == 0 || (p > 0) == (q > 0)) return p != 0 ? sign(p) : sign(q);
  const long long ap = std::llabs(p);
  const long long aq = std::llabs(q);
  const long double d = static_cast<long double>(ap) - static_cast<long double>(aq) * kLog2Of3;
  int p_wins;  // 1 when 2^|p| > 3^|q|
  if (std::fabs(d) > 1e-12L * static_cast<long double>(aq) + 1e-12L) {
    p_wins = d > 0 ? 1 : 0;
  } else {
    p_wins = ap >= bitLengthOfPowerOf3(static_cast<long>(aq)) ? 1 : 0;
  }
  return p > 0 ? (p_wins != 0 ? 1 : -1) : (p_wins != 0 ? -1 : 1);
}

// The size of each base set.
constexpr int kSetSize[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// The exponents of 2 and 3 in a set size 1..4.
constexpr int kTwos[5] = {0, 0, 1, 0, 2};
constexpr int kThrees[5] = {0, 0, 0, 1, 0};

bool exceeds(long twos, long threes, std::uint64_t budget) {
  // 3^34 is above 2^53, the highest budget.
  if (threes >= 34) return true;
  std::uint64_t power = 1;
  for (long k = 0; k < threes; ++k) power *= 3;
  // 3^threes * 2^twos > budget exactly when 3^threes > floor(budget / 2^twos),
  // both sides whole numbers.
  if (twos >= 64) return true;
  return power > (budget >> twos);
}

// The multiplier of the degeneracy when the codon's bases join the sets, as
// a fraction: the product of (n+1)/n over the positions lacking the base.
struct Multiplier {
  long num = 1;
  long den = 1;
};

Multiplier multiplierOf(const int* bases, const TouchedColumn& t, const BaseSet* sets) {
  Multiplier m;
  for (int l = t.first; l <= t.last; ++l) {
    const BaseSet set = sets[t.offset + l];
    if ((set & (1u << bases[l])) != 0) continue;
    const long n = kSetSize[set & 15];
    m.num *= n + 1;
    m.den *= n;
  }
  return m;
}

// The words of the bit sets in a slice of a window's work on a team: 8,192
// sequences, so that a million make some 120 slices, which 15 threads share
// within a few per cent of evenly.
constexpr long kSliceWords = 128;
// Columns of a window whose codes' counts a slice keeps at once.
constexpr std::size_t kMostSlicedColumns = 16;

// Where a word's key starts its search in a table of 2^bits slots.
std::size_t slotOfKey(std::uint64_t key, int bits) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

}  // namespace

bool gainsMorePerCost(long g1, long a1, long b1, long g2, long a2, long b2) {
  // g1 / (a1 + b1 L) > g2 / (a2 + b2 L), both denominators above 0.
  const long long p = static_cast<long long>(g1) * a2 - static_cast<long long>(g2) * a1;
  const long long q = static_cast<long long>(g1) * b2 - static_cast<long long>(g2) * b1;
  return signOfTwosAndThrees(p, q) > 0;
}

CoverageProbeBuilder::CoverageProbeBuilder(const RunState& st, FamilyColumns& columns,
                                           ThreadTeam* team)
    : st_(st),
      columns_(columns),
      team_(team),
      codons_(st),
      accepted_(9 * 4096, kUnknown),
      growths_(std::size_t{1} << kGrowthBits, 0) {}

std::uint32_t CoverageProbeBuilder::accepted(const TouchedColumn& t, const BaseSet* sets) {
  // A column's answer depends only on its codon positions in the window and
  // their sets, which 3 x 3 x 4096 entries cover.
  std::size_t key = static_cast<std::size_t>(t.first * 3 + t.last);
  for (int l = 0; l < 3; ++l) {
    key = key << 4 | (l >= t.first && l <= t.last ? (sets[t.offset + l] & 15u) : 0u);
  }
  std::uint32_t& known = accepted_[key];
  if (known == kUnknown) known = acceptedCodes(t, sets);
  return known;
}

std::uint32_t CoverageProbeBuilder::growthOfCode(const TouchedColumn& t, const BaseSet* sets,
                                                 int residue_code) {
  // Like accepted(), the answer depends only on the column's codon
  // positions, their sets and the code: neighbouring windows and steps ask
  // for the same few, which a small table keyed by all three keeps.
  std::uint32_t key = static_cast<std::uint32_t>(t.first * 3 + t.last);
  for (int l = 0; l < 3; ++l) {
    key = key << 4 | (l >= t.first && l <= t.last ? (sets[t.offset + l] & 15u) : 0u);
  }
  key = key << 5 | static_cast<std::uint32_t>(residue_code);
  std::uint64_t& known = growths_[(key * 0x9E3779B1u) >> (32 - kGrowthBits)];
  if ((known >> 32) == key + 1) return static_cast<std::uint32_t>(known);
  const std::uint32_t packed = growthWorkedOut(t, sets, residue_code);
  known = std::uint64_t{key + 1} << 32 | packed;
  return packed;
}

std::uint32_t CoverageProbeBuilder::growthWorkedOut(const TouchedColumn& t, const BaseSet* sets,
                                                    int residue_code) const {
  const PreferredCodon* chosen = nullptr;
  Multiplier least;
  for (std::uint32_t left = possibleResidues(residue_code); left != 0; left &= left - 1) {
    for (const PreferredCodon& codon : codons_.of[std::countr_zero(left)]) {
      const Multiplier m = multiplierOf(codon.bases, t, sets);
      if (chosen != nullptr) {
        const long lhs = m.num * least.den;
        const long rhs = least.num * m.den;
        if (lhs > rhs || (lhs == rhs && !(codon.preference > chosen->preference))) continue;
      }
      chosen = &codon;
      least = m;
    }
  }
  // No possible codon: the shift by 8 is the zero of both exponents.
  if (chosen == nullptr) return 8u << 16 | 8u << 20;
  std::uint32_t packed = kGrowthPossible;
  long twos = 0;
  long threes = 0;
  for (int l = t.first; l <= t.last; ++l) {
    const BaseSet was = sets[t.offset + l];
    const BaseSet after = static_cast<BaseSet>(was | (1u << chosen->bases[l]));
    packed |= static_cast<std::uint32_t>(after) << (4 * l);
    if (after == was) continue;
    packed |= kGrowthChanged;
    twos += kTwos[kSetSize[after]] - kTwos[kSetSize[was]];
    threes += kThrees[kSetSize[after]] - kThrees[kSetSize[was]];
  }
  return packed | static_cast<std::uint32_t>(twos + 8) << 16 |
         static_cast<std::uint32_t>(threes + 8) << 20;
}

std::uint32_t CoverageProbeBuilder::acceptedCodes(const TouchedColumn& t,
                                                  const BaseSet* sets) const {
  std::uint32_t residues = 0;
  for (int r = 0; r < kGapCode; ++r) {
    for (const PreferredCodon& codon : codons_.of[r]) {
      bool agrees = true;
      for (int l = t.first; agrees && l <= t.last; ++l) {
        agrees = (sets[t.offset + l] & (1u << codon.bases[l])) != 0;
      }
      if (agrees) {
        residues |= 1u << r;
        break;
      }
    }
  }
  std::uint32_t codes = residues;
  for (const int ambiguous : {kCodeB, kCodeZ, kCodeJ, kCodeX}) {
    if ((possibleResidues(ambiguous) & residues) != 0) codes |= 1u << ambiguous;
  }
  return codes;
}

void CoverageProbeBuilder::groupWords(const std::vector<TouchedColumn>& touched) {
  const long first = touched.front().column;
  const long last = touched.back().column;
  if (first == grouped_first_ && last == grouped_last_) return;
  const long before_first = grouped_first_;
  const long before_last = grouped_last_;
  grouped_first_ = first;
  grouped_last_ = last;
  const std::size_t words_before = made_count_;
  made_count_ = 0;
  std::vector<const std::uint8_t*> codes;
  for (const TouchedColumn& t : touched) codes.push_back(columns_.codes(t.column));
  const long nseq = columns_.sequences();
  auto hasGap = [&](long i) {
    for (const std::uint8_t* column : codes) {
      if (column[i] == kGapCode) return true;
    }
    return false;
  };
  // Five bits hold a residue code; wider windows key their words by text.
  if (codes.size() <= kPackedColumns) {
    // A window one column on from the last keeps the keys of the columns
    // both share.
    const bool shifted =
        keyed_ && first >= before_first && first <= before_last + 1 && last >= before_last;
    const long had = before_last - before_first + 1;
    const long dropped = first - before_first;
    const long added = last - before_last;
    if (shifted) shiftKeys(had, dropped, codes, added);
    if (shifted && added == 0) {
      // Only columns left: the words are those of the last window with the
      // codes left behind taken off, and those of the sequences that lost
      // their last gap.
      mergeWords(had - dropped, words_before);
    } else {
      if (!shifted) packKeys(codes);
      groupPackedWords(words_before);
    }
  } else {
    keyed_ = false;
    std::unordered_map<std::string, std::size_t> index;
    std::string key(codes.size(), '\0');
    for (long i = 0; i < nseq; ++i) {
      if (hasGap(i)) continue;
      for (std::size_t k = 0; k < codes.size(); ++k) key[k] = static_cast<char>(codes[k][i]);
      const auto [it, fresh] = index.try_emplace(key, made_count_);
      if (fresh) {
        Word* words = made_.room(made_count_ + 1);
        words[made_count_++] = {i, 0};
      }
      ++made_.data[it->second].count;
    }
  }
  // Words were made in the order of their first sequence; a counting sort
  // by decreasing count keeps that order among equal counts.
  long most = 0;
  const Word* made = made_.data.get();
  const std::size_t count = made_count_;
  for (std::size_t w = 0; w < count; ++w) most = std::max(most, made[w].count);
  by_count_.assign(static_cast<std::size_t>(most) + 2, 0);
  for (std::size_t w = 0; w < count; ++w) {
    ++by_count_[static_cast<std::size_t>(most - made[w].count) + 1];
  }
  for (std::size_t k = 1; k < by_count_.size(); ++k) by_count_[k] += by_count_[k - 1];
  words_.resize(count);
  for (std::size_t w = 0; w < count; ++w) {
    words_[static_cast<std::size_t>(by_count_[static_cast<std::size_t>(most - made[w].count)]++)] =
        made[w];
  }
}

void CoverageProbeBuilder::packKeys(const std::vector<const std::uint8_t*>& codes) {
  const long nseq = columns_.sequences();
  keys_.assign(static_cast<std::size_t>(nseq), 0);
  gaps_.assign(static_cast<std::size_t>(nseq), 0);
  std::uint64_t* keys = keys_.data();
  std::uint8_t* gaps = gaps_.data();
  for (const std::uint8_t* column : codes) {
    for (long i = 0; i < nseq; ++i) {
      keys[i] = keys[i] << 5 | column[i];
      gaps[i] = static_cast<std::uint8_t>(gaps[i] + (column[i] == kGapCode ? 1 : 0));
    }
  }
  keyed_ = true;
}

void CoverageProbeBuilder::shiftKeys(long had, long dropped,
                                     const std::vector<const std::uint8_t*>& codes, long added) {
  revived_.clear();
  const long nseq = columns_.sequences();
  const long kept = had - dropped;
  const std::uint64_t mask = (std::uint64_t{1} << (5 * kept)) - 1;
  std::uint64_t* keys = keys_.data();
  std::uint8_t* gaps = gaps_.data();
  const std::uint8_t* entering[kPackedColumns];
  for (long a = 0; a < added; ++a) {
    entering[a] = codes[codes.size() - static_cast<std::size_t>(added - a)];
  }
  if (dropped == 1 && added == 1) {
    // A window one column on, as from place to place of the primers' cores:
    // a loop of fixed shape the compiler takes several sequences at a time
    // through. The sequences that lost their last gap are wanted only
    // where no column is added (mergeWords()).
    const int top = static_cast<int>(5 * (had - 1));
    const std::uint8_t* column = entering[0];
    for (long i = 0; i < nseq; ++i) {
      const std::uint64_t key = keys[i];
      const std::uint8_t c = column[i];
      const int left = ((key >> top) & 31u) == kGapCode ? 1 : 0;
      const int joins = c == kGapCode ? 1 : 0;
      keys[i] = (key & mask) << 5 | c;
      gaps[i] = static_cast<std::uint8_t>(gaps[i] - left + joins);
    }
    return;
  }
  if (dropped == 0 && added == 1) {
    // A column added, as at one window in three: no gap can leave.
    const std::uint8_t* column = entering[0];
    for (long i = 0; i < nseq; ++i) {
      const std::uint8_t c = column[i];
      keys[i] = keys[i] << 5 | c;
      gaps[i] = static_cast<std::uint8_t>(gaps[i] + (c == kGapCode ? 1 : 0));
    }
    return;
  }
  if (dropped == 1 && added == 0) {
    // A column dropped, as at another window in three.
    const int top = static_cast<int>(5 * (had - 1));
    for (long i = 0; i < nseq; ++i) {
      const std::uint64_t key = keys[i];
      const int was = gaps[i];
      const int gap = was - (((key >> top) & 31u) == kGapCode ? 1 : 0);
      keys[i] = key & mask;
      if (was != 0 && gap == 0) revived_.push_back(i);
      gaps[i] = static_cast<std::uint8_t>(gap);
    }
    return;
  }
  for (long i = 0; i < nseq; ++i) {
    std::uint64_t key = keys[i];
    int gap = gaps[i];
    // The codes leaving are the top fields of the key.
    for (long d = 0; d < dropped; ++d) {
      gap -= ((key >> (5 * (had - 1 - d))) & 31u) == kGapCode ? 1 : 0;
    }
    key &= mask;
    for (long a = 0; a < added; ++a) {
      const std::uint8_t c = entering[a][i];
      key = key << 5 | c;
      gap += c == kGapCode ? 1 : 0;
    }
    keys[i] = key;
    if (gaps[i] != 0 && gap == 0) revived_.push_back(i);
    gaps[i] = static_cast<std::uint8_t>(gap);
  }
}

void CoverageProbeBuilder::mergeWords(long kept, std::size_t from) {
  const std::uint64_t mask = (std::uint64_t{1} << (5 * kept)) - 1;
  // The last grouping's words in the order they were made, by first sequence.
  std::swap(from_, made_);
  std::swap(from_keys_, made_keys_);
  const std::size_t most = from + revived_.size();
  int bits = 4;
  while ((std::size_t{1} << bits) < 2 * std::max<std::size_t>(most, 1)) ++bits;
  const std::size_t size = std::size_t{1} << bits;
  const std::uint32_t stamp = freshSlots(size);
  Slot* slots = slots_.data();
  Word* words = made_.room(most);
  std::uint64_t* word_keys = made_keys_.room(most);
  const Word* from_words = from_.data.get();
  const std::uint64_t* from_keys = from_keys_.data.get();
  // At most half full, since the table has room for twice the words.
  auto place = [&](std::uint64_t key) -> Slot& {
    std::size_t at = slotOfKey(key, bits);
    while (slots[at].stamp == stamp && slots[at].key != key) at = (at + 1) & (size - 1);
    return slots[at];
  };
  std::size_t made = 0;
  for (std::size_t w = 0; w < from; ++w) {
    const std::uint64_t key = from_keys[w] & mask;
    Slot& slot = place(key);
    if (slot.stamp != stamp) {
      slot = {key, static_cast<std::uint32_t>(made), stamp};
      words[made] = from_words[w];
      word_keys[made] = key;
      ++made;
    } else {
      words[slot.word].count += from_words[w].count;
    }
  }
  made_count_ = made;
  if (revived_.empty()) return;
  // A revived sequence joins a word or starts one. Either may put the word's
  // first sequence earlier than its place: those words, in the order of
  // their new first sequences (the revived ones are taken in order), are
  // merged back among the others.
  moved_.clear();
  for (const long i : revived_) {
    const std::uint64_t key = keys_[static_cast<std::size_t>(i)];
    Slot& slot = place(key);
    if (slot.stamp != stamp) {
      slot = {key, static_cast<std::uint32_t>(made), stamp};
      words[made] = {i, 1};
      word_keys[made] = key;
      moved_.push_back(static_cast<std::uint32_t>(made));
      ++made;
    } else {
      Word& word = words[slot.word];
      if (i < word.first) {
        word.first = i;
        moved_.push_back(slot.word);
      }
      ++word.count;
    }
  }
  std::vector<char>& moved = moved_flags_;
  moved.assign(made, 0);
  for (const std::uint32_t w : moved_) moved[w] = 1;
  Word* into = from_.room(made);
  std::uint64_t* into_keys = from_keys_.room(made);
  std::size_t n = 0;
  std::size_t next_moved = 0;
  for (std::size_t w = 0; w < made; ++w) {
    if (moved[w] != 0) continue;
    while (next_moved < moved_.size() && words[moved_[next_moved]].first < words[w].first) {
      into[n] = words[moved_[next_moved]];
      into_keys[n++] = word_keys[moved_[next_moved++]];
    }
    into[n] = words[w];
    into_keys[n++] = word_keys[w];
  }
  for (; next_moved < moved_.size(); ++next_moved) {
    into[n] = words[moved_[next_moved]];
    into_keys[n++] = word_keys[moved_[next_moved]];
  }
  std::swap(from_, made_);
  std::swap(from_keys_, made_keys_);
  made_count_ = n;
}

std::uint32_t CoverageProbeBuilder::freshSlots(std::size_t size) {
  if (slots_.size() < size) slots_.assign(size, Slot{});
  if (++stamp_ == 0) {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    stamp_ = 1;
  }
  return stamp_;
}

void CoverageProbeBuilder::groupPackedWords(std::size_t words_before) {
  const long nseq = columns_.sequences();
  // An open-addressing table at most half full, sized from the last
  // grouping's words (neighbouring windows have about as many; the power of
  // two leaves room for more) and grown when they outnumber it; a new stamp
  // clears it. At a million sequences most words are distinct, and a table
  // of four times their number would outweigh the window's bit sets.
  int bits = 4;
  while ((std::size_t{1} << bits) < 2 * std::max<std::size_t>(words_before, 1)) ++bits;
  while (!insertWords(nseq, bits)) ++bits;
}

bool CoverageProbeBuilder::insertWords(long nseq, int bits) {
  const std::size_t size = std::size_t{1} << bits;
  const std::size_t most = size / 2;
  const std::uint32_t stamp = freshSlots(size);
  // The words are written through plain pointers into room for as many as
  // the table holds: growing a vector word by word would make every store a
  // possible reallocation, which keeps the loop from holding its pointers in
  // registers.
  Slot* slots = slots_.data();
  Word* words = made_.room(most);
  std::uint64_t* word_keys = made_keys_.room(most);
  const std::uint64_t* keys = keys_.data();
  const std::uint8_t* gaps = gaps_.data();
  std::size_t made = 0;
  // The slots of the sequences a little ahead are fetched while this one is
  // placed: the table is larger than the fastest caches.
  constexpr long kAhead = 8;
  for (long i = 0; i < nseq; ++i) {
    if (i + kAhead < nseq) __builtin_prefetch(&slots[slotOfKey(keys[i + kAhead], bits)]);
    if (gaps[i] != 0) continue;
    const std::uint64_t key = keys[i];
    std::size_t at = slotOfKey(key, bits);
    while (slots[at].stamp == stamp && slots[at].key != key) at = (at + 1) & (size - 1);
    Slot& slot = slots[at];
    if (slot.stamp != stamp) {
      if (made == most) {
        made_count_ = 0;
        return false;
      }
      slot = {key, static_cast<std::uint32_t>(made), stamp};
      words[made] = {i, 1};
      word_keys[made] = key;
      ++made;
    } else {
      ++words[slot.word].count;
    }
  }
  made_count_ = made;
  return true;
}

void CoverageProbeBuilder::groupRepeatedWords(const std::vector<TouchedColumn>& touched) {
  const long first = touched.front().column;
  const long last = touched.back().column;
  if (first == grouped_first_ && last == grouped_last_) return;
  // Only a window that drops columns, or adds one, carries the last
  // window's words over. The others (the first, and the primers' cores
  // place by place, which drop and add a column at once, of four columns
  // whose words repeat often) are grouped into all their words by one
  // table, as groupWords() does, which costs less there than merging and
  // splitting and keeps no more room.
  const bool moved_on = keyed_ && first >= grouped_first_ && first <= grouped_last_ + 1 &&
                        last >= grouped_last_ && (first == grouped_first_ || last == grouped_last_);
  if (touched.size() <= kPackedColumns && !moved_on) {
    groupWords(touched);
    all_words_ = true;
    grouped_keyed_ = false;
    renumbering_ = false;
    return;
  }
  all_words_ = false;
  const long before_first = grouped_first_;
  const long before_last = grouped_last_;
  grouped_first_ = first;
  grouped_last_ = last;
  std::vector<const std::uint8_t*> codes;
  for (const TouchedColumn& t : touched) codes.push_back(columns_.codes(t.column));
  const long nseq = columns_.sequences();
  // words_made_ are in the order of their first sequences (each grouping
  // below takes the sequences in order), which a counting sort by
  // decreasing count keeps among equal counts.
  auto listRepeated = [&] {
    long most = 0;
    std::size_t live = 0;
    for (const Word& word : words_made_) {
      if (word.count < 2) continue;
      most = std::max(most, word.count);
      ++live;
    }
    by_count_.assign(static_cast<std::size_t>(most) + 2, 0);
    for (const Word& word : words_made_) {
      if (word.count > 1) ++by_count_[static_cast<std::size_t>(most - word.count) + 1];
    }
    for (std::size_t k = 1; k < by_count_.size(); ++k) by_count_[k] += by_count_[k - 1];
    repeated_.resize(live);
    for (const Word& word : words_made_) {
      if (word.count < 2) continue;
      repeated_[static_cast<std::size_t>(
          by_count_[static_cast<std::size_t>(most - word.count)]++)] = word;
    }
  };
  if (codes.size() > kPackedColumns) {
    // Five bits hold a residue code; wider windows key their words by text.
    keyed_ = false;
    grouped_keyed_ = false;
    renumbering_ = false;
    gaps_.assign(static_cast<std::size_t>(nseq), 0);
    word_ids_.assign(static_cast<std::size_t>(nseq), kNoWord);
    words_made_.clear();
    std::unordered_map<std::string, std::uint32_t> index;
    std::string key(codes.size(), '\0');
    for (long i = 0; i < nseq; ++i) {
      bool gap = false;
      for (std::size_t k = 0; k < codes.size(); ++k) {
        key[k] = static_cast<char>(codes[k][i]);
        gap = gap || codes[k][i] == kGapCode;
      }
      if (gap) {
        gaps_[static_cast<std::size_t>(i)] = 1;
        continue;
      }
      const auto [it, fresh] =
          index.try_emplace(key, static_cast<std::uint32_t>(words_made_.size()));
      if (fresh) words_made_.push_back({i, 0});
      ++words_made_[it->second].count;
      word_ids_[static_cast<std::size_t>(i)] = it->second;
    }
    for (std::uint32_t& id : word_ids_) {
      if (id != kNoWord && words_made_[id].count < 2) id = kNoWord;
    }
    listRepeated();
    return;
  }
  // A window one column on from the last keeps the keys of the columns
  // both share.
  const bool shifted =
      keyed_ && first >= before_first && first <= before_last + 1 && last >= before_last;
  const long had = before_last - before_first + 1;
  const long dropped = first - before_first;
  const long added = last - before_last;
  // A window that drops columns merges the last window's words, one that
  // adds a column splits them; one that does both at once (the primers'
  // cores, place by place) groups its sequences afresh, which costs less
  // than merging and splitting words of a few columns, most of one
  // sequence.
  const bool carried = shifted && grouped_keyed_ && (added == 0 || (added == 1 && dropped == 0));
  // A column dropped alone, or added alone, is taken in by the pass that
  // merges or splits the words.
  const bool fused = carried && dropped + added == 1;
  if (shifted && !fused) {
    shiftKeys(had, dropped, codes, added);
  } else if (!shifted) {
    packKeys(codes);
  }
  std::uint64_t* keys = keys_.data();
  std::uint8_t* gaps = gaps_.data();
  std::uint32_t* ids = nullptr;
  if (!carried) {
    renumbering_ = false;
    Unit* units = units_.room(static_cast<std::size_t>(nseq));
    std::size_t n = 0;
    for (long i = 0; i < nseq; ++i) {
      units[n] = {keys[i], i, 1};
      n += gaps[i] == 0 ? 1 : 0;
    }
    groupUnits(n);
    word_ids_.assign(static_cast<std::size_t>(nseq), kNoWord);
    ids = word_ids_.data();
    for (std::size_t u = 0; u < n; ++u) {
      const std::uint32_t g = group_of_unit_[u];
      if (g != kNoWord && unit_groups_[g].count > 1) ids[units[u].first] = g;
    }
    std::swap(words_made_, unit_groups_);
  } else {
    ids = word_ids_.data();
    if (dropped > 0) {
      // Dropping columns merges words: those of the last window, each a
      // unit under its key in the columns kept (the added code, if any,
      // left out) at its first sequence, with the gap-free sequences of no
      // word of several, all in the order of the sequences. A last entry of
      // no sequence stands for no word, so that each sequence's is looked
      // up without a branch.
      if (renumbering_) resolveIds();
      const int below = static_cast<int>(5 * added);
      const auto none = static_cast<std::uint32_t>(words_made_.size());
      words_made_.push_back({-1, 0});
      const Word* old = words_made_.data();
      Unit* units = units_.room(static_cast<std::size_t>(nseq));
      std::uint32_t* word_of_unit = word_of_unit_.room(static_cast<std::size_t>(nseq));
      std::size_t n = 0;
      auto take = [&](long i, std::uint64_t key, int gap) {
        const std::uint32_t id = std::min(ids[i], none);
        const Word& word = old[id];
        const bool opens = word.first == i && word.count > 1;
        const bool single = gap == 0 && word.count < 2;
        units[n] = {key >> below, i, opens ? word.count : 1};
        word_of_unit[n] = opens ? id : kNoWord;
        n += opens || single ? 1 : 0;
      };
      if (fused) {
        // One column dropped: the top field of each key leaves.
        const int top = static_cast<int>(5 * (had - 1));
        const std::uint64_t mask = (std::uint64_t{1} << top) - 1;
        for (long i = 0; i < nseq; ++i) {
          const std::uint64_t key = keys[i];
          const int gap = gaps[i] - (((key >> top) & 31u) == kGapCode ? 1 : 0);
          keys[i] = key & mask;
          gaps[i] = static_cast<std::uint8_t>(gap);
          take(i, key & mask, gap);
        }
      } else {
        for (long i = 0; i < nseq; ++i) take(i, keys[i], gaps[i]);
      }
      groupUnits(n);
      // Each sequence's new word is looked up from its old one when next
      // needed, through renumbered_: the old words' new numbers (none for
      // the dead ones), then those of the singles that joined a word (each
      // given a number past the old words'), then none.
      renumbered_.assign(words_made_.size() - 1, kNoWord);
      for (std::size_t u = 0; u < n; ++u) {
        const std::uint32_t g = group_of_unit_[u];
        if (word_of_unit[u] != kNoWord) {
          renumbered_[word_of_unit[u]] = g;
        } else if (g != kNoWord && unit_groups_[g].count > 1) {
          ids[units[u].first] = static_cast<std::uint32_t>(renumbered_.size());
          renumbered_.push_back(g);
        }
      }
      renumbered_.push_back(kNoWord);
      renumbering_ = true;
      std::swap(words_made_, unit_groups_);
    }
    if (added == 1) splitWords(fused ? codes.back() : nullptr);
  }
  listRepeated();
  grouped_keyed_ = true;
}

void CoverageProbeBuilder::groupUnits(std::size_t n) {
  const Unit* units = units_.data.get();
  // Units sharing a key share its hash: two passes over bit maps of the
  // hashes, small enough for the fastest caches at ten thousand units,
  // leave the few whose hash was met twice (and the words of several
  // sequences, which are words whatever they meet) to a table.
  const int bits = std::max(10, static_cast<int>(std::bit_width(n)) + 3);
  const std::size_t map_words = std::size_t{1} << (bits - 6);
  hashed_once_.assign(map_words, 0);
  hashed_twice_.assign(map_words, 0);
  std::uint64_t* once = hashed_once_.data();
  std::uint64_t* twice = hashed_twice_.data();
  for (std::size_t u = 0; u < n; ++u) {
    const std::size_t h = slotOfKey(units[u].key, bits);
    const std::uint64_t bit = std::uint64_t{1} << (h & 63);
    twice[h >> 6] |= once[h >> 6] & bit;
    once[h >> 6] |= bit;
  }
  // Many units may be listed, in no order a branch could foresee: each is
  // written, and kept by counting it.
  listed_.resize(n);
  std::uint32_t* listed = listed_.data();
  std::size_t count = 0;
  for (std::size_t u = 0; u < n; ++u) {
    const std::size_t h = slotOfKey(units[u].key, bits);
    listed[count] = static_cast<std::uint32_t>(u);
    count += (((twice[h >> 6] >> (h & 63)) & 1u) != 0 || units[u].count > 1) ? 1 : 0;
  }
  group_of_unit_.assign(n, kNoWord);
  unit_groups_.clear();
  int table_bits = 4;
  while ((std::size_t{1} << table_bits) < 2 * std::max<std::size_t>(count, 1)) ++table_bits;
  const std::size_t size = std::size_t{1} << table_bits;
  const std::uint32_t stamp = freshSlots(size);
  Slot* slots = slots_.data();
  for (std::size_t k = 0; k < count; ++k) {
    const Unit& unit = units[listed[k]];
    std::size_t at = slotOfKey(unit.key, table_bits);
    while (slots[at].stamp == stamp && slots[at].key != unit.key) at = (at + 1) & (size - 1);
    Slot& slot = slots[at];
    if (slot.stamp != stamp) {
      slot = {unit.key, static_cast<std::uint32_t>(unit_groups_.size()), stamp};
      unit_groups_.push_back({unit.first, 0});
    }
    Word& group = unit_groups_[slot.word];
    group.count += unit.count;
    group.first = std::min(group.first, unit.first);
    group_of_unit_[listed[k]] = slot.word;
  }
}

void CoverageProbeBuilder::resolveIds() {
  const long nseq = columns_.sequences();
  std::uint32_t* ids = word_ids_.data();
  const std::uint32_t* renumbered = renumbered_.data();
  const auto last = static_cast<std::uint32_t>(renumbered_.size() - 1);
  for (long i = 0; i < nseq; ++i) ids[i] = renumbered[std::min(ids[i], last)];
  renumbering_ = false;
}

void CoverageProbeBuilder::splitWords(const std::uint8_t* added) {
  // A word of the last window splits by the code of the added column: the
  // pair of its number and that code numbers the new word directly, and
  // taking the sequences in order makes each new word's first its least.
  const long nseq = columns_.sequences();
  std::uint64_t* keys = keys_.data();
  std::uint8_t* gaps = gaps_.data();
  std::uint32_t* ids = word_ids_.data();
  constexpr std::size_t kCodes = 32;
  // The words of several sequences, numbered densely, split; the
  // sequences of the others are words of their own (the last entry stands
  // for no word).
  const auto none = static_cast<std::uint32_t>(words_made_.size());
  live_numbers_.resize(words_made_.size() + 1);
  std::uint32_t* live = live_numbers_.data();
  std::uint32_t lives = 0;
  for (std::uint32_t w = 0; w < none; ++w) live[w] = words_made_[w].count > 1 ? lives++ : kNoWord;
  live[none] = kNoWord;
  if (split_.size() < lives * kCodes) split_.resize(lives * kCodes, kNoWord);
  // The sequences of words, in order, each with its word's number; the
  // keys take in the added column here when asked to.
  members_.resize(static_cast<std::size_t>(nseq));
  std::uint32_t* members = members_.data();
  std::size_t m = 0;
  const std::uint32_t* renumbered = renumbering_ ? renumbered_.data() : nullptr;
  const auto last = static_cast<std::uint32_t>(renumbering_ ? renumbered_.size() - 1 : 0);
  for (long i = 0; i < nseq; ++i) {
    if (added != nullptr) {
      const std::uint8_t c = added[i];
      keys[i] = keys[i] << 5 | c;
      gaps[i] = static_cast<std::uint8_t>(gaps[i] + (c == kGapCode ? 1 : 0));
    }
    const std::uint32_t word = renumbered != nullptr ? renumbered[std::min(ids[i], last)] : ids[i];
    const std::uint32_t id = live[std::min(word, none)];
    ids[i] = id;
    members[m] = static_cast<std::uint32_t>(i);
    m += id != kNoWord ? 1 : 0;
  }
  renumbering_ = false;
  split_words_.clear();
  std::vector<std::uint32_t>& taken = split_slots_;
  taken.clear();
  std::uint32_t* split = split_.data();
  for (std::size_t k = 0; k < m; ++k) {
    const std::uint32_t i = members[k];
    if (gaps[i] != 0) {
      ids[i] = kNoWord;
      continue;
    }
    const std::size_t at = ids[i] * kCodes + (keys[i] & 31u);
    std::uint32_t word = split[at];
    if (word == kNoWord) {
      word = static_cast<std::uint32_t>(split_words_.size());
      split[at] = word;
      taken.push_back(static_cast<std::uint32_t>(at));
      split_words_.push_back({static_cast<long>(i), 0});
    }
    ++split_words_[word].count;
    ids[i] = word;
  }
  for (const std::uint32_t at : taken) split[at] = kNoWord;
  std::swap(words_made_, split_words_);
}

DegenerateProbe CoverageProbeBuilder::build(long start, long length, std::uint64_t max_degeneracy,
                                            long& matched) {
  if (team_ != nullptr) return buildBySlices(start, length, max_degeneracy, matched);
  const std::vector<TouchedColumn> touched = touchedColumns(start, length);
  const std::size_t ncol = touched.size();
  columns_.keepOnly(touched.front().column, touched.back().column);
  groupRepeatedWords(touched);
  const long words = columns_.words();
  const long nseq = columns_.sequences();

  std::vector<BaseSet> sets(static_cast<std::size_t>(length));
  long twos = 0;
  long threes = 0;
  for (long p = 0; p < length; ++p) {
    const int b = st_.best_base[start + p];
    sets[static_cast<std::size_t>(p)] = b < 0 ? kAnyBase : static_cast<BaseSet>(1u << b);
    twos += kTwos[kSetSize[sets[static_cast<std::size_t>(p)]]];
  }

  std::vector<const std::uint8_t*> codes(ncol);
  std::vector<std::uint32_t> accept(ncol);
  // The sequences each column accepts; kept from window to window: at a
  // million sequences each is megabytes.
  std::vector<std::uint64_t>& column_bits = column_bits_;
  column_bits.assign(ncol * static_cast<std::size_t>(words), 0);
  auto bitsOf = [&](std::size_t c) {
    return column_bits.data() + c * static_cast<std::size_t>(words);
  };
  auto fill = [&](std::size_t c, std::uint32_t codes_accepted, std::uint32_t already) {
    for (std::uint32_t left = codes_accepted & ~already; left != 0; left &= left - 1) {
      unite(bitsOf(c), columns_.holding(touched[c].column, std::countr_zero(left)), words);
    }
  };
  std::vector<std::uint32_t> present(ncol);  // the codes the column holds
  std::vector<const std::uint64_t*> column_sets(ncol);
  for (std::size_t c = 0; c < ncol; ++c) {
    present[c] = columns_.present(touched[c].column);
    codes[c] = columns_.codes(touched[c].column);
    accept[c] = accepted(touched[c], sets.data());
    fill(c, accept[c], 0);
    column_sets[c] = bitsOf(c);
  }
  matched = countInAll(column_sets.data(), static_cast<int>(ncol), words);
  // For each column, the sequences every other column accepts: a candidate
  // that changes one column gains those of them holding a code it newly
  // accepts there, and the codes of a column hold disjoint sequences. Made
  // at most once a step, when such a candidate is weighed.
  std::vector<std::uint64_t>& all_but = all_but_;
  all_but.resize(ncol * static_cast<std::size_t>(words));
  std::vector<std::uint64_t*> all_but_of(ncol);
  for (std::size_t c = 0; c < ncol; ++c) {
    all_but_of[c] = all_but.data() + c * static_cast<std::size_t>(words);
  }
  long all_but_step = 0;

  auto isMatched = [&](long sequence) {
    for (std::size_t c = 0; c < ncol; ++c) {
      if ((accept[c] & (1u << codes[c][sequence])) == 0) return false;
    }
    return true;
  };
  // `grown` is `sets` outside the column being worked out.
  std::vector<BaseSet> grown = sets;
  auto patch = [&](std::size_t c, const BaseSet* column_sets_after) {
    const TouchedColumn& t = touched[c];
    for (int l = t.first; l <= t.last; ++l) {
      grown[static_cast<std::size_t>(t.offset + l)] = column_sets_after[l];
    }
  };
  // What a word's completion does to one column depends only on the word's
  // code there and the column's sets: it is worked out once per column and
  // code while the column's sets stay as they are (a step changes few
  // columns), with the codes it newly accepts there (of those the column
  // holds); and, each step, for a candidate that changes that column alone,
  // the sequences it gains, which every such candidate shares.
  struct ColumnGrowth {
    long version = 0;       // the column's version it was worked out for; 0 for none
    bool possible = false;  // some codon of the code's residues has a preference
    bool changed = false;
    BaseSet grown[3] = {0, 0, 0};  // the column's sets after it, at t.first..t.last
    long twos = 0;                 // what it adds to the exponents of the degeneracy
    long threes = 0;
    std::uint32_t fresh = 0;
    long gain_step = 0;  // the step its gain was counted at; 0 for none
    long gain = 0;
  };
  constexpr std::size_t kCodes = 32;  // five bits hold a residue code
  std::vector<ColumnGrowth> growth(ncol * kCodes);
  long step = 1;
  // The step each column's sets last changed at.
  std::vector<long> version(ncol, 1);
  auto growthOf = [&](std::size_t c, int residue_code) -> ColumnGrowth& {
    ColumnGrowth& g = growth[c * kCodes + static_cast<std::size_t>(residue_code)];
    if (g.version == version[c]) return g;
    g = ColumnGrowth{};
    g.version = version[c];
    const std::uint32_t packed = growthOfCode(touched[c], sets.data(), residue_code);
    g.possible = (packed & kGrowthPossible) != 0;
    g.changed = (packed & kGrowthChanged) != 0;
    for (int l = 0; l < 3; ++l) g.grown[l] = static_cast<BaseSet>((packed >> (4 * l)) & 15u);
    g.twos = static_cast<long>((packed >> 16) & 15u) - 8;
    g.threes = static_cast<long>((packed >> 20) & 15u) - 8;
    if (g.changed) {
      patch(c, g.grown);
      g.fresh = accepted(touched[c], grown.data()) & ~accept[c] & present[c];
      patch(c, sets.data() + touched[c].offset);
    }
    return g;
  };
  // The growths of different codes of a column newly accept sets of codes
  // that share codes (a codon base joining a set lets in every residue it
  // spells), so each code's sequences among the other columns' all_but are
  // counted once a step, and a growth's gain is the sum over its codes.
  std::vector<long> code_count(ncol * kCodes);
  std::vector<long> code_count_step(ncol * kCodes, 0);
  auto gainAlone = [&](std::size_t c, const ColumnGrowth& g) {
    if (all_but_step != step) {
      othersOfEach(column_sets.data(), all_but_of.data(), static_cast<int>(ncol), words);
      all_but_step = step;
    }
    long gain = 0;
    for (std::uint32_t left = g.fresh; left != 0; left &= left - 1) {
      const int residue = std::countr_zero(left);
      const std::size_t at = c * kCodes + static_cast<std::size_t>(residue);
      if (code_count_step[at] != step) {
        code_count[at] =
            countInBoth(all_but_of[c], columns_.holding(touched[c].column, residue), words);
        code_count_step[at] = step;
      }
      gain += code_count[at];
    }
    return gain;
  };
  // A candidate changing several columns matches the sequences that every
  // column accepts, each changed one with its newly accepted codes: the
  // union of its bits and those codes' in each column, counted in one pass.
  std::vector<const std::uint64_t*> union_sets;
  std::vector<int> union_starts;

  // The candidates in their order: the words of several sequences, then
  // each other gap-free sequence in order (skipping those of the words
  // before).
  const std::uint8_t* gaps = gaps_.data();
  const std::uint32_t* word_ids = word_ids_.data();
  const Word* words_made = words_made_.data();
  const std::uint32_t* renumbered = renumbering_ ? renumbered_.data() : nullptr;
  const auto renumbered_last =
      static_cast<std::uint32_t>(renumbering_ ? renumbered_.size() - 1 : 0);
  while (true) {
    bool found = false;
    long best_gain = 0, best_twos = 0, best_threes = 0, best_first = 0;
    int weighed = 0;
    std::size_t next_repeated = 0;
    long next_sequence = 0;
    auto nextWord = [&](Word& word) {
      if (all_words_) {
        if (next_repeated == words_.size()) return false;
        word = words_[next_repeated++];
        return true;
      }
      if (next_repeated < repeated_.size()) {
        word = repeated_[next_repeated++];
        return true;
      }
      for (; next_sequence < nseq; ++next_sequence) {
        std::uint32_t id = word_ids[next_sequence];
        if (renumbered != nullptr) id = renumbered[std::min(id, renumbered_last)];
        if (gaps[next_sequence] != 0 || (id != kNoWord && words_made[id].count > 1)) continue;
        word = {next_sequence++, 1};
        return true;
      }
      return false;
    };
    Word word{0, 0};
    while (weighed < kCoverageCandidates && nextWord(word)) {
      if (isMatched(word.first)) continue;
      ++weighed;
      bool possible = true;
      long new_twos = twos;
      long new_threes = threes;
      std::size_t changes = 0;
      std::size_t last_changed = 0;
      for (std::size_t c = 0; possible && c < ncol; ++c) {
        // A column that accepts the word's code already completes it with
        // a codon agreeing with its sets, which changes nothing.
        const int held = codes[c][word.first];
        if ((accept[c] & (1u << held)) != 0) continue;
        const ColumnGrowth& g = growthOf(c, held);
        possible = g.possible;
        new_twos += g.twos;
        new_threes += g.threes;
        if (g.changed) {
          ++changes;
          last_changed = c;
        }
      }
      if (!possible) continue;
      if (exceeds(new_twos, new_threes, max_degeneracy)) continue;
      long gain = 0;
      if (changes == 1) {
        ColumnGrowth& g = growthOf(last_changed, codes[last_changed][word.first]);
        if (g.gain_step != step) {
          g.gain = gainAlone(last_changed, g);
          g.gain_step = step;
        }
        gain = g.gain;
      } else {
        union_sets.clear();

        union_starts.clear();
        for (std::size_t c = 0; c < ncol; ++c) {
          union_starts.push_back(static_cast<int>(union_sets.size()));
          union_sets.push_back(column_sets[c]);
          const ColumnGrowth& g = growthOf(c, codes[c][word.first]);
          if (!g.changed) continue;
          for (std::uint32_t left = g.fresh; left != 0; left &= left - 1) {
            union_sets.push_back(columns_.holding(touched[c].column, std::countr_zero(left)));
          }
        }
        union_starts.push_back(static_cast<int>(union_sets.size()));
        gain = countInAllUnions(union_sets.data(), union_starts.data(), static_cast<int>(ncol),
                                words) -
               matched;
      }
      const long a = new_twos - twos;
      const long b = new_threes - threes;
      bool better = !found;
      if (!better) {
        if (gainsMorePerCost(gain, a, b, best_gain, best_twos - twos, best_threes - threes)) {
          better = true;
        } else if (!gainsMorePerCost(best_gain, best_twos - twos, best_threes - threes, gain, a,
                                     b)) {
          better = gain > best_gain || (gain == best_gain && word.first < best_first);
        }
      }
      if (better) {
        found = true;
        best_gain = gain;
        best_twos = new_twos;
        best_threes = new_threes;
        best_first = word.first;
      }
    }
    if (!found) break;
    ++step;
    for (std::size_t c = 0; c < ncol; ++c) {
      const ColumnGrowth& g = growthOf(c, codes[c][best_first]);
      if (!g.changed) continue;
      patch(c, g.grown);
      version[c] = step;
    }
    sets = grown;
    twos = best_twos;
    threes = best_threes;
    for (std::size_t c = 0; c < ncol; ++c) {
      if (version[c] != step) continue;
      const std::uint32_t now = accepted(touched[c], sets.data());
      fill(c, now, accept[c]);
      accept[c] = now;
    }
    matched += best_gain;
  }

  DegenerateProbe probe;
  probe.sets = sets;
  for (const BaseSet set : probe.sets) {
    probe.degeneracy *= static_cast<double>(std::popcount(set));
    probe.letters += iupacLetter(set);
  }
  return probe;
}

DegenerateProbe CoverageProbeBuilder::buildBySlices(long start, long length,
                                                    std::uint64_t max_degeneracy, long& matched) {
  // The steps of build(), each candidate's gain counted slice by slice of
  // the sequences on the team: the gains are sums of whole numbers over the
  // slices, the same whatever the threads, and the choice between the
  // candidates is made on the calling thread as build() makes it.
  const std::vector<TouchedColumn> touched = touchedColumns(start, length);
  const std::size_t ncol = touched.size();
  columns_.keepOnly(touched.front().column, touched.back().column);
  groupWordsBySlices(touched);
  const long words = columns_.words();
  const long nseq = columns_.sequences();
  const long slices = (words + kSliceWords - 1) / kSliceWords;
  auto sliceOf = [&](long slice) {
    return std::pair<long, long>{slice * kSliceWords, std::min(words, (slice + 1) * kSliceWords)};
  };

  std::vector<BaseSet> sets(static_cast<std::size_t>(length));
  long twos = 0;
  long threes = 0;
  for (long p = 0; p < length; ++p) {
    const int b = st_.best_base[start + p];
    sets[static_cast<std::size_t>(p)] = b < 0 ? kAnyBase : static_cast<BaseSet>(1u << b);
    twos += kTwos[kSetSize[sets[static_cast<std::size_t>(p)]]];
  }
  std::vector<const std::uint8_t*> codes(ncol);
  std::vector<std::uint32_t> accept(ncol);
  for (std::size_t c = 0; c < ncol; ++c) {
    codes[c] = columns_.codes(touched[c].column);
    accept[c] = accepted(touched[c], sets.data());
  }
  std::vector<std::uint64_t>& column_bits = column_bits_;
  std::vector<std::uint64_t>& all_but = all_but_;
  column_bits.assign(ncol * static_cast<std::size_t>(words), 0);
  all_but.resize(ncol * static_cast<std::size_t>(words));
  auto bitsOf = [&](std::vector<std::uint64_t>& of, std::size_t c, long w) {
    return of.data() + c * static_cast<std::size_t>(words) + w;
  };
  // For each word of the slice, the sequences every other column accepts,
  // and the matched ones counted.
  std::vector<long> slice_matched(static_cast<std::size_t>(slices));
  auto allBut = [&](long slice) {
    const auto [from, to] = sliceOf(slice);
    std::vector<const std::uint64_t*> sets_of(ncol);
    std::vector<std::uint64_t*> others_of(ncol);
    for (std::size_t c = 0; c < ncol; ++c) {
      sets_of[c] = bitsOf(column_bits, c, from);
      others_of[c] = bitsOf(all_but, c, from);
    }
    slice_matched[static_cast<std::size_t>(slice)] =
        othersOfEach(sets_of.data(), others_of.data(), static_cast<int>(ncol), to - from);
  };
  // The codes each column's bits have yet to take in: a step's round first
  // brings its slice up to date, then counts the gains, so that a step
  // costs the threads one round.
  std::vector<std::uint32_t> adding = accept;
  bool first_round = true;

  auto isMatched = [&](const Word& word) {
    for (std::size_t c = 0; c < ncol; ++c) {
      if ((accept[c] & (1u << codes[c][word.first])) == 0) return false;
    }
    return true;
  };
  struct ColumnGrowth {
    long step = 0;
    bool possible = false;
    bool changed = false;
    BaseSet grown[3] = {0, 0, 0};
    long twos = 0;
    long threes = 0;
    long gain_job = -1;  // the gain counted for a candidate changing this column alone
  };
  constexpr std::size_t kCodes = 32;
  std::vector<ColumnGrowth> growth(ncol * kCodes);
  long step = 1;
  auto growthOf = [&](std::size_t c, int residue_code) -> ColumnGrowth& {
    ColumnGrowth& g = growth[c * kCodes + static_cast<std::size_t>(residue_code)];
    if (g.step == step) return g;
    g = ColumnGrowth{};
    g.step = step;
    const std::uint32_t packed = growthOfCode(touched[c], sets.data(), residue_code);
    g.possible = (packed & kGrowthPossible) != 0;
    g.changed = (packed & kGrowthChanged) != 0;
    for (int l = 0; l < 3; ++l) g.grown[l] = static_cast<BaseSet>((packed >> (4 * l)) & 15u);
    g.twos = static_cast<long>((packed >> 16) & 15u) - 8;
    g.threes = static_cast<long>((packed >> 20) & 15u) - 8;
    return g;
  };
  std::vector<BaseSet> grown = sets;
  auto patch = [&](std::size_t c, const BaseSet* column_sets) {
    const TouchedColumn& t = touched[c];
    for (int l = t.first; l <= t.last; ++l) {
      grown[static_cast<std::size_t>(t.offset + l)] = column_sets[l];
    }
  };
  // A gain to count: the sequences of the other columns' all_but holding a
  // newly accepted code of one column (`alone`), or those every column
  // accepts once the changed columns accept their new codes too.
  struct Change {
    std::size_t column;
    std::uint32_t codes;  // newly accepted
  };
  struct GainJob {
    bool alone = false;
    std::size_t first_change = 0;  // in changes
    std::size_t change_count = 0;
  };
  struct Candidate {
    Word word;
    long twos;
    long threes;
    long job;
  };
  std::vector<Change> changes;
  std::vector<GainJob> jobs;
  std::vector<Candidate> candidates;
  std::vector<long> job_gains;         // [slice][job]
  std::vector<long> alone_jobs(ncol);  // the gains of one column's growth, by column

  while (true) {
    changes.clear();
    jobs.clear();
    candidates.clear();
    int weighed = 0;
    // The words by decreasing count, then first sequence: those of several
    // sequences, then those of one, from singles_ when they are kept apart.
    std::size_t next_word = 0;
    // The parts' next single words, earliest first sequence on top.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> heap;  // (sequence, part)
    std::vector<SingleCursor> at_part;
    bool merging = false;
    auto later = [](const std::pair<std::uint32_t, std::uint32_t>& a,
                    const std::pair<std::uint32_t, std::uint32_t>& b) { return a > b; };
    auto nextWord = [&](Word& word) {
      if (next_word < words_.size()) {
        word = words_[next_word++];
        return true;
      }
      if (!singles_apart_) return false;
      std::uint32_t sequence = 0;
      if (!merging) {
        merging = true;
        at_part.assign(single_counts_.size(), SingleCursor{});
        for (std::size_t p = 0; p < single_counts_.size(); ++p) {
          if (nextSingle(static_cast<long>(p), at_part[p], sequence)) {
            heap.emplace_back(sequence, static_cast<std::uint32_t>(p));
          }
        }
        std::make_heap(heap.begin(), heap.end(), later);
      }
      if (heap.empty()) return false;
      std::pop_heap(heap.begin(), heap.end(), later);
      const auto [first, part] = heap.back();
      heap.pop_back();
      if (nextSingle(part, at_part[part], sequence)) {
        heap.emplace_back(sequence, part);
        std::push_heap(heap.begin(), heap.end(), later);
      }
      word = {static_cast<long>(first), 1};
      return true;
    };
    Word word{0, 0};
    while (nextWord(word)) {
      if (weighed == kCoverageCandidates) break;
      if (isMatched(word)) continue;
      ++weighed;
      bool possible = true;
      long new_twos = twos;
      long new_threes = threes;
      std::size_t changed_count = 0;
      std::size_t last_changed = 0;
      for (std::size_t c = 0; possible && c < ncol; ++c) {
        const ColumnGrowth& g = growthOf(c, codes[c][word.first]);
        possible = g.possible;
        new_twos += g.twos;
        new_threes += g.threes;
        if (g.changed) {
          ++changed_count;
          last_changed = c;
        }
      }
      if (!possible) continue;
      if (exceeds(new_twos, new_threes, max_degeneracy)) continue;
      long job = 0;
      if (changed_count == 1) {
        ColumnGrowth& g = growthOf(last_changed, codes[last_changed][word.first]);
        if (g.gain_job < 0) {
          patch(last_changed, g.grown);
          const std::uint32_t fresh = accepted(touched[last_changed], grown.data()) &
                                      ~accept[last_changed] &
                                      columns_.present(touched[last_changed].column);
          patch(last_changed, sets.data() + touched[last_changed].offset);
          g.gain_job = static_cast<long>(jobs.size());
          jobs.push_back({true, changes.size(), 1});
          changes.push_back({last_changed, fresh});
        }
        job = g.gain_job;
      } else {
        job = static_cast<long>(jobs.size());
        jobs.push_back({false, changes.size(), 0});
        for (std::size_t c = 0; c < ncol; ++c) {
          const ColumnGrowth& g = growthOf(c, codes[c][word.first]);
          if (!g.changed) continue;
          patch(c, g.grown);
          changes.push_back({c, accepted(touched[c], grown.data()) & ~accept[c]});
          ++jobs.back().change_count;
        }
        grown = sets;
      }
      candidates.push_back({word, new_twos, new_threes, job});
    }
    // The first round counts the matched sequences, candidates or none.
    if (candidates.empty() && !first_round) break;

    job_gains.assign(static_cast<std::size_t>(slices) * jobs.size(), 0);
    std::fill(alone_jobs.begin(), alone_jobs.end(), 0);
    for (const GainJob& job : jobs) {
      if (job.alone) ++alone_jobs[changes[job.first_change].column];
    }
    team_->run(slices, [&](long slice) {
      const auto [from, to] = sliceOf(slice);
      for (std::size_t c = 0; c < ncol; ++c) {
        if (adding[c] == 0) continue;
        columns_.select(touched[c].column, adding[c], from, to, bitsOf(column_bits, c, from));
      }
      allBut(slice);
      long* gains = job_gains.data() + static_cast<std::size_t>(slice) * jobs.size();
      // The sequences the other columns accept are few in most columns: where
      // counting each one's code costs less than reading the column once a
      // growth, each growth of that column adds the counts of its codes.
      std::array<std::array<long, 32>, kMostSlicedColumns> by_code;
      std::array<bool, kMostSlicedColumns> counted{};
      for (std::size_t c = 0; c < std::min(ncol, kMostSlicedColumns); ++c) {
        if (alone_jobs[c] == 0) continue;
        const std::uint64_t* others = bitsOf(all_but, c, from);
        long held = 0;
        for (long w = 0; w < to - from; ++w) held += std::popcount(others[w]);
        if (held >= 2 * alone_jobs[c] * (to - from)) continue;
        counted[c] = true;
        by_code[c].fill(0);
        const std::uint8_t* column = codes[c] + 64 * from;
        for (long w = 0; w < to - from; ++w) {
          // Past the last sequence, the sets of a lone column's others are
          // not kept empty.
          const long left = nseq - 64 * (from + w);
          const std::uint64_t valid =
              left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
          for (std::uint64_t bits = others[w] & valid; bits != 0; bits &= bits - 1) {
            ++by_code[c][column[64 * w + std::countr_zero(bits)] & 31u];
          }
        }
      }
      std::vector<std::uint64_t> trial;
      std::vector<const std::uint64_t*> rows(ncol);
      for (std::size_t j = 0; j < jobs.size(); ++j) {
        const GainJob& job = jobs[j];
        if (job.alone) {
          const Change& change = changes[job.first_change];
          if (change.column < kMostSlicedColumns && counted[change.column]) {
            long gain = 0;
            for (std::uint32_t left = change.codes; left != 0; left &= left - 1) {
              gain += by_code[change.column][static_cast<std::size_t>(std::countr_zero(left))];
            }
            gains[j] = gain;
            continue;
          }
          gains[j] = countSelectedIn(codes[change.column], nseq, change.codes,
                                     bitsOf(all_but, change.column, from), from, to);
          continue;
        }
        // The changed columns' bits in the slice, the others as they are.
        trial.resize(job.change_count * static_cast<std::size_t>(to - from));
        for (std::size_t c = 0; c < ncol; ++c) rows[c] = bitsOf(column_bits, c, from);
        for (std::size_t k = 0; k < job.change_count; ++k) {
          const Change& change = changes[job.first_change + k];
          std::uint64_t* into = trial.data() + k * static_cast<std::size_t>(to - from);
          std::copy_n(bitsOf(column_bits, change.column, from), to - from, into);
          columns_.select(touched[change.column].column, change.codes, from, to, into);
          rows[change.column] = into;
        }
        gains[j] = countInAll(rows.data(), static_cast<int>(ncol), to - from) -
                   slice_matched[static_cast<std::size_t>(slice)];
      }
    });
    if (first_round) {
      matched = 0;
      for (const long m : slice_matched) matched += m;
      first_round = false;
    }
    std::fill(adding.begin(), adding.end(), 0);
    if (candidates.empty()) break;
    std::vector<long> gain_of(jobs.size(), 0);
    for (long slice = 0; slice < slices; ++slice) {
      for (std::size_t j = 0; j < jobs.size(); ++j) {
        gain_of[j] += job_gains[static_cast<std::size_t>(slice) * jobs.size() + j];
      }
    }

    bool found = false;
    long best_gain = 0, best_twos = 0, best_threes = 0, best_first = 0;
    Word best_word{0, 0};
    for (const Candidate& candidate : candidates) {
      const long gain = gain_of[static_cast<std::size_t>(candidate.job)];
      const long a = candidate.twos - twos;
      const long b = candidate.threes - threes;
      bool better = !found;
      if (!better) {
        if (gainsMorePerCost(gain, a, b, best_gain, best_twos - twos, best_threes - threes)) {
          better = true;
        } else if (!gainsMorePerCost(best_gain, best_twos - twos, best_threes - threes, gain, a,
                                     b)) {
          better = gain > best_gain || (gain == best_gain && candidate.word.first < best_first);
        }
      }
      if (better) {
        found = true;
        best_gain = gain;
        best_twos = candidate.twos;
        best_threes = candidate.threes;
        best_first = candidate.word.first;
        best_word = candidate.word;
      }
    }
    for (std::size_t c = 0; c < ncol; ++c) patch(c, growthOf(c, codes[c][best_word.first]).grown);
    sets = grown;
    twos = best_twos;
    threes = best_threes;
    std::vector<std::uint32_t> now(ncol);
    for (std::size_t c = 0; c < ncol; ++c) {
      now[c] = accepted(touched[c], sets.data());
      adding[c] = now[c] & ~accept[c];
    }
    accept = now;
    matched += best_gain;
    ++step;
  }

  DegenerateProbe probe;
  probe.sets = sets;
  for (const BaseSet set : probe.sets) {
    probe.degeneracy *= static_cast<double>(std::popcount(set));
    probe.letters += iupacLetter(set);
  }
  return probe;
}

}  // namespace tarvelin
