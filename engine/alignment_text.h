// What the alignment readers share about the text of a line: white space,
// the byte order mark some editors put before the first line, and the message
// for a character that is no residue.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "alignment_store.h"
#include "line_reader.h"
#include "residue_codes.h"

namespace tarvelin {

// Space, tab, and the other ASCII white space but the line end.
inline bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// True when `line` holds nothing but white space (the newer layouts count
// such a line as empty).
inline bool isBlank(std::string_view line) {
  for (const char c : line) {
    if (!isWhiteSpace(c)) return false;
  }
  return true;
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
    } else if (!isWhiteSpace(text[i])) {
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

// "Unrecognized code %s in line\n%s": `rest` begins with the character that
// is no residue, shown whole (a UTF-8 character) or as \xNN; the line is
// quoted as read.
std::string unrecognizedCode(std::string_view rest, const LineReader& in);

// The first sequence of `store` whose length differs from the first
// sequence's, or -1 when they are all alike.
long firstUnequalSequence(const AlignmentStore& store);

// The message for that sequence: its name and length, and the first
// sequence's, in alignment file `file`.
std::string unequalLengths(const AlignmentStore& store, long row, const std::string& file);

}  // namespace tarvelin
