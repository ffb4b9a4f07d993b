#include "engine/probes/coverage_probe.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "engine/calculation/ambiguity_codes.h"
#include "engine/core/residue_codes.h"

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

// The exponents of 2 and 3 in a set size 1..4.
constexpr int kTwos[5] = {0, 0, 1, 0, 2};
constexpr int kThrees[5] = {0, 0, 0, 1, 0};

bool exceeds(long twos, long threes, std::uint64_t budget) {
  // 3^34 is above 2^53, the highest budget; below it, 3^threes and the
  // scaling by 2^twos are exact in a double.
  if (threes >= 34) return true;
  const double value =
      std::ldexp(std::pow(3.0, static_cast<double>(threes)), static_cast<int>(twos));
  return value > static_cast<double>(budget);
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
    const long n = std::popcount(set);
    m.num *= n + 1;
    m.den *= n;
  }
  return m;
}

std::uint64_t packedWord(const std::vector<const std::uint8_t*>& codes, long i) {
  std::uint64_t key = 0;
  for (const std::uint8_t* column : codes) key = key << 5 | column[i];
  return key;
}

}  // namespace

bool gainsMorePerCost(long g1, long a1, long b1, long g2, long a2, long b2) {
  // g1 / (a1 + b1 L) > g2 / (a2 + b2 L), both denominators above 0.
  const long long p = static_cast<long long>(g1) * a2 - static_cast<long long>(g2) * a1;
  const long long q = static_cast<long long>(g1) * b2 - static_cast<long long>(g2) * b1;
  return signOfTwosAndThrees(p, q) > 0;
}

CoverageProbeBuilder::CoverageProbeBuilder(const RunState& st, FamilyColumns& columns)
    : st_(st), columns_(columns), codons_(st) {}

std::uint32_t CoverageProbeBuilder::accepted(const TouchedColumn& t, const BaseSet* sets) const {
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
  grouped_first_ = first;
  grouped_last_ = last;
  words_.clear();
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
  if (codes.size() <= 12) {
    std::unordered_map<std::uint64_t, long> index;
    index.reserve(static_cast<std::size_t>(nseq));
    for (long i = 0; i < nseq; ++i) {
      if (hasGap(i)) continue;
      const auto [it, fresh] =
          index.try_emplace(packedWord(codes, i), static_cast<long>(words_.size()));
      if (fresh) words_.push_back({i, 0});
      ++words_[static_cast<std::size_t>(it->second)].count;
    }
  } else {
    std::unordered_map<std::string, long> index;
    std::string key(codes.size(), '\0');
    for (long i = 0; i < nseq; ++i) {
      if (hasGap(i)) continue;
      for (std::size_t k = 0; k < codes.size(); ++k) key[k] = static_cast<char>(codes[k][i]);
      const auto [it, fresh] = index.try_emplace(key, static_cast<long>(words_.size()));
      if (fresh) words_.push_back({i, 0});
      ++words_[static_cast<std::size_t>(it->second)].count;
    }
  }
  // Words were made in the order of their first sequence.
  std::stable_sort(words_.begin(), words_.end(),
                   [](const Word& a, const Word& b) { return a.count > b.count; });
}

DegenerateProbe CoverageProbeBuilder::build(long start, std::uint64_t max_degeneracy,
                                            long& matched) {
  const long length = st_.lwindow;
  const std::vector<TouchedColumn> touched = touchedColumns(start, length);
  const std::size_t ncol = touched.size();
  columns_.keepOnly(touched.front().column, touched.back().column);
  groupWords(touched);
  const long words = columns_.words();

  std::vector<BaseSet> sets(static_cast<std::size_t>(length));
  long twos = 0;
  long threes = 0;
  for (long p = 0; p < length; ++p) {
    const int b = st_.best_base[start + p];
    sets[static_cast<std::size_t>(p)] = b < 0 ? kAnyBase : static_cast<BaseSet>(1u << b);
    twos += kTwos[std::popcount(sets[static_cast<std::size_t>(p)])];
  }

  std::vector<const std::uint8_t*> codes(ncol);
  std::vector<std::uint32_t> accept(ncol);
  // The sequences each column accepts, then those every column accepts.
  std::vector<std::uint64_t> column_bits(ncol * static_cast<std::size_t>(words));
  std::vector<std::uint64_t> trial_bits(ncol * static_cast<std::size_t>(words));
  auto fill = [&](std::uint64_t* bits, std::size_t c, std::uint32_t codes_accepted,
                  std::uint32_t already) {
    for (std::uint32_t left = codes_accepted & ~already; left != 0; left &= left - 1) {
      const std::uint64_t* holding = columns_.holding(touched[c].column, std::countr_zero(left));
      for (long w = 0; w < words; ++w) bits[w] |= holding[w];
    }
  };
  for (std::size_t c = 0; c < ncol; ++c) {
    codes[c] = columns_.codes(touched[c].column);
    accept[c] = accepted(touched[c], sets.data());
    fill(column_bits.data() + c * static_cast<std::size_t>(words), c, accept[c], 0);
  }
  // The number matched when the columns in `changed` take their bits from
  // trial_bits.
  auto countMatched = [&](const std::vector<char>& changed) {
    long count = 0;
    for (long w = 0; w < words; ++w) {
      std::uint64_t v = ~std::uint64_t{0};
      for (std::size_t c = 0; c < ncol; ++c) {
        const std::vector<std::uint64_t>& from = changed[c] != 0 ? trial_bits : column_bits;
        v &= from[c * static_cast<std::size_t>(words) + static_cast<std::size_t>(w)];
      }
      count += std::popcount(v);
    }
    return count;
  };
  const std::vector<char> none(ncol, 0);
  matched = countMatched(none);

  auto isMatched = [&](const Word& word) {
    for (std::size_t c = 0; c < ncol; ++c) {
      if ((accept[c] & (1u << codes[c][word.first])) == 0) return false;
    }
    return true;
  };
  // The completion of a word: the sets after it, or false without one.
  auto complete = [&](const Word& word, std::vector<BaseSet>& grown) {
    grown = sets;
    for (std::size_t c = 0; c < ncol; ++c) {
      const TouchedColumn& t = touched[c];
      const PreferredCodon* chosen = nullptr;
      Multiplier least;
      for (std::uint32_t left = possibleResidues(codes[c][word.first]); left != 0;
           left &= left - 1) {
        for (const PreferredCodon& codon : codons_.of[std::countr_zero(left)]) {
          const Multiplier m = multiplierOf(codon.bases, t, sets.data());
          if (chosen != nullptr) {
            const long lhs = m.num * least.den;
            const long rhs = least.num * m.den;
            if (lhs > rhs || (lhs == rhs && !(codon.preference > chosen->preference))) continue;
          }
          chosen = &codon;
          least = m;
        }
      }
      if (chosen == nullptr) return false;
      for (int l = t.first; l <= t.last; ++l) {
        grown[static_cast<std::size_t>(t.offset + l)] |=
            static_cast<BaseSet>(1u << chosen->bases[l]);
      }
    }
    return true;
  };

  std::vector<BaseSet> grown;
  std::vector<BaseSet> best_sets;
  std::vector<char> changed(ncol);
  while (true) {
    bool found = false;
    long best_gain = 0, best_twos = 0, best_threes = 0, best_first = 0;
    int weighed = 0;
    for (const Word& word : words_) {
      if (weighed == kCoverageCandidates) break;
      if (isMatched(word)) continue;
      ++weighed;
      if (!complete(word, grown)) continue;
      long new_twos = 0;
      long new_threes = 0;
      for (const BaseSet set : grown) {
        new_twos += kTwos[std::popcount(set)];
        new_threes += kThrees[std::popcount(set)];
      }
      if (exceeds(new_twos, new_threes, max_degeneracy)) continue;
      for (std::size_t c = 0; c < ncol; ++c) {
        const TouchedColumn& t = touched[c];
        changed[c] = 0;
        for (int l = t.first; l <= t.last; ++l) {
          if (grown[static_cast<std::size_t>(t.offset + l)] !=
              sets[static_cast<std::size_t>(t.offset + l)])
            changed[c] = 1;
        }
        if (changed[c] == 0) continue;
        std::uint64_t* bits = trial_bits.data() + c * static_cast<std::size_t>(words);
        std::copy_n(column_bits.data() + c * static_cast<std::size_t>(words), words, bits);
        fill(bits, c, accepted(t, grown.data()), accept[c]);
      }
      const long gain = countMatched(changed) - matched;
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
        best_sets = grown;
      }
    }
    if (!found) break;
    sets = best_sets;
    twos = best_twos;
    threes = best_threes;
    for (std::size_t c = 0; c < ncol; ++c) {
      const std::uint32_t now = accepted(touched[c], sets.data());
      fill(column_bits.data() + c * static_cast<std::size_t>(words), c, now, accept[c]);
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

}  // namespace tarvelin
