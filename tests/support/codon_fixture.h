// A complete codon preference table for tests: every residue's codons share
// its preference equally, the stop codons stand under "End". And the reading
// of a table by one of the codon table readers, with what it stored and said.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/codons/codon_table.h"
#include "engine/core/residue_codes.h"
#include "tests/support/memory_file.h"
#include "tests/support/recording_host.h"

namespace tarvelin::testing {

// The codon lines, one per codon of the standard code, grouped by residue in
// residue-code order; each ends with "\n".
inline std::vector<std::string> codonLines() {
  std::vector<std::string> lines;
  const char* letters = "ACDEFGHIKLMNPQRSTVWYX";
  for (int r = 0; r < 21; ++r) {
    std::vector<std::string> codons;
    for (int i = 0; i < 64; ++i) {
      if (the_code[i] == letters[r]) {
        codons.push_back({code[i / 16], code[(i / 4) % 4], code[i % 4]});
      }
    }
    for (const std::string& codon : codons) {
      char line[80];
      std::snprintf(line, sizeof line, "%s     %s     10.00     2.00     %.4f\n", reslist[r],
                    codon.c_str(), 1.0 / static_cast<double>(codons.size()));
      lines.push_back(line);
    }
  }
  return lines;
}

inline const std::string kCodonHeader = "AmAcid  Codon     Number    /1000     Fraction   ..\n";

inline std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// What a reader did with a text: its result (ReadCodon's 0 or 1, or another
// reader's false or true as 0 or 1), and its messages with their details.
struct CodonReading {
  int result = 0;
  std::vector<std::string> messages;
  std::vector<std::string> details;
};

// Reads `text` into `st` with `reader`, which takes it from st.fin as every
// reader does (ReadCodon, in the program's own form, through a lambda).
template <typename Reader>
CodonReading readCodonText(Reader reader, RunState& st, const std::string& text) {
  RecordingHost host;
  MemoryFile file(text);
  CodonReading reading;
  st.fin = file.get();
  reading.result = reader(st, host);
  st.fin = nullptr;  // the memory file closes it
  reading.messages = host.texts();
  for (const Message& m : host.messages) reading.details.push_back(m.detail);
  return reading;
}

// Checks that `reading` failed with `message` as its only message, whose
// detail names `file` and `line`.
inline void expectRefusal(const CodonReading& reading, const std::string& message,
                          const std::string& file, long line) {
  EXPECT_EQ(reading.result, 0);
  EXPECT_EQ(reading.messages, std::vector<std::string>{message});
  EXPECT_EQ(reading.details, std::vector<std::string>{file + ", line " + std::to_string(line)});
}

// A codon with its preference as rowOf shows it: "TTT 0.75" (nine digits,
// which tell every two floats apart).
inline std::string codonEntry(const std::string& codon, float preference) {
  char entry[40];
  std::snprintf(entry, sizeof entry, "%s %.9g", codon.c_str(), static_cast<double>(preference));
  return entry;
}

// The codons stored in `row`, in their order, in DNA letters with their
// preferences.
inline std::vector<std::string> rowOf(const RunState& st, int row) {
  std::vector<std::string> codons;
  for (int k = 0; k < st.ncodon[row]; ++k) {
    const std::string letters = {code[st.codlist[row][k][0]], code[st.codlist[row][k][1]],
                                 code[st.codlist[row][k][2]]};
    codons.push_back(codonEntry(letters, st.codtab[row][k]));
  }
  return codons;
}

}  // namespace tarvelin::testing
