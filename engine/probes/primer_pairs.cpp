#include "engine/probes/primer_pairs.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/core/residue_codes.h"
#include "engine/core/thread_pool.h"
#include "engine/probes/coverage_probe.h"
#include "engine/probes/degenerate_probe.h"
#include "engine/probes/family_columns.h"
#include "engine/probes/pair_sites.h"
#include "engine/probes/probe_matching.h"
#include "engine/probes/probe_tm_range.h"
#include "engine/probes/sequence_bit_sets.h"

namespace tarvelin {
namespace {

BaseSet complementOf(BaseSet set) {
  BaseSet out = 0;
  for (int b = 0; b < 4; ++b) {
    if ((set & (1u << b)) != 0) out = static_cast<BaseSet>(out | (1u << (3 - b)));
  }
  return out;
}

bool gapPosition(const RunState& st, long p) { return st.OmitGaps == 1 && st.gaps[p] == 1; }

// The commonest residue of each column, gaps and ambiguity codes not
// counted, ties to the first in residue code order; '-' for a column of
// gaps and ambiguity codes alone.
std::string motifOf(const RunState& st, long first_column) {
  std::string motif;
  for (long c = first_column; c < first_column + kCoreColumns; ++c) {
    long counts[kGapCode] = {};
    for (long i = 0; i < st.nseq; ++i) {
      const int r = st.prot[i * st.num + st.istart + c];
      if (r >= 0 && r < kGapCode) ++counts[r];
    }
    int best = -1;
    for (int r = 0; r < kGapCode; ++r) {
      if (counts[r] > 0 && (best < 0 || counts[r] > counts[best])) best = r;
    }
    motif += best < 0 ? '-' : pcode[best];
  }
  return motif;
}

// The clamp from the core outwards, one consensus base per position, to the
// first length that melts at or above the Tm. False where it runs off the
// stretch, meets a position without a best base or a gap position, or
// makes the primer too long first; otherwise `outer` is its far end.
bool growClamp(const RunState& st, const PrimerPairOptions& options, long inner, long step,
               long& outer, double& tm) {
  const long nbase = 3 * (st.istop - st.istart);
  std::vector<int> bases;
  for (long p = inner;; p += step) {
    if (p < 0 || p >= nbase) return false;
    if (static_cast<long>(bases.size()) + 1 + kCoreBases > options.max_primer_length) return false;
    const int b = st.best_base[p];
    if (b < 0 || gapPosition(st, p)) return false;
    // Kept 5'->3' in the stretch's direction; the duplex, and so its Tm, is
    // the same read from either strand.
    if (step < 0) {
      bases.insert(bases.begin(), b);
    } else {
      bases.push_back(b);
    }
    tm = meltingTemperature(bases.data(), static_cast<long>(bases.size()), options.conditions);
    if (tm >= options.clamp_tm) {
      outer = p;
      return true;
    }
  }
}

// Where a place may have a primer, before its core is built: the core's
// first position in the stretch and the clamp that reaches the Tm.
struct Clamp {
  long start = 0;
  long outer = 0;  // the clamp's far end
  double tm = 0;
};

// The clamp of the primer whose core starts at position `start`; false
// where there is none.
bool clampOf(const RunState& st, const PrimerPairOptions& options, long start, bool reverse,
             Clamp& clamp) {
  for (long p = start; p < start + kCoreBases; ++p) {
    if (gapPosition(st, p)) return false;
  }
  clamp.start = start;
  return reverse ? growClamp(st, options, start + kCoreBases, 1, clamp.outer, clamp.tm)
                 : growClamp(st, options, start - 1, -1, clamp.outer, clamp.tm);
}

class PrimerFinder {
 public:
  PrimerFinder(const RunState& st, const PrimerPairOptions& options)
      : st_(st), options_(options), columns_(st), builder_(st, columns_), matcher_(st) {}

  // The primer of a place with a clamp, and in `matched` (words() words)
  // the sequences its core matches.
  void primer(const Clamp& clamp, bool reverse, Primer& out, std::uint64_t* matched) {
    const long start = clamp.start;
    const long outer = clamp.outer;
    const double clamp_tm = clamp.tm;
    long core_matched = 0;
    const DegenerateProbe core =
        builder_.build(start, kCoreBases, options_.core_degeneracy, core_matched);

    Primer& p = out;
    p.reverse = reverse;
    p.core_start = start / 3;
    p.column = st_.istart + p.core_start + 1;
    p.first = reverse ? start : outer;
    p.last = reverse ? outer : start + kCoreBases - 1;
    p.length = p.last - p.first + 1;
    p.core_degeneracy = core.degeneracy;
    p.core_matched = core_matched;
    p.clamp_tm = clamp_tm;

    std::vector<BaseSet> sets;
    std::vector<int> consensus;
    for (long q = p.first; q <= p.last; ++q) {
      const bool in_core = q >= start && q < start + kCoreBases;
      const int b = st_.best_base[q];
      sets.push_back(in_core ? core.sets[static_cast<std::size_t>(q - start)]
                             : static_cast<BaseSet>(1u << b));
      consensus.push_back(b);
    }
    if (reverse) {
      std::reverse(sets.begin(), sets.end());
      std::reverse(consensus.begin(), consensus.end());
      for (BaseSet& s : sets) s = complementOf(s);
      for (int& b : consensus) b = b < 0 ? b : 3 - b;
    }
    p.primer.clear();
    for (const BaseSet set : sets) p.primer += iupacLetter(set);
    p.sets = std::move(sets);
    p.consensus = std::move(consensus);

    // The sequences the core matches: in each of its columns, those holding
    // a residue code the core accepts there.
    const long words = columns_.words();
    std::uint64_t* all = matched;
    std::fill(all, all + words, ~std::uint64_t{0});
    std::vector<std::uint64_t>& column = column_;
    column.resize(static_cast<std::size_t>(words));
    for (long c = p.core_start; c < p.core_start + kCoreColumns; ++c) {
      std::fill(column.begin(), column.end(), 0);
      const std::uint32_t codes =
          matcher_.acceptedCodes(start, core.sets.data(), kCoreBases, c) & columns_.present(c);
      for (std::uint32_t left = codes; left != 0; left &= left - 1) {
        unite(column.data(), columns_.holding(c, std::countr_zero(left)), words);
      }
      for (long w = 0; w < words; ++w) all[w] &= column[static_cast<std::size_t>(w)];
    }
  }

 private:
  const RunState& st_;
  const PrimerPairOptions& options_;
  FamilyColumns columns_;
  CoverageProbeBuilder builder_;
  ProbeMatcher matcher_;
  std::vector<std::uint64_t> column_;
};

// Bit k set where the k-th of the eight codes from `codes` is not a gap,
// the eight taken at once: a byte of the codes xor gaps is 0 at a gap, and
// adding 0x7f to its low seven bits carries into the high bit for any other.
std::uint64_t residuesOfEight(const ResidueCode* codes) {
  // Byte k of x is code k, the lowest first.
  std::uint64_t x = 0;
  std::memcpy(&x, codes, sizeof x);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const std::uint64_t y = x ^ (kOnes * static_cast<std::uint8_t>(kGapCode));
  const std::uint64_t set = (((y & ~kHigh) + ~kHigh) | y) & kHigh;
  // The high bit of byte k, moved to bit 8k by the shift, lands on bit 56 + k.
  return ((set >> 7) * 0x0102040810204080ULL) >> 56;
}

// Each sequence's residues in the stretch as one bit per column, in blocks of
// 64 columns with the count of its residues before each block; a block's
// words are kept side by side for all the sequences, as one pair reads them.
class ResidueCounts {
 public:
  ResidueCounts(const RunState& st, int threads)
      : nseq_(st.nseq), blocks_((st.istop - st.istart) / kBlock + 1) {
    const long ncols = st.istop - st.istart;
    // Every cell is written by the chunk of its sequence, so none is cleared
    // first; each chunk keeps the most gaps of each block among its own
    // sequences.
    masks_ =
        std::make_unique_for_overwrite<std::uint64_t[]>(static_cast<std::size_t>(blocks_ * nseq_));
    before_ =
        std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(blocks_ * nseq_));
    const long chunks = (nseq_ + kChunkSequences - 1) / kChunkSequences;
    std::vector<std::vector<int>> most_gaps(static_cast<std::size_t>(chunks));
    forEachChunk(chunks, threads, [&](long chunk) {
      std::vector<int>& most = most_gaps[static_cast<std::size_t>(chunk)];
      most.assign(static_cast<std::size_t>(blocks_), 0);
      const long to = std::min(nseq_, (chunk + 1) * kChunkSequences);
      for (long i = chunk * kChunkSequences; i < to; ++i) {
        const ResidueCode* row = st.prot.data() + i * st.num + st.istart;
        std::uint32_t before = 0;
        for (long b = 0; b < blocks_; ++b) {
          std::uint64_t mask = 0;
          const long end = std::min(ncols, (b + 1) * kBlock);
          long c = b * kBlock;
          for (; c + 8 <= end; c += 8) mask |= residuesOfEight(row + c) << (c % kBlock);
          for (; c < end; ++c) {
            mask |= static_cast<std::uint64_t>(row[c] != kGapCode) << (c % kBlock);
          }
          const std::size_t cell = static_cast<std::size_t>(b * nseq_ + i);
          masks_[cell] = mask;
          before_[cell] = before;
          const int residues = std::popcount(mask);
          before += static_cast<std::uint32_t>(residues);
          int& gaps = most[static_cast<std::size_t>(b)];
          gaps = std::max(gaps, static_cast<int>(std::max(0L, end - b * kBlock)) - residues);
        }
      }
    });
    gaps_before_.assign(static_cast<std::size_t>(blocks_ + 1), 0);
    for (long b = 0; b < blocks_; ++b) {
      int most = 0;
      for (const std::vector<int>& part : most_gaps) {
        most = std::max(most, part[static_cast<std::size_t>(b)]);
      }
      gaps_before_[static_cast<std::size_t>(b + 1)] =
          gaps_before_[static_cast<std::size_t>(b)] + most;
    }
  }

  bool has(long sequence, long column) const {
    return ((masks_[cell(sequence, column)] >> (column % kBlock)) & 1) != 0;
  }

  // Residues of the sequence in columns first..last.
  long residues(long sequence, long first, long last) const {
    return before(sequence, last + 1) - before(sequence, first);
  }

  // At least the residues of every sequence in columns first..last: no
  // sequence has more gaps in a block of columns than the gappiest one there.
  long leastResidues(long first, long last) const {
    if (last < first) return 0;
    const long gaps = gaps_before_[static_cast<std::size_t>(last / kBlock + 1)] -
                      gaps_before_[static_cast<std::size_t>(first / kBlock)];
    return std::max(0L, last - first + 1 - gaps);
  }

 private:
  static constexpr long kBlock = 64;
  static constexpr long kChunkSequences = 256;

  std::size_t cell(long sequence, long column) const {
    return static_cast<std::size_t>(column / kBlock * nseq_ + sequence);
  }
  // Residues of the sequence in the columns before `column` (0 to the
  // stretch's width).
  long before(long sequence, long column) const {
    const std::size_t k = cell(sequence, column);
    const std::uint64_t below = (std::uint64_t{1} << (column % kBlock)) - 1;
    return static_cast<long>(before_[k]) + std::popcount(masks_[k] & below);
  }

  long nseq_;
  long blocks_;  // one more than the stretch needs when its width is a multiple of 64
  std::unique_ptr<std::uint64_t[]> masks_;  // by block, then sequence: bit c % 64 for a residue
  std::unique_ptr<std::uint32_t[]> before_;
  std::vector<long> gaps_before_;  // by block: the sum of each earlier block's most gaps
};

long productOf(const ResidueCounts& counts, long sequence, const Primer& forward,
               const Primer& reverse) {
  const long first = forward.first / 3;
  const long last = reverse.last / 3;
  long size = 3 * counts.residues(sequence, first, last);
  if (counts.has(sequence, first)) size -= forward.first % 3;
  if (counts.has(sequence, last)) size -= 2 - reverse.last % 3;
  return size;
}

// The chunks of the primer search, as the first place of each and the end:
// 128 places, then 64 and last 32 near the stretch's end, so that the last
// chunks the threads take are short and none waits long for another. A
// chunk's cores reach three columns past its last place, into the next
// block of columns its coverage columns gather (32 columns,
// family_columns.cpp): a chunk of 32 places gathers two blocks for one,
// one of 128 five for four.
std::vector<long> placeChunks(long places) {
  std::vector<long> starts{0};
  for (long at = 0; at < places;) {
    const long left = places - at;
    at += std::min(left, left > 1024 ? 128L : (left > 256 ? 64L : 32L));
    starts.push_back(at);
  }
  return starts;
}

// The threads the primer search may use: the run's, but no more than keeps
// the chunks' working sets within a fifth of the residue matrix (or 64 MB).
// A chunk's coverage columns hold, for up to three blocks of 32 columns
// (family_columns.cpp), a byte and 25 bits per sequence, and its matcher
// as many bits for the core's columns and a block of 8 more.
int finderThreads(const RunState& st) {
  const long bits_bytes = kResidueCodes * 8 * ((st.nseq + 63) / 64);
  const long chunk_bytes = 3 * 32 * (st.nseq + bits_bytes) + (kCoreColumns + 8) * bits_bytes;
  const long budget = std::max(st.nseq * st.num / 5, 64L << 20);
  const long fit = std::max(1L, budget / std::max(1L, chunk_bytes));
  return static_cast<int>(std::min<long>(threadCount(st.threads), fit));
}

// A pair that meets every rule, before its rows are made.
struct Candidate {
  std::size_t forward;  // indices into the primer set
  std::size_t reverse;
  long joint_matched;
  long product_min;
  long product_max;
};

// Pairs are ranked by joint coverage, then the cores' degeneracies, then the
// product range, then the two columns: no two pairs tie.
class Ranking {
 public:
  explicit Ranking(const PrimerSet& primers) : primers_(primers) {}
  bool operator()(const Candidate& a, const Candidate& b) const {
    if (a.joint_matched != b.joint_matched) return a.joint_matched > b.joint_matched;
    const double da =
        primers_.forward[a.forward].core_degeneracy + primers_.reverse[a.reverse].core_degeneracy;
    const double db =
        primers_.forward[b.forward].core_degeneracy + primers_.reverse[b.reverse].core_degeneracy;
    if (da != db) return da < db;
    const long wa = a.product_max - a.product_min;
    const long wb = b.product_max - b.product_min;
    if (wa != wb) return wa < wb;
    if (a.forward != b.forward) return a.forward < b.forward;
    return a.reverse < b.reverse;
  }

 private:
  const PrimerSet& primers_;
};

// The best `keep` of `candidates`, ranked.
void keepBest(std::vector<Candidate>& candidates, long keep, const Ranking& ranking) {
  const auto kept = static_cast<std::size_t>(keep);
  if (candidates.size() > kept) {
    std::nth_element(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(kept),
                     candidates.end(), ranking);
    candidates.resize(kept);
  }
  std::sort(candidates.begin(), candidates.end(), ranking);
}

// Reverse primers in blocks of neighbouring places, each block's primers
// by decreasing core_matched, with its most core_matched and the range of
// its clamp Tms: a forward primer passes over a block none of whose primers
// could pair with it, and within a block stops at the first primer that
// matches too few sequences.
constexpr std::size_t kReverseBlock = 32;
struct ReverseBlock {
  std::vector<std::size_t> by_matched;
  long most_matched = 0;
  double tm_low = 0;
  double tm_high = 0;
};

std::vector<ReverseBlock> reverseBlocks(const std::vector<Primer>& reverse) {
  std::vector<ReverseBlock> blocks((reverse.size() + kReverseBlock - 1) / kReverseBlock);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    ReverseBlock& block = blocks[b];
    const std::size_t end = std::min(reverse.size(), (b + 1) * kReverseBlock);
    for (std::size_t k = b * kReverseBlock; k < end; ++k) block.by_matched.push_back(k);
    std::stable_sort(block.by_matched.begin(), block.by_matched.end(),
                     [&](std::size_t x, std::size_t y) {
                       return reverse[x].core_matched > reverse[y].core_matched;
                     });
    block.most_matched = reverse[block.by_matched.front()].core_matched;
    block.tm_low = block.tm_high = reverse[b * kReverseBlock].clamp_tm;
    for (std::size_t k = b * kReverseBlock; k < end; ++k) {
      block.tm_low = std::min(block.tm_low, reverse[k].clamp_tm);
      block.tm_high = std::max(block.tm_high, reverse[k].clamp_tm);
    }
  }
  return blocks;
}

// Each primer's matched sequences counted from the end in segments of
// kSegmentWords words, so that counting the sequences of a pair stops
// where the words left cannot bring it to the count it needs. Each segment
// is counted by one call, whose start and end cost about as much as 32
// words: segments of 4096 sequences keep that small beside the count.
constexpr long kSegmentWords = 64;
class MatchedSets {
 public:
  MatchedSets(const PrimerSet::Words& matched, std::size_t primers, long words, int threads)
      : matched_(matched), words_(words), segments_((words + kSegmentWords - 1) / kSegmentWords) {
    after_.assign(primers * static_cast<std::size_t>(segments_ + 1), 0);
    const auto chunks = static_cast<long>((primers + kChunkPrimers - 1) / kChunkPrimers);
    forEachChunk(chunks, threads, [&](long chunk) {
      const std::size_t end =
          std::min(primers, static_cast<std::size_t>(chunk + 1) * kChunkPrimers);
      for (std::size_t k = static_cast<std::size_t>(chunk) * kChunkPrimers; k < end; ++k) {
        for (long g = segments_ - 1; g >= 0; --g) {
          const long from = g * kSegmentWords;
          const long count = std::min(kSegmentWords, words_ - from);
          after_[k * static_cast<std::size_t>(segments_ + 1) + static_cast<std::size_t>(g)] =
              after(k, g + 1) + static_cast<long>(countInBoth(of(k) + from, of(k) + from, count));
        }
      }
    });
  }

  const std::uint64_t* of(std::size_t k) const {
    return matched_.data() + k * static_cast<std::size_t>(words_);
  }
  // The primer's sequences in the segments from `segment` on.
  long after(std::size_t k, long segment) const {
    return after_[k * static_cast<std::size_t>(segments_ + 1) + static_cast<std::size_t>(segment)];
  }

  // The sequences in both sets, or some count below `need` when that is
  // all they can reach.
  static long inBoth(const MatchedSets& a, std::size_t ka, const MatchedSets& b, std::size_t kb,
                     long need) {
    long n = 0;
    for (long g = 0; g < a.segments_; ++g) {
      if (n + std::min(a.after(ka, g), b.after(kb, g)) < need) return n;
      const long from = g * kSegmentWords;
      n += countInBoth(a.of(ka) + from, b.of(kb) + from, std::min(kSegmentWords, a.words_ - from));
    }
    return n;
  }

 private:
  static constexpr std::size_t kChunkPrimers = 512;

  const PrimerSet::Words& matched_;
  long words_;
  long segments_;
  std::vector<long> after_;  // by primer, segments_ + 1 each, the last 0
};

// Forward primers per chunk of the pairing.
constexpr std::size_t kChunkForwards = 32;

}  // namespace

void completePrimer(const RunState& st, const PrimerPairOptions& options, Primer& p) {
  const TmRange range = probeTmRange(p.sets.data(), p.length, options.conditions);
  p.tm_min = range.min;
  p.tm_max = range.max;
  p.checks = checkOligo(p.consensus.data(), p.length, options.conditions, options.check_limits);
  p.motif = motifOf(st, p.core_start);
}

PrimerSet findPrimers(const RunState& st, const PrimerPairOptions& options) {
  const long ncols = st.istop - st.istart;
  const long places = std::max(0L, ncols - kCoreColumns + 1);
  const std::vector<long> starts = placeChunks(places);
  const auto chunks = static_cast<long>(starts.size()) - 1;
  auto placesOf = [&](long chunk) {
    return std::pair{starts[static_cast<std::size_t>(chunk)],
                     starts[static_cast<std::size_t>(chunk) + 1]};
  };
  // The clamps first, which are cheap: a place without one has no primer,
  // and their count gives every primer its row before any core is built.
  std::vector<std::vector<Clamp>> forward_clamps(static_cast<std::size_t>(chunks));
  std::vector<std::vector<Clamp>> reverse_clamps(static_cast<std::size_t>(chunks));
  forEachChunk(chunks, threadCount(st.threads), [&](long chunk) {
    const auto [from, to] = placesOf(chunk);
    for (long a = from; a < to; ++a) {
      Clamp clamp;
      if (clampOf(st, options, 3 * a, false, clamp))
        forward_clamps[static_cast<std::size_t>(chunk)].push_back(clamp);
      if (clampOf(st, options, 3 * a + 1, true, clamp))
        reverse_clamps[static_cast<std::size_t>(chunk)].push_back(clamp);
    }
  });
  std::vector<std::size_t> forward_at(static_cast<std::size_t>(chunks) + 1, 0);
  std::vector<std::size_t> reverse_at(static_cast<std::size_t>(chunks) + 1, 0);
  for (std::size_t k = 0; k < static_cast<std::size_t>(chunks); ++k) {
    forward_at[k + 1] = forward_at[k] + forward_clamps[k].size();
    reverse_at[k + 1] = reverse_at[k] + reverse_clamps[k].size();
  }
  PrimerSet set;
  set.words = (st.nseq + 63) / 64;
  const auto words = static_cast<std::size_t>(set.words);
  set.forward.resize(forward_at.back());
  set.reverse.resize(reverse_at.back());
  set.forward_matched.resize(forward_at.back() * words);
  set.reverse_matched.resize(reverse_at.back() * words);

  // The finders are kept from chunk to chunk, one per thread at most, so
  // that their column blocks and the builder's room are allocated once; a
  // core is the same whichever finder builds it. Each core is built once,
  // by the chunk that holds its place, a place's forward core before its
  // reverse one, which share their columns' words.
  std::mutex finders_mutex;
  std::vector<std::unique_ptr<PrimerFinder>> finders;
  forEachChunk(chunks, finderThreads(st), [&](long chunk) {
    std::unique_ptr<PrimerFinder> taken;
    {
      const std::lock_guard<std::mutex> lock(finders_mutex);
      if (!finders.empty()) {
        taken = std::move(finders.back());
        finders.pop_back();
      }
    }
    if (taken == nullptr) taken = std::make_unique<PrimerFinder>(st, options);
    const auto k = static_cast<std::size_t>(chunk);
    const std::vector<Clamp>& forward = forward_clamps[k];
    const std::vector<Clamp>& reverse = reverse_clamps[k];
    std::size_t f = 0, r = 0;
    while (f < forward.size() || r < reverse.size()) {
      if (f < forward.size() && (r == reverse.size() || forward[f].start < reverse[r].start)) {
        const std::size_t row = forward_at[k] + f;
        taken->primer(forward[f++], false, set.forward[row], &set.forward_matched[row * words]);
      } else {
        const std::size_t row = reverse_at[k] + r;
        taken->primer(reverse[r++], true, set.reverse[row], &set.reverse_matched[row * words]);
      }
    }
    const std::lock_guard<std::mutex> lock(finders_mutex);
    finders.push_back(std::move(taken));
  });
  return set;
}

long productSize(const RunState& st, long sequence, const Primer& forward, const Primer& reverse) {
  const ResidueCounts counts(st, 1);
  return productOf(counts, sequence, forward, reverse);
}

namespace {

// The pairs of `primers` with `counts` made over the same run.
PrimerPairs pairWith(const RunState& st, const PrimerSet& primers, const ResidueCounts& counts,
                     const PrimerPairOptions& options) {
  PrimerPairs result;
  result.sequences = st.nseq;
  const double nseq = static_cast<double>(st.nseq);
  // The least joint count whose share, as the table writes it, reaches the
  // minimum; a pair covers at least one sequence.
  long needed = std::max(0L, static_cast<long>(std::floor(options.min_pair_coverage * nseq)) - 1);
  while (static_cast<double>(needed) / nseq < options.min_pair_coverage) ++needed;
  result.needed = needed = std::max(needed, 1L);

  const int threads = threadCount(st.threads);
  const std::vector<Primer>& forward = primers.forward;
  const std::vector<Primer>& reverse = primers.reverse;
  const MatchedSets forward_sets(primers.forward_matched, forward.size(), primers.words, threads);
  const MatchedSets reverse_sets(primers.reverse_matched, reverse.size(), primers.words, threads);
  const std::vector<ReverseBlock> blocks = reverseBlocks(reverse);
  const Ranking ranking(primers);

  // The forward primers go in chunks of neighbouring places, whose
  // partners are nearly the same reverse primers, so that those stay in the
  // cache from one forward primer to the next; the chunks holding the
  // forward primers that match most go first, so that the counts a pair
  // needs rise early.
  const long chunks = static_cast<long>((forward.size() + kChunkForwards - 1) / kChunkForwards);
  auto chunkPlaces = [&](long chunk) {
    const std::size_t from = static_cast<std::size_t>(chunk) * kChunkForwards;
    return std::pair{from, std::min(forward.size(), from + kChunkForwards)};
  };
  std::vector<long> chunk_most(static_cast<std::size_t>(chunks), 0);
  std::vector<long> chunk_order(static_cast<std::size_t>(chunks));
  for (long chunk = 0; chunk < chunks; ++chunk) {
    const auto [from, to] = chunkPlaces(chunk);
    for (std::size_t k = from; k < to; ++k) {
      chunk_most[static_cast<std::size_t>(chunk)] =
          std::max(chunk_most[static_cast<std::size_t>(chunk)], forward[k].core_matched);
    }
    chunk_order[static_cast<std::size_t>(chunk)] = chunk;
  }
  std::stable_sort(chunk_order.begin(), chunk_order.end(), [&](long a, long b) {
    return chunk_most[static_cast<std::size_t>(a)] > chunk_most[static_cast<std::size_t>(b)];
  });

  // The pair of forward primer fi and reverse primer ri when it meets the
  // product and Tm rules with at least `need` sequences in both cores.
  auto tryPair = [&](std::size_t fi, std::size_t ri, long need, Candidate& out) {
    const Primer& f = forward[fi];
    const Primer& r = reverse[ri];
    if (r.core_matched < need) return false;
    if (r.last - f.first + 1 < options.product_min) return false;  // the product of a gapless gene
    if (std::fabs(f.clamp_tm - r.clamp_tm) > options.max_tm_difference) return false;
    const long n = MatchedSets::inBoth(forward_sets, fi, reverse_sets, ri, need);
    if (n < need) return false;
    const std::uint64_t* fm = forward_sets.of(fi);
    const std::uint64_t* rm = reverse_sets.of(ri);
    long lo = 0, hi = 0;
    bool any = false;
    for (long w = 0; w < primers.words; ++w) {
      for (std::uint64_t left = fm[w] & rm[w]; left != 0; left &= left - 1) {
        const long size = productOf(counts, 64 * w + std::countr_zero(left), f, r);
        if (size < options.product_min || size > options.product_max) return false;
        lo = any ? std::min(lo, size) : size;
        hi = any ? std::max(hi, size) : size;
        any = true;
      }
    }
    out = {fi, ri, n, lo, hi};
    return true;
  };

  // Calls visit(ri) for the reverse primers that may pair with forward
  // primer fi and match at least need() sequences, each block's by
  // decreasing core_matched; need() may rise as the scan goes.
  auto eachPartner = [&](std::size_t fi, const auto& need, const auto& visit) {
    const Primer& f = forward[fi];
    // Cores wholly to the right of the forward core...
    const auto near = std::partition_point(reverse.begin(), reverse.end(), [&](const Primer& r) {
      return r.core_start < f.core_start + kCoreColumns;
    });
    // ...and short of the first whose every product, holding at least
    // three bases of every residue between the primers' outer columns, is
    // too long: the products only grow further right.
    const long first_column = f.first / 3;
    auto far = near;
    while (far != reverse.end() &&
           3 * counts.leastResidues(first_column + 1, far->core_start + kCoreColumns - 2) <=
               options.product_max) {
      ++far;
    }
    const auto lo = static_cast<std::size_t>(near - reverse.begin());
    const auto hi = static_cast<std::size_t>(far - reverse.begin());
    if (lo >= hi) return;
    for (std::size_t b = lo / kReverseBlock; b <= (hi - 1) / kReverseBlock; ++b) {
      const ReverseBlock& block = blocks[b];
      if (block.most_matched < need()) continue;
      if (f.clamp_tm - block.tm_high > options.max_tm_difference ||
          block.tm_low - f.clamp_tm > options.max_tm_difference) {
        continue;
      }
      for (const std::size_t ri : block.by_matched) {
        if (reverse[ri].core_matched < need()) break;
        if (ri >= lo && ri < hi) visit(ri);
      }
    }
  };

  // Each chunk keeps its best max_pairs, which hold every pair of the best
  // max_pairs overall; a pair matching fewer sequences than any chunk's
  // max_pairs-th cannot rank among them, so the count every chunk needs
  // rises with the best of those counts so far (which only prunes pairs
  // that no order of the chunks could rank, so what is found stays the same).
  // The same pass finds, for the note of a table without pairs, the
  // largest joint count of a pair meeting the other rules: until some chunk
  // keeps a pair, each pair is counted as far as it may beat the largest
  // so far, which only grows, so the largest is the same whatever the
  // order; whether a pair is kept never depends on that largest, so the
  // pairs found are the same as without it.
  std::atomic<long> most{0};
  std::atomic<bool> any_kept{false};
  std::atomic<long> shared_need{needed};
  std::vector<std::vector<Candidate>> kept(static_cast<std::size_t>(chunks));
  forEachChunk(chunks, threads, [&](long chunk) {
    std::vector<Candidate>& best = kept[static_cast<std::size_t>(chunk)];
    long need = needed;
    auto counted = [&] {
      need = std::max(need, shared_need.load(std::memory_order_relaxed));
      return any_kept.load(std::memory_order_relaxed)
                 ? need
                 : std::min(need, most.load(std::memory_order_relaxed) + 1);
    };
    const auto [from, to] = chunkPlaces(chunk_order[static_cast<std::size_t>(chunk)]);
    for (std::size_t fi = from; fi < to; ++fi) {
      if (forward[fi].core_matched < counted()) continue;
      eachPartner(fi, counted, [&](std::size_t ri) {
        Candidate c{};
        if (!tryPair(fi, ri, counted(), c)) return;
        long seen = most.load(std::memory_order_relaxed);
        while (c.joint_matched > seen &&
               !most.compare_exchange_weak(seen, c.joint_matched, std::memory_order_relaxed)) {
        }
        if (c.joint_matched < need) return;
        any_kept.store(true, std::memory_order_relaxed);
        best.push_back(c);
        if (static_cast<long>(best.size()) >= 2 * options.max_pairs) {
          keepBest(best, options.max_pairs, ranking);
          need = std::max(need, best.back().joint_matched);
          long shared = shared_need.load(std::memory_order_relaxed);
          while (need > shared &&
                 !shared_need.compare_exchange_weak(shared, need, std::memory_order_relaxed)) {
          }
        }
      });
    }
  });
  std::vector<Candidate> found;
  for (const std::vector<Candidate>& part : kept)
    found.insert(found.end(), part.begin(), part.end());

  if (found.empty()) {
    result.best_other_joint = most.load();
    return result;
  }
  keepBest(found, options.max_pairs, ranking);

  // A primer of several pairs (near-copies of a site share one) is
  // completed once.
  std::map<std::size_t, Primer> completed_forward, completed_reverse;
  auto completed = [&](const std::vector<Primer>& made, std::map<std::size_t, Primer>& done,
                       std::size_t k) -> const Primer& {
    auto [at, added] = done.try_emplace(k, made[k]);
    if (added) completePrimer(st, options, at->second);
    return at->second;
  };
  std::vector<PairCores> cores;
  cores.reserve(found.size());
  for (const Candidate& c : found) {
    cores.push_back({forward[c.forward].core_start, reverse[c.reverse].core_start});
  }
  const std::vector<long> sites = pairSites(cores);
  result.pairs.reserve(found.size());
  for (std::size_t k = 0; k < found.size(); ++k) {
    const Candidate& c = found[k];
    PrimerPair pair;
    pair.rank = static_cast<long>(k) + 1;
    pair.forward = completed(forward, completed_forward, c.forward);
    pair.reverse = completed(reverse, completed_reverse, c.reverse);
    pair.joint_matched = c.joint_matched;
    pair.joint_coverage = static_cast<double>(c.joint_matched) / nseq;
    pair.product_min = c.product_min;
    pair.product_max = c.product_max;
    pair.site = sites[k];
    result.pairs.push_back(std::move(pair));
  }
  return result;
}

}  // namespace

PrimerPairs pairPrimers(const RunState& st, const PrimerSet& primers,
                        const PrimerPairOptions& options) {
  return pairWith(st, primers, ResidueCounts(st, threadCount(st.threads)), options);
}

PrimerPairs findPairs(const RunState& st, const PrimerPairOptions& options) {
  // The residue counts of the products need only the alignment: they are
  // made on a thread of their own while the primers are searched. A thread
  // that cannot be started leaves them for after the search.
  std::optional<ResidueCounts> counts;
  std::exception_ptr failed;
  std::jthread beside;
  try {
    beside = std::jthread([&] {
      try {
        counts.emplace(st, threadCount(st.threads));
      } catch (...) {
        failed = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    // Left for after the search.
  }
  const PrimerSet primers = findPrimers(st, options);
  if (beside.joinable()) beside.join();
  if (failed) std::rethrow_exception(failed);
  if (!counts) counts.emplace(st, threadCount(st.threads));
  return pairWith(st, primers, *counts, options);
}

}  // namespace tarvelin
