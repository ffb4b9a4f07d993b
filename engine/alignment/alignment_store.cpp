#include "engine/alignment/alignment_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "engine/io/printable_text.h"

namespace tarvelin {

namespace {

// Sequences per band: few enough that a band of long sequences moves into
// the matrix in a few megabytes, enough that a band of short ones fills its
// first block.
constexpr long kBandRows = 256;

// Blocks are mapped from the system directly, so that each one's memory
// goes back the moment it is unmapped (the heap would keep it). The system
// only commits the pages that are written, so the unused rest of a band's
// last block costs no memory.
constexpr std::size_t kBlockBytes = std::size_t{1} << 18;

signed char* mapBlock() {
  void* block = mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return static_cast<signed char*>(block);
}

void unmapBlock(signed char* block) { munmap(block, kBlockBytes); }

// The codes as the matrix holds them; the store's bytes and the matrix never
// overlap, which lets the compiler widen many at a time.
void widen(const signed char* __restrict in, std::uint32_t count, int* __restrict out) {
  for (std::uint32_t k = 0; k < count; ++k) out[k] = in[k];
}

}  // namespace

// One band's residues in file order, and which row each run of them belongs
// to: the runs of a band cut its bytes into consecutive pieces.
struct AlignmentStore::Band {
  struct Run {
    std::uint32_t row;  // within the band
    std::uint32_t length;
  };

  ~Band() {
    for (signed char* block : blocks) {
      if (block != nullptr) unmapBlock(block);
    }
  }

  std::vector<signed char*> blocks;
  std::size_t used = kBlockBytes;  // in the last block
  std::vector<Run> runs;
};

AlignmentStore::AlignmentStore() = default;
AlignmentStore::~AlignmentStore() = default;

long AlignmentStore::addSequence(std::string name) {
  const long row = sequences();
  if (row % kBandRows == 0) bands_.push_back(std::make_unique<Band>());
  // A name is printed in the report, the pages and the table; a control
  // byte in it (a NUL above all) is shown as every message shows one.
  names_.push_back(printableText(name));
  lengths_.push_back(0);
  return row;
}

AlignmentStore::Band& AlignmentStore::bandOf(long row) {
  return *bands_[static_cast<std::size_t>(row / kBandRows)];
}

void AlignmentStore::append(long row, const signed char* codes, std::size_t count) {
  Band& band = bandOf(row);
  const auto in_band = static_cast<std::uint32_t>(row % kBandRows);
  lengths_[static_cast<std::size_t>(row)] += static_cast<long>(count);
  while (count > 0) {
    // A run never crosses from one block into the next.
    bool new_block = false;
    if (band.used == kBlockBytes) {
      band.blocks.push_back(nullptr);
      band.blocks.back() = mapBlock();
      band.used = 0;
      new_block = true;
    }
    const std::size_t piece = std::min(count, kBlockBytes - band.used);
    std::memcpy(band.blocks.back() + band.used, codes, piece);
    band.used += piece;
    if (!new_block && !band.runs.empty() && band.runs.back().row == in_band) {
      band.runs.back().length += static_cast<std::uint32_t>(piece);
    } else {
      band.runs.push_back({in_band, static_cast<std::uint32_t>(piece)});
    }
    codes += piece;
    count -= piece;
  }
}

void AlignmentStore::moveInto(RunState& st) {
  int* prot = st.prot.data();
  long column[kBandRows];
  for (std::size_t b = 0; b < bands_.size(); ++b) {
    Band& band = *bands_[b];
    std::fill(std::begin(column), std::end(column), 0L);
    std::size_t block = 0;
    std::size_t offset = 0;
    for (const Band::Run& run : band.runs) {
      const long row = static_cast<long>(b) * kBandRows + run.row;
      int* out = prot + row * st.NUM + column[run.row];
      column[run.row] += run.length;
      if (offset == kBlockBytes) {
        unmapBlock(band.blocks[block]);
        band.blocks[block++] = nullptr;
        offset = 0;
      }
      widen(band.blocks[block] + offset, run.length, out);
      offset += run.length;
    }
    bands_[b].reset();
  }
  for (long i = 0; i < st.NSEQ; ++i) st.names[i] = std::move(names_[static_cast<std::size_t>(i)]);
  names_.clear();
  lengths_.clear();
  bands_.clear();
}

}  // namespace tarvelin
