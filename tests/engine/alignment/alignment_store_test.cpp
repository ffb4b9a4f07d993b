#include "engine/alignment/alignment_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvelin {
namespace {

// The residue of row i, column c in the tests' alignments.
signed char residueAt(long i, long c) { return static_cast<signed char>((i * 7 + c * 3) % 25); }

// Appends columns [from, to) of `rows` sequences, row after row.
void appendColumns(AlignmentStore& store, long rows, long from, long to) {
  std::vector<signed char> codes;
  for (long i = 0; i < rows; ++i) {
    codes.clear();
    for (long c = from; c < to; ++c) codes.push_back(residueAt(i, c));
    store.append(i, codes.data(), codes.size());
  }
}

void expectMatrix(AlignmentStore& store, long rows, long columns) {
  RunState st;
  st.nseq = st.NSEQ = store.sequences();
  st.num = st.NUM = store.length(0);
  st.Psize = st.NSEQ * st.NUM;
  ASSERT_EQ(st.NSEQ, rows);
  ASSERT_EQ(st.NUM, columns);
  ASSERT_TRUE(st.prot.allocate(st.Psize, st.allocation_hook));
  ASSERT_TRUE(st.names.allocate(st.NSEQ, st.allocation_hook));
  store.moveInto(st);
  long wrong = 0;
  for (long i = 0; i < rows; ++i) {
    EXPECT_EQ(st.names[i], "seq" + std::to_string(i));
    for (long c = 0; c < columns; ++c) wrong += st.prot[i * columns + c] != residueAt(i, c);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(store.sequences(), 0) << "the store is empty afterwards";
}

// Rows come in bands of sequences, and each band's residues in blocks; an
// interleaved layout fills every band a little at a time, a sequential one
// each row at once, and both give the same matrix.
TEST(AlignmentStore, MovesInterleavedAndSequentialRowsIntoTheMatrix) {
  constexpr long kRows = 700;      // three bands, the last one partly filled
  constexpr long kColumns = 1500;  // several blocks per band
  AlignmentStore interleaved;
  for (long i = 0; i < kRows; ++i) interleaved.addSequence("seq" + std::to_string(i));
  for (long from = 0; from < kColumns; from += 61) {
    appendColumns(interleaved, kRows, from, std::min(from + 61, kColumns));
  }
  expectMatrix(interleaved, kRows, kColumns);

  AlignmentStore sequential;
  std::vector<signed char> codes;
  for (long i = 0; i < kRows; ++i) {
    sequential.addSequence("seq" + std::to_string(i));
    // Lines of 60, as a wrapped FASTA record gives them.
    for (long from = 0; from < kColumns; from += 60) {
      codes.clear();
      for (long c = from; c < std::min(from + 60, kColumns); ++c) codes.push_back(residueAt(i, c));
      sequential.append(i, codes.data(), codes.size());
    }
  }
  expectMatrix(sequential, kRows, kColumns);
}

// One sequence far longer than a block of the store, given in one piece.
TEST(AlignmentStore, MovesASequenceLongerThanABlock) {
  constexpr long kColumns = 1000000;
  AlignmentStore store;
  store.addSequence("seq0");
  store.addSequence("seq1");
  appendColumns(store, 2, 0, kColumns);
  expectMatrix(store, 2, kColumns);
}

}  // namespace
}  // namespace tarvelin
