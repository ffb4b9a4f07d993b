#include "engine/alignment/alignment_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "engine/core/thread_pool.h"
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

  // The names one after another, and where each ends: a name of a few
  // letters costs those letters, not a whole string object, while the
  // matrix's own array of names is filled.
  std::string names;
  std::vector<std::size_t> name_ends;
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
  Band& band = *bands_.back();
  band.names += printableText(name);
  band.name_ends.push_back(band.names.size());
  lengths_.push_back(0);
  return row;
}

std::string AlignmentStore::name(long row) const {
  const Band& band = *bands_[static_cast<std::size_t>(row / kBandRows)];
  const auto k = static_cast<std::size_t>(row % kBandRows);
  const std::size_t start = k == 0 ? 0 : band.name_ends[k - 1];
  return band.names.substr(start, band.name_ends[k] - start);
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
  ResidueCode* prot = st.prot.data();
  // The bands lie in rows of their own of the matrix, so they move side by
  // side; the first writes to the matrix's pages are what this costs most.
  // Each thread fills a 2 MB page of the matrix at a time while the store
  // still holds the rest of its band's rows, so the threads are kept to one
  // per 80 MB of matrix: their pages in filling stay within 3 % of it.
  const long most = std::max(1L, st.NSEQ * st.NUM / (80L << 20));
  const int threads = static_cast<int>(std::min<long>(threadCount(st.threads), most));
  forEachChunk(static_cast<long>(bands_.size()), threads, [&](long b) {
    Band& band = *bands_[static_cast<std::size_t>(b)];
    long column[kBandRows] = {};
    std::size_t block = 0;
    std::size_t offset = 0;
    for (const Band::Run& run : band.runs) {
      const long row = b * kBandRows + run.row;
      ResidueCode* out = prot + row * st.NUM + column[run.row];
      column[run.row] += run.length;
      if (offset == kBlockBytes) {
        unmapBlock(band.blocks[block]);
        band.blocks[block++] = nullptr;
        offset = 0;
      }
      std::memcpy(out, band.blocks[block] + offset, run.length);
      offset += run.length;
    }
    std::size_t start = 0;
    for (std::size_t k = 0; k < band.name_ends.size(); ++k) {
      st.names[b * kBandRows + static_cast<long>(k)] =
          band.names.substr(start, band.name_ends[k] - start);
      start = band.name_ends[k];
    }
    bands_[static_cast<std::size_t>(b)].reset();
  });
  lengths_.clear();
  bands_.clear();
}

}  // namespace tarvelin
