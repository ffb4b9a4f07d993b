// The residues of an alignment read in one pass, before its size is known:
// one byte per residue, kept in the order the file gives them, then moved
// into the run state's residue matrix once the run has allocated it.
//
// Rows are kept in bands of consecutive sequences, each band with its names
// and in blocks of memory of its own that go back to the system as soon as
// the band is in the matrix, so moving never holds the store and the whole
// matrix (or both copies of the names) at once: the
// reading of an interleaved layout (a block of every sequence, then the next
// block) and of a sequential one (one sequence after another) costs the
// matrix and a little more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/run_state.h"

namespace tarvelin {

class AlignmentStore {
 public:
  AlignmentStore();
  ~AlignmentStore();
  AlignmentStore(const AlignmentStore&) = delete;
  AlignmentStore& operator=(const AlignmentStore&) = delete;

  // Adds a sequence named `name` after the others and returns its row.
  long addSequence(std::string name);

  long sequences() const { return static_cast<long>(lengths_.size()); }
  std::string name(long row) const;
  // The number of residues given for `row` so far.
  long length(long row) const { return lengths_[static_cast<std::size_t>(row)]; }

  // Adds `count` residue codes at the end of `row`.
  void append(long row, const signed char* codes, std::size_t count);

  // Moves the residues into st.prot, which must hold st.NSEQ = sequences()
  // rows of st.NUM = length(row) columns each, and the names into st.names
  // (st.NSEQ), a band at a time on st.threads threads. The store is empty
  // afterwards.
  void moveInto(RunState& st);

 private:
  struct Band;

  Band& bandOf(long row);

  std::vector<long> lengths_;
  std::vector<std::unique_ptr<Band>> bands_;
};

}  // namespace tarvelin
