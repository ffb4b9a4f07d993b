#include "engine/alignment/clustal_reader.h"

#include <algorithm>
#include <vector>

#include "engine/alignment/alignment_text.h"
#include "engine/io/line_reader.h"
#include "engine/io/printable_text.h"

namespace tarvelin {
namespace {

constexpr const char* kNoHeader =
    "Alignment file %s does not begin with a line that begins with CLUSTAL, MUSCLE or PROBCONS";
constexpr const char* kNoSequence = "Alignment file %s holds no sequence after its header line";
constexpr const char* kUnknownName =
    "Line %ld of alignment file %s names sequence %s, which the first block does not hold\n%s";
constexpr const char* kMissingLine =
    "The block of alignment file %s that ends with line %ld has no line for sequence %s";

class ClustalReader : LayoutReader {
 public:
  using LayoutReader::LayoutReader;

  bool run();

 private:
  // Fails with `message` about `name` on the current line.
  bool failHere(const char* message, std::string_view name) {
    const std::string shown(name);
    return fail(format(message, in_.number(), file_.c_str(), shown.c_str(), in_.asRead().c_str()),
                in_.number());
  }
  bool sequenceLine(std::string_view line);
  // The row that `name` names in the current block, or -1 after the message.
  long rowOf(std::string_view name);
  bool endBlock();

  RowsByName rows_;
  std::vector<long> seen_in_block_;  // per row: the last block that held it
  std::vector<long> last_line_;      // per row: the number of its last line
  long block_ = 0;
  bool in_block_ = false;
  long block_lines_ = 0;
  long block_last_line_ = 0;
};

bool ClustalReader::run() {
  if (!readHeader(isClustalHeader, kNoHeader)) return false;
  while (in_.read()) {
    const std::string_view line = in_.text();
    if (isBlankLine(line)) {
      if (in_block_ && !endBlock()) return false;
      continue;
    }
    if (isConservationLine(line)) continue;
    if (!sequenceLine(line)) return false;
  }
  if (in_block_ && !endBlock()) return false;
  return checkSequences(kNoSequence, last_line_);
}

bool ClustalReader::sequenceLine(std::string_view line) {
  std::string_view name;  // not empty: the line is not blank
  const std::string_view residues = clustalResidueText(line, name);
  std::size_t bad = 0;
  const std::size_t count = decodeResidues(residues, codes_, bad);
  if (bad != std::string_view::npos) return failUnrecognized(residues.substr(bad));
  if (count == 0) return failOnLine(kNameWithoutResidues);

  if (!in_block_) {
    in_block_ = true;
    ++block_;
    block_lines_ = 0;
  }
  const long row = rowOf(name);
  if (row < 0) return false;
  seen_in_block_[static_cast<std::size_t>(row)] = block_;
  last_line_[static_cast<std::size_t>(row)] = in_.number();
  ++block_lines_;
  block_last_line_ = in_.number();
  store_.append(row, codes_.data(), count);
  return true;
}

long ClustalReader::rowOf(std::string_view name) {
  long row = rows_.find(store_, name);
  auto namedTwice = [&] {
    const std::string shown = printableText(name);
    fail(format(kNamedTwice, shown.c_str(), file_.c_str(),
                last_line_[static_cast<std::size_t>(row)], in_.number()),
         in_.number());
    return -1;
  };
  if (block_ == 1) {
    if (row >= 0) return namedTwice();
    row = rows_.add(store_, name);
    seen_in_block_.push_back(0);
    last_line_.push_back(0);
    return row;
  }
  if (row >= 0 && seen_in_block_[static_cast<std::size_t>(row)] == block_) return namedTwice();
  if (row >= 0) return row;
  failHere(kUnknownName, name);
  return -1;
}

bool ClustalReader::endBlock() {
  in_block_ = false;
  if (block_ == 1 || block_lines_ == store_.sequences()) return true;
  for (long row = 0; row < store_.sequences(); ++row) {
    if (seen_in_block_[static_cast<std::size_t>(row)] != block_) {
      return fail(format(kMissingLine, file_.c_str(), block_last_line_, store_.name(row).c_str()),
                  block_last_line_);
    }
  }
  return true;
}

}  // namespace

bool isConservationLine(std::string_view line) {
  if (line.empty() || line[0] != ' ') return false;
  for (const char c : line) {
    if (c != ' ' && c != '*' && c != ':' && c != '.') return false;
  }
  return true;
}

std::string_view clustalResidueText(std::string_view line, std::string_view& name) {
  std::size_t end = 0;
  name = nextField(line, end);
  std::string_view residues = line.substr(end);
  std::size_t last = residues.size();
  while (last > 0 && isBlank(residues[last - 1])) --last;
  std::size_t first = last;
  while (first > 0 && !isBlank(residues[first - 1])) --first;
  const std::string_view count = residues.substr(first, last - first);
  const bool digits = !count.empty() && std::all_of(count.begin(), count.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; });
  return digits ? residues.substr(0, first) : residues;
}

bool isClustalHeader(std::string_view line) {
  return startsWith(line, "CLUSTAL") || startsWith(line, "MUSCLE") || startsWith(line, "PROBCONS");
}

bool readClustal(RunState& st, RunHost& host, AlignmentStore& store) {
  ClustalReader reader(st, host, store);
  return reader.run();
}

}  // namespace tarvelin
