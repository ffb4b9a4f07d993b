// The aligned residues of the stretch, column by column, in the two shapes
// the coverage measures of a window read: each column's residue codes over
// the sequences (one byte each), and for each residue code the bit set of the
// sequences holding it. The alignment is stored row by row, so columns are
// gathered in blocks as windows move along the stretch and dropped behind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/run_state.h"

namespace tarvelin {

class ThreadTeam;  // engine/core/thread_pool.h

class FamilyColumns {
 public:
  // `st` must hold the alignment (prot, nseq, num) and the stretch (istart,
  // 0-based; istop); it must outlive this object and stay unchanged.
  explicit FamilyColumns(const RunState& st);
  // The same for a family too large for a bit set per residue code and
  // column: only the codes are kept (holding() is not there to be asked),
  // and blocks are gathered by slices of the sequences on `team`, which must
  // outlive this object.
  FamilyColumns(const RunState& st, ThreadTeam& team);
  ~FamilyColumns();
  FamilyColumns(const FamilyColumns&) = delete;
  FamilyColumns& operator=(const FamilyColumns&) = delete;

  // The columns of each block gathered for a family of `nseq` sequences: 32,
  // fewer (down to 8) where a block would exceed 32 MB.
  static long blockColumns(long nseq);

  long sequences() const { return nseq_; }
  long words() const { return words_; }  // 64-bit words of a bit set over the sequences

  // Drops the blocks holding no column from `first` to `last` (columns of the
  // stretch, from 0), so that the memory follows the window.
  void keepOnly(long first, long last);

  // The residue code of every sequence in column `column` of the stretch
  // (from 0); a code the alignment readers never give reads as a gap. Valid
  // until keepOnly drops the column. May throw std::bad_alloc.
  const std::uint8_t* codes(long column);

  // The sequences holding `residue_code` in that column, bit i % 64 of word
  // i / 64 for sequence i. Same lifetime as codes().
  const std::uint64_t* holding(long column, int residue_code);

  // The residue codes some sequence holds in that column, bit r for code r.
  std::uint32_t present(long column);

  // into[w - first_word] gains, for w from first_word to end_word - 1, the
  // sequences of word w whose code in that column is among `codes` (bit r
  // for code r): the union of holding() over those codes, made from the
  // codes where there are no bit sets. The column must have been gathered
  // (by codes() or present()) since keepOnly last dropped it; select() may
  // then be called from several threads at once.
  void select(long column, std::uint32_t codes, long first_word, long end_word,
              std::uint64_t* into) const;

 private:
  struct Block;
  Block& block(long column);

  // Fills the block's columns first..first + count - 1 for the sequences
  // from `from` to `to` - 1; present[k] gains the codes of column k.
  void gather(Block& made, long first, long count, long from, long to,
              std::uint32_t* present) const;

  const RunState& st_;
  ThreadTeam* team_ = nullptr;
  long nseq_;
  long words_;
  long block_columns_;
  std::vector<std::unique_ptr<Block>> blocks_;
  std::vector<long> live_;
  std::unique_ptr<Block> spare_;
};

}  // namespace tarvelin
