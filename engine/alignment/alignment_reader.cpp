#include "engine/alignment/alignment_reader.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/alignment/alignment_store.h"
#include "engine/alignment/alignment_text.h"
#include "engine/core/checked_arrays.h"
#include "engine/core/residue_codes.h"
#include "engine/io/line_reader.h"
#include "engine/io/printable_text.h"

namespace tarvelin {
namespace {

constexpr const char* kNoHeaderEnd =
    "Alignment file %s ends before the line beginning \"//\" that ends its header";
constexpr const char* kNoFirstBlock = "Alignment file %s ends before its first block of sequences";
constexpr const char* kEndInFirstBlock =
    "Alignment file %s ends inside its first block, after line %ld\n"
    "(the first block must be ended by an empty line)";
constexpr const char* kEmptyFirstBlock =
    "The first block of alignment file %s holds no sequence line\n(line %ld is empty)";
constexpr const char* kEndInBlock =
    "Alignment file %s ends inside a block, after line %ld\n"
    "(every block needs a line for each of the %ld sequences)";
constexpr const char* kEmptySequenceLine =
    "Line %ld of alignment file %s is empty where a sequence line belongs\n"
    "(every block needs a line for each of the %ld sequences)";
constexpr const char* kNoName = "Line %ld of alignment file %s holds no sequence name\n%s";
constexpr const char* kWidthMismatch =
    "Line %ld of alignment file %s holds %ld residues, the block's first line %ld\n%s";
constexpr const char* kBlockNotEnded =
    "Line %ld of alignment file %s should be the empty line that ends a block\n%s";
constexpr const char* kTextAfterEnd =
    "Line %ld of alignment file %s follows more than one empty line\n"
    "(blocks are separated by exactly one empty line)\n%s";
constexpr const char* kChanged =
    "Alignment file %s changed while it was being read\n"
    "(line %ld gives other counts than the first reading)";

// One reading pass over the file. The pass keeps its own position in the
// current row; in the filling pass it refuses to store outside the arrays
// sized by the counting pass. A counting pass given a store keeps the
// names and residues there as well: the file is then read once.
class AlignmentPass {
 public:
  AlignmentPass(RunState& st, RunHost& host, ByteSource* fin, bool fill,
                AlignmentStore* store = nullptr)
      : st_(st), host_(host), in_(fin), fill_(fill), store_(store) {}

  bool run(long& ns, long& num);

 private:
  bool fail(const std::string& text) {
    showError(host_, text, lineDetail(st_.msffile, in_.number()));
    return false;
  }
  // Reads the sequence line of row `row` from the current line, adding its
  // residues from column `first` on. Sets `width` to the number of residues.
  bool sequenceLine(long row, long first, bool store_name, long& width);
  bool skipToFirstBlock();
  bool firstBlock(long& ns, long& num);
  bool laterBlocks(long ns, long& num);
  bool onlyEmptyLinesLeft();

  const char* file() const { return st_.msffile.c_str(); }

  RunState& st_;
  RunHost& host_;
  LineReader in_;
  const bool fill_;
  AlignmentStore* const store_;
  std::vector<signed char> codes_;                    // a line's residues, for the store
  std::unordered_map<std::string, long> name_lines_;  // the first block's, by name
};

bool AlignmentPass::run(long& ns, long& num) {
  if (!skipToFirstBlock()) return false;
  if (!firstBlock(ns, num)) return false;
  if (!laterBlocks(ns, num)) return false;
  if (fill_ && (ns != st_.NSEQ || num != st_.NUM)) {
    return fail(format(kChanged, file(), in_.number()));
  }
  return true;
}

bool AlignmentPass::skipToFirstBlock() {
  do {
    if (!in_.read()) return fail(format(kNoHeaderEnd, file()));
  } while (!startsWith(in_.text(), "//"));
  for (int skipped = 0; skipped < 2; ++skipped) {
    if (!in_.read()) return fail(format(kNoFirstBlock, file()));
  }
  return true;
}

bool AlignmentPass::firstBlock(long& ns, long& num) {
  long sequences = 0;
  long first_width = 0;
  // Files without a ruler line put further empty lines before the first
  // block (three after "//" is common); a header followed by nothing but
  // empty lines still has a first block without sequences.
  long first_empty = 0;
  for (;;) {
    if (!in_.read()) {
      if (sequences == 0 && first_empty > 0) {
        showError(host_, format(kEmptyFirstBlock, file(), first_empty),
                  lineDetail(st_.msffile, first_empty));
        return false;
      }
      return fail(format(kEndInFirstBlock, file(), in_.number()));
    }
    if (in_.text().empty() && sequences == 0) {
      if (first_empty == 0) first_empty = in_.number();
      continue;
    }
    if (in_.text().empty()) break;
    if (fill_ && sequences >= st_.NSEQ) return fail(format(kChanged, file(), in_.number()));
    long width = 0;
    if (!sequenceLine(sequences, 0, true, width)) return false;
    if (sequences == 0) {
      first_width = width;
    } else if (width != first_width) {
      return fail(
          format(kWidthMismatch, in_.number(), file(), width, first_width, in_.asRead().c_str()));
    }
    ++sequences;
  }
  ns = sequences;
  num = first_width;
  return true;
}

bool AlignmentPass::laterBlocks(long ns, long& num) {
  for (;;) {
    // The column-number line, or the end of the alignment.
    if (!in_.read()) return true;
    if (in_.text().empty()) return onlyEmptyLinesLeft();
    long first_width = 0;
    for (long row = 0; row < ns; ++row) {
      if (!in_.read()) return fail(format(kEndInBlock, file(), in_.number(), ns));
      if (in_.text().empty()) {
        return fail(format(kEmptySequenceLine, in_.number(), file(), ns));
      }
      long width = 0;
      if (!sequenceLine(row, num, false, width)) return false;
      if (row == 0) {
        first_width = width;
      } else if (width != first_width) {
        return fail(
            format(kWidthMismatch, in_.number(), file(), width, first_width, in_.asRead().c_str()));
      }
    }
    num += first_width;
    // The empty line that ends the block; the last block may end the file.
    if (!in_.read()) return true;
    if (!in_.text().empty()) {
      return fail(format(kBlockNotEnded, in_.number(), file(), in_.asRead().c_str()));
    }
  }
}

bool AlignmentPass::onlyEmptyLinesLeft() {
  while (in_.read()) {
    if (!in_.text().empty()) {
      return fail(format(kTextAfterEnd, in_.number(), file(), in_.asRead().c_str()));
    }
  }
  return true;
}

bool AlignmentPass::sequenceLine(long row, long first, bool store_name, long& width) {
  const std::string_view line = in_.text();
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  const std::size_t name_start = i;
  while (i < line.size() && line[i] != ' ') ++i;
  if (i == name_start) {
    return fail(format(kNoName, in_.number(), file(), in_.asRead().c_str()));
  }
  const std::string_view name = line.substr(name_start, i - name_start);
  if (store_name) {
    // Weights and trees find their sequences by name; two lines of one name
    // in the first block would take each other's weight.
    const auto [given, is_new] = name_lines_.emplace(std::string(name), in_.number());
    if (!is_new) {
      const std::string shown = printableText(name);
      return fail(format(kNamedTwice, shown.c_str(), file(), given->second, in_.number()));
    }
    if (fill_) st_.names[row] = printableText(name);
    if (store_ != nullptr) store_->addSequence(std::string(name));
  }
  while (i < line.size() && line[i] == ' ') ++i;

  long column = first;
  // The store's codes: one slot for each byte left, written in place.
  if (store_ != nullptr && codes_.size() < line.size() - i) codes_.resize(line.size() - i);
  signed char* const kept = store_ != nullptr ? codes_.data() : nullptr;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ') {
      if (i + 1 < line.size() && line[i + 1] == ' ') break;
      continue;
    }
    const int residue = residueCode(c);
    if (residue < 0) return fail(unrecognizedCode(line.substr(i), in_));
    if (fill_) {
      if (column >= st_.NUM) return fail(format(kChanged, file(), in_.number()));
      Put2D(host_, st_.prot.data(), st_.NUM, row, column, static_cast<ResidueCode>(residue),
            st_.Psize);
    }
    if (kept != nullptr) kept[column - first] = static_cast<signed char>(residue);
    ++column;
  }
  width = column - first;
  if (kept != nullptr) store_->append(row, kept, static_cast<std::size_t>(width));
  if (width == 0) {
    return fail(format(kNameWithoutResidues, in_.number(), file(), in_.asRead().c_str()));
  }
  return true;
}

}  // namespace

int ReadSeq(RunState& st, RunHost& host, ByteSource* fin, long& ns, long& num, int numonly) {
  AlignmentPass pass(st, host, fin, numonly == 0);
  return pass.run(ns, num) ? 1 : 0;
}

bool readBlockInterleavedOnce(RunState& st, RunHost& host, ByteSource* fin, long& ns, long& num,
                              AlignmentStore& store) {
  AlignmentPass pass(st, host, fin, false, &store);
  return pass.run(ns, num);
}

}  // namespace tarvelin
