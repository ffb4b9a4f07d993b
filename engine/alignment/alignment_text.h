// What the alignment readers share about the text of a line: white space,
// the byte order mark some editors put before the first line, and the message
// for a character that is no residue; and what the readers of the one-pass
// layouts share besides: their state while reading, and how they fail.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/alignment/alignment_store.h"
#include "engine/core/byte_source.h"
#include "engine/core/residue_codes.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"
#include "engine/io/line_reader.h"

namespace tarvelin {

// The field of `line` at `at` or after the white space there: the characters
// up to the next white space or the end. `at` moves past it; the field is
// empty when only white space is left.
inline std::string_view nextField(std::string_view line, std::size_t& at) {
  while (at < line.size() && isBlank(line[at])) ++at;
  const std::size_t start = at;
  while (at < line.size() && !isBlank(line[at])) ++at;
  return line.substr(start, at - start);
}

// Decodes the residues of `text` with the newer layouts' alphabet into
// `codes`, which grows to hold them, skipping white space. Returns the number
// of codes; `bad` is the offset of the first character that is neither a
// residue nor white space, or npos when there is none.
inline std::size_t decodeResidues(std::string_view text, std::vector<signed char>& codes,
                                  std::size_t& bad) {
  if (codes.size() < text.size()) codes.resize(text.size());
  signed char* out = codes.data();
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const signed char residue = kAlignedResidueTable[static_cast<unsigned char>(text[i])];
    if (residue >= 0) {
      out[count++] = residue;
    } else if (!isBlank(text[i])) {
      bad = i;
      return count;
    }
  }
  bad = std::string_view::npos;
  return count;
}

// The current line without a UTF-8 byte order mark, which is skipped where it
// begins the file.
std::string_view withoutByteOrderMark(const LineReader& in);

// Reads lines from `in` up to the first that holds more than white space and
// sets `line` to it, without a byte order mark. False when the file ends
// before such a line.
bool readFirstTextLine(LineReader& in, std::string_view& line);

// For a sequence line that holds a name and no residue, in the layouts whose
// sequence lines begin with the name: takes the line's number, the file and
// the line as read.
inline constexpr const char* kNameWithoutResidues =
    "Line %ld of alignment file %s holds a name but no residues\n%s";

// For a sequence name given a second time where each sequence is named once:
// takes the name, the file and the numbers of the two lines.
inline constexpr const char* kNamedTwice =
    "Sequence %s is named twice in alignment file %s (lines %ld and %ld)";

// "Unrecognized code %s in line\n%s": `rest` begins with the character that
// is no residue, shown whole (a UTF-8 character) or as \xNN; the line is
// quoted as read.
std::string unrecognizedCode(std::string_view rest, const LineReader& in);

// The message for a sequence of `store` whose length differs from the first
// sequence's: its name and length, and the first sequence's, in alignment
// file `file`.
std::string unequalLengths(const AlignmentStore& store, long row, const std::string& file);

// The rows of a store by their names, for the layouts whose sequence lines
// name their sequence. Files give the sequences in one order as a rule, so
// the row after the one last found or added (after the last row, the first)
// is tried before the names are looked up.
class RowsByName {
 public:
  // The row of `store` that `name` names, or -1.
  long find(const AlignmentStore& store, std::string_view name);
  // Adds a sequence named `name` to `store` and returns its row.
  long add(AlignmentStore& store, std::string_view name);

 private:
  std::unordered_map<std::string, long> rows_;
  long previous_ = -1;
};

// The base of the readers of the aligned FASTA, Clustal and Stockholm
// layouts: the file being read (st.fin, named st.msffile in messages), the
// store it fills, and the ways to fail,
// each of which shows its message with the file and a line as its detail and
// returns false.
class LayoutReader {
 public:
  LayoutReader(RunState& st, RunHost& host, AlignmentStore& store)
      : in_(st.fin), file_(st.msffile), store_(store), host_(host) {}

 protected:
  bool fail(const std::string& text, long line);
  // Fails on the current line with `message`, which takes the line's number,
  // the file and the line as read.
  bool failOnLine(const char* message);
  // Fails on the current line with the message for the character that
  // `rest`, a part of the line, begins with.
  bool failUnrecognized(std::string_view rest);

  // Reads the header line, the first line that holds more than white space:
  // true when `is_header` accepts it, else fails with `no_header`, which
  // takes the file.
  bool readHeader(bool (*is_header)(std::string_view), const char* no_header);

  // The checks once the alignment has been read: fails with `no_sequence`,
  // which takes the file, when the store holds no sequence, and with the
  // message for unequal lengths on the line that `last_line` (per row) gives
  // for the first sequence whose length differs from the first's.
  bool checkSequences(const char* no_sequence, const std::vector<long>& last_line);

  LineReader in_;
  const std::string& file_;
  AlignmentStore& store_;
  std::vector<signed char> codes_;  // the decoded residues of the current line

 private:
  RunHost& host_;
};

}  // namespace tarvelin
