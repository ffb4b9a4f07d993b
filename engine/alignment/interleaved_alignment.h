// The two interleaved layouts, the block-interleaved one (alignment_reader.h)
// and Clustal (clustal_reader.h), read from a regular file on the engine's
// threads. In these layouts every block of the file holds a piece of every
// sequence, so a piece of the file cannot tell alone where its residues go;
// the reading takes three steps, each over pieces of whole lines cut from the
// bytes alone (never from the number of threads):
//
//   1. every piece is read on its own, and each of its lines becomes one
//      record of 32 bits: what kind of line it is (empty, a conservation
//      line, the line that ends a header) and, read as a sequence line, its
//      number of residues and a short hash of its name;
//   2. the records are walked in file order as the layout's reader walks the
//      lines, which gives the alignment's size, the column each block begins
//      at, the row and block of every piece's first sequence line, and the
//      names of the first block;
//   3. once the run has made the residue matrix, every piece is read again
//      and its residues are decoded straight into their places.
//
// So besides the matrix the reading holds four bytes a line and the pieces
// being read, never a second copy of the residues.
//
// As the reading in blocks of the sequential layouts (chunked_alignment.h),
// it shows no message: it takes only what the layout's reader accepts whole,
// with the same names and residues, and gives up on everything else (any line
// the reader would refuse, and besides, as no aligner writes them, later
// blocks whose sequences stand in another order than the first block's and
// blocks whose lines hold unequal numbers of residues). The run then reads
// the file with the layout's reader, whose message is the one the user sees
// (or, for those rarer files, whose reading is the one the run uses).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/alignment/alignment_format.h"
#include "engine/core/run_state.h"

namespace tarvelin {

class InterleavedAlignment {
 public:
  // The file is cut into pieces of about `piece_bytes` (the tests cut small
  // texts into many).
  static constexpr std::size_t kPieceBytes = std::size_t{1} << 18;
  explicit InterleavedAlignment(std::size_t piece_bytes = kPieceBytes);
  ~InterleavedAlignment();
  InterleavedAlignment(const InterleavedAlignment&) = delete;
  InterleavedAlignment& operator=(const InterleavedAlignment&) = delete;

  // Steps 1 and 2 on the regular file `path`, in `format` (BlockInterleaved
  // or Clustal), on `threads` threads. True when the layout's reader would
  // read it without a message, in the way this reading reads it.
  bool read(const std::string& path, AlignmentFormat format, int threads);

  // After a successful read: the alignment's size.
  long sequences() const { return sequences_; }
  long columns() const { return columns_; }

  // Step 3: the residues into st.prot, which must hold st.NSEQ = sequences()
  // rows of st.NUM = columns() each, and the names into st.names, on
  // st.threads threads. False when the file no longer reads as it did in
  // read() (it changed, or its read failed); st.prot is then incomplete.
  bool moveInto(RunState& st);

 private:
  struct Piece {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<std::uint32_t> records;  // one a line
    long first_block = 0;                // of its first sequence line, from the merge
    long first_row = 0;
    bool header_first = false;  // Clustal: its first line of more than white space is a header
  };

  bool cutPieces();
  bool readPiece(const Piece& piece, std::vector<char>& bytes) const;
  void scanPiece(std::size_t index, std::string_view text);
  bool mergeBlockInterleaved();
  bool mergeClustal();
  bool readFirstNames();
  bool fillPiece(RunState& st, const Piece& piece, std::string_view text) const;
  std::string_view name(long row) const;

  std::size_t piece_bytes_;
  bool clustal_ = false;
  int fd_ = -1;
  std::size_t size_ = 0;
  std::int64_t modified_ = 0;  // nanoseconds, as fstat gave them
  std::vector<Piece> pieces_;
  std::vector<char> refused_;  // per piece, from step 1

  long sequences_ = 0;
  long columns_ = 0;
  std::vector<long> block_columns_;  // the column each block begins at
  std::size_t names_piece_ = 0;      // where the first block's first line is
  std::size_t names_line_ = 0;
  std::string names_;  // the first block's names as the file writes them
  std::vector<std::size_t> name_ends_;
};

}  // namespace tarvelin
