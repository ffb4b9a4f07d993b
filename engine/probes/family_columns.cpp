#include "engine/probes/family_columns.h"

#include <algorithm>
#include <bit>

#include "engine/core/residue_codes.h"
#include "engine/core/thread_pool.h"
#include "engine/probes/sequence_bit_sets.h"

namespace tarvelin {
namespace {

constexpr long kWordBits = 64;
// A block is filled row by row; up to this many columns keep each row's read
// in a few cache lines while the block stays a few megabytes.
constexpr long kBlockColumns = 32;
// Blocks of large families have fewer columns, down to kFewestBlockColumns,
// so that a block stays within this many bytes where it can.
constexpr long kBlockBytes = 32L << 20;
constexpr long kFewestBlockColumns = 8;
// The same with the codes alone, read by slices of the sequences.
constexpr long kFewestTeamBlockColumns = 4;
// The sequences a slice of the gathering on a team holds: a whole number of
// words of the bit sets.
constexpr long kSliceSequences = 1L << 13;

}  // namespace

long FamilyColumns::blockColumns(long nseq) {
  const long column_bytes = nseq + kResidueCodes * 8 * ((nseq + kWordBits - 1) / kWordBits);
  return std::clamp(kBlockBytes / std::max(1L, column_bytes), kFewestBlockColumns, kBlockColumns);
}

struct FamilyColumns::Block {
  std::vector<std::uint8_t> codes;     // [column][sequence]
  std::vector<std::uint64_t> bits;     // [column][code][word]
  std::vector<std::uint32_t> present;  // [column]
};

FamilyColumns::FamilyColumns(const RunState& st)
    : st_(st), nseq_(st.nseq), words_((st.nseq + kWordBits - 1) / kWordBits) {
  block_columns_ = blockColumns(nseq_);
  const long columns = st.istop - st.istart;
  blocks_.resize(
      static_cast<std::size_t>(std::max(0L, (columns + block_columns_ - 1) / block_columns_)));
}

FamilyColumns::FamilyColumns(const RunState& st, ThreadTeam& team) : FamilyColumns(st) {
  team_ = &team;
  // With the codes alone a column weighs a byte a sequence; a quarter of the
  // block's bytes keeps the window's blocks a few per cent of the matrix:
  // a million sequences' blocks of 8 columns, so that a window of up to 9
  // columns holds 16 MB of them at most, and each row of the matrix is read
  // once for 8 columns.
  block_columns_ =
      std::clamp(kBlockBytes / 4 / std::max(1L, nseq_), kFewestTeamBlockColumns, kBlockColumns);
  const long columns = st.istop - st.istart;
  blocks_.clear();
  blocks_.resize(
      static_cast<std::size_t>(std::max(0L, (columns + block_columns_ - 1) / block_columns_)));
}

FamilyColumns::~FamilyColumns() = default;

void FamilyColumns::keepOnly(long first, long last) {
  const long first_block = first / block_columns_;
  const long last_block = last / block_columns_;
  std::erase_if(live_, [&](long number) {
    if (number >= first_block && number <= last_block) return false;
    // One dropped block is kept for the next, so that moving along the
    // stretch does not hand its pages back and fault them in again; a
    // family too large for the bit sets hands it back, as a block's weight
    // counts beside the matrix there.
    if (team_ == nullptr) {
      spare_ = std::move(blocks_[static_cast<std::size_t>(number)]);
    } else {
      blocks_[static_cast<std::size_t>(number)].reset();
    }
    return true;
  });
}

FamilyColumns::Block& FamilyColumns::block(long column) {
  const long number = column / block_columns_;
  std::unique_ptr<Block>& slot = blocks_[static_cast<std::size_t>(number)];
  if (slot != nullptr) return *slot;
  const long first = number * block_columns_;
  const long count = std::min(block_columns_, st_.istop - st_.istart - first);
  std::unique_ptr<Block> made = spare_ != nullptr ? std::move(spare_) : std::make_unique<Block>();
  made->codes.assign(static_cast<std::size_t>(block_columns_ * nseq_), kGapCode);
  made->present.assign(static_cast<std::size_t>(block_columns_), 0);
  if (team_ == nullptr) {
    made->bits.assign(static_cast<std::size_t>(block_columns_ * kResidueCodes * words_), 0);
    gather(*made, first, count, 0, nseq_, made->present.data());
  } else {
    made->bits.clear();
    const long slices = (nseq_ + kSliceSequences - 1) / kSliceSequences;
    std::vector<std::uint32_t> present(static_cast<std::size_t>(slices * block_columns_), 0);
    team_->run(slices, [&](long slice) {
      gather(*made, first, count, slice * kSliceSequences,
             std::min(nseq_, (slice + 1) * kSliceSequences),
             present.data() + slice * block_columns_);
    });
    for (long slice = 0; slice < slices; ++slice) {
      for (long k = 0; k < count; ++k) {
        made->present[static_cast<std::size_t>(k)] |=
            present[static_cast<std::size_t>(slice * block_columns_ + k)];
      }
    }
  }
  slot = std::move(made);
  live_.push_back(number);
  return *slot;
}

void FamilyColumns::gather(Block& made, long first, long count, long from, long to,
                           std::uint32_t* present) const {
  const ResidueCode* prot = st_.prot.data();
  const bool bits = team_ == nullptr;
  for (long i = from; i < to; ++i) {
    const ResidueCode* row = prot + i * st_.num + st_.istart + first;
    const std::uint64_t bit = std::uint64_t{1} << (i % kWordBits);
    for (long k = 0; k < count; ++k) {
      const int r = row[k] >= 0 && row[k] < kResidueCodes ? row[k] : kGapCode;
      made.codes[static_cast<std::size_t>(k * nseq_ + i)] = static_cast<std::uint8_t>(r);
      present[k] |= 1u << r;
      if (!bits) continue;
      made.bits[static_cast<std::size_t>((k * kResidueCodes + r) * words_ + i / kWordBits)] |= bit;
    }
  }
}

void FamilyColumns::select(long column, std::uint32_t codes, long first_word, long end_word,
                           std::uint64_t* into) const {
  const Block& b = *blocks_[static_cast<std::size_t>(column / block_columns_)];
  const long k = column % block_columns_;
  if (team_ == nullptr) {
    for (std::uint32_t left = codes; left != 0; left &= left - 1) {
      const std::uint64_t* from =
          b.bits.data() + (k * kResidueCodes + std::countr_zero(left)) * words_;
      for (long w = first_word; w < end_word; ++w) into[w - first_word] |= from[w];
    }
    return;
  }
  uniteSelected(b.codes.data() + k * nseq_, nseq_, codes, first_word, end_word, into);
}

const std::uint8_t* FamilyColumns::codes(long column) {
  return block(column).codes.data() + (column % block_columns_) * nseq_;
}

const std::uint64_t* FamilyColumns::holding(long column, int residue_code) {
  return block(column).bits.data() +
         ((column % block_columns_) * kResidueCodes + residue_code) * words_;
}

std::uint32_t FamilyColumns::present(long column) {
  return block(column).present[static_cast<std::size_t>(column % block_columns_)];
}

}  // namespace tarvelin
