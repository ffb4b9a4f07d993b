#include "engine/probes/probe_matching.h"

#include <algorithm>
#include <bit>

#include "engine/calculation/ambiguity_codes.h"
#include "engine/core/residue_codes.h"

namespace tarvelin {
namespace {

using Word = std::uint64_t;
constexpr long kWordBits = 64;

// A block of columns is built from the alignment row by row, since prot is
// stored that way; its size keeps a block near this many bytes.
constexpr long kBlockBytes = 4L << 20;
constexpr long kMostBlockColumns = 64;
// Columns built in one pass over the rows when blocks hold fewer.
constexpr long kBuiltTogether = 8;
constexpr long kRowsAhead = 16;

}  // namespace

// For each column of the block and each residue code, the sequences that
// hold the code there, and which codes occur in the column at all.
struct ProbeMatcher::Block {
  long first_column = 0;
  long columns = 0;
  std::vector<std::uint32_t> present;
  std::vector<Word> bits;  // [column][code][word]
};

ProbeMatcher::ProbeMatcher(const RunState& st) : st_(st) {
  words_ = (st.nseq + kWordBits - 1) / kWordBits;
  const long column_bytes = kResidueCodes * std::max(1L, words_) * static_cast<long>(sizeof(Word));
  block_columns_ = std::clamp(kBlockBytes / column_bytes, 1L, kMostBlockColumns);
  for (int r = 0; r < kGapCode; ++r) {
    for (int k = 0; k < st.ncodon[r]; ++k) {
      if (!(st.codtab[r][k] > 0)) continue;
      for (int l = 0; l < 3; ++l) codons_[r][ncodon_[r]][l] = st.codlist[r][k][l];
      ++ncodon_[r];
    }
  }
  const long columns = st.istop - st.istart;
  blocks_.resize(
      static_cast<std::size_t>(std::max(0L, (columns + block_columns_ - 1) / block_columns_)));
  kept_.resize(static_cast<std::size_t>(words_));
  any_.resize(static_cast<std::size_t>(words_));
}

ProbeMatcher::~ProbeMatcher() = default;

std::uint32_t ProbeMatcher::acceptedCodes(long start, const BaseSet* sets, long length,
                                          long column) const {
  // The codon positions of the column that lie inside the window.
  const long first = std::max(start, 3 * column) - 3 * column;
  const long last = std::min(start + length - 1, 3 * column + 2) - 3 * column;
  std::uint32_t residues = 0;
  for (int r = 0; r < kGapCode; ++r) {
    for (int k = 0; k < ncodon_[r]; ++k) {
      bool agrees = true;
      for (long l = first; agrees && l <= last; ++l) {
        agrees = (sets[3 * column + l - start] & (1u << codons_[r][k][l])) != 0;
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

const ProbeMatcher::Block& ProbeMatcher::block(long number) {
  std::unique_ptr<Block>& slot = blocks_[static_cast<std::size_t>(number)];
  if (slot != nullptr) return *slot;
  // Every row lies a whole alignment row from the next, so a pass over the
  // rows costs a cache line per row however few columns it reads: blocks of
  // few columns (those of many sequences) are built several at a time, the
  // ones the windows ahead will ask for next.
  long last = number;
  while (last + 1 < static_cast<long>(blocks_.size()) &&
         blocks_[static_cast<std::size_t>(last + 1)] == nullptr &&
         (last + 2 - number) * block_columns_ <= kBuiltTogether) {
    ++last;
  }
  std::vector<Block*> made;
  for (long b = number; b <= last; ++b) {
    auto fresh = std::make_unique<Block>();
    fresh->first_column = b * block_columns_;
    fresh->columns = std::min(block_columns_, st_.istop - st_.istart - fresh->first_column);
    fresh->present.assign(static_cast<std::size_t>(fresh->columns), 0);
    fresh->bits.assign(static_cast<std::size_t>(fresh->columns * kResidueCodes * words_), 0);
    made.push_back(fresh.get());
    blocks_[static_cast<std::size_t>(b)] = std::move(fresh);
    live_.push_back(b);
  }
  // The bits of 64 sequences (one word of each set) are gathered for every
  // column and code in a small buffer, then stored once.
  struct Column {
    long offset;  // in a row of the stretch
    Word* bits;   // the column's first code's set
    std::uint32_t present;
  };
  std::vector<Column> columns;
  for (Block* b : made) {
    for (long k = 0; k < b->columns; ++k) {
      columns.push_back({b->first_column + k, b->bits.data() + k * kResidueCodes * words_, 0});
    }
  }
  std::vector<Word> gathered(columns.size() * kResidueCodes);
  const ResidueCode* prot = st_.prot.data() + st_.istart;
  for (long w = 0; w < words_; ++w) {
    std::fill(gathered.begin(), gathered.end(), Word{0});
    const long end = std::min(st_.nseq, (w + 1) * kWordBits);
    for (long i = w * kWordBits; i < end; ++i) {
      const ResidueCode* row = prot + i * st_.num;
      // Rows lie far apart: ask for the columns of a row well ahead.
      if (i + kRowsAhead < st_.nseq) {
        __builtin_prefetch(row + kRowsAhead * st_.num + columns.front().offset);
      }
      const Word bit = Word{1} << (i % kWordBits);
      Word* codes = gathered.data();
      for (const Column& c : columns) {
        const int given = row[c.offset];
        // A code the alignment readers never give counts as a gap.
        codes[given >= 0 && given < kResidueCodes ? given : kGapCode] |= bit;
        codes += kResidueCodes;
      }
    }
    const Word* codes = gathered.data();
    for (Column& c : columns) {
      for (int r = 0; r < kResidueCodes; ++r) {
        if (codes[r] == 0) continue;
        c.bits[r * words_ + w] = codes[r];
        c.present |= 1u << r;
      }
      codes += kResidueCodes;
    }
  }
  std::size_t next = 0;
  for (Block* b : made) {
    for (long k = 0; k < b->columns; ++k) {
      b->present[static_cast<std::size_t>(k)] = columns[next++].present;
    }
  }
  return *blocks_[static_cast<std::size_t>(number)];
}

void ProbeMatcher::releaseBefore(long first) {
  std::erase_if(live_, [&](long number) {
    if (number >= first) return false;
    blocks_[static_cast<std::size_t>(number)].reset();
    return true;
  });
}

long ProbeMatcher::matched(long start, const BaseSet* sets, long length) {
  const long first_column = start / 3;
  const long last_column = (start + length - 1) / 3;
  releaseBefore(first_column / block_columns_);

  std::fill(kept_.begin(), kept_.end(), ~Word{0});
  if (st_.nseq % kWordBits != 0) kept_.back() = (Word{1} << (st_.nseq % kWordBits)) - 1;
  for (long c = first_column; c <= last_column; ++c) {
    const Block& b = block(c / block_columns_);
    const long k = c - b.first_column;
    const std::uint32_t present = b.present[static_cast<std::size_t>(k)];
    const std::uint32_t accepted = acceptedCodes(start, sets, length, c) & present;
    const std::uint32_t rejected = present & ~accepted;
    if (rejected == 0) continue;
    if (accepted == 0) return 0;
    const Word* column_bits = b.bits.data() + k * kResidueCodes * words_;
    auto codeBits = [&](int r) { return column_bits + r * words_; };
    // Whichever side names fewer codes is the cheaper to combine.
    if (std::popcount(rejected) <= std::popcount(accepted)) {
      for (std::uint32_t left = rejected; left != 0; left &= left - 1) {
        const Word* bits = codeBits(std::countr_zero(left));
        for (long w = 0; w < words_; ++w) kept_[static_cast<std::size_t>(w)] &= ~bits[w];
      }
    } else {
      std::fill(any_.begin(), any_.end(), Word{0});
      for (std::uint32_t left = accepted; left != 0; left &= left - 1) {
        const Word* bits = codeBits(std::countr_zero(left));
        for (long w = 0; w < words_; ++w) any_[static_cast<std::size_t>(w)] |= bits[w];
      }
      for (long w = 0; w < words_; ++w) {
        kept_[static_cast<std::size_t>(w)] &= any_[static_cast<std::size_t>(w)];
      }
    }
  }
  long count = 0;
  for (const Word w : kept_) count += std::popcount(w);
  return count;
}

}  // namespace tarvelin
