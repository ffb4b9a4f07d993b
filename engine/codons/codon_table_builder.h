// Fills the run's codon preference table one codon at a time. Every reader of
// a codon table layout stores its codons through a builder, so that all
// layouts take and refuse the same tables, with the same messages.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/run_host.h"
#include "engine/core/run_state.h"
#include "engine/io/line_reader.h"

namespace tarvelin {

// A codon as its three base codes, each 0 to 3 (see residue_codes.h).
using Codon = std::array<int, 3>;

// The letters of the layouts that write codons and amino acids as letters.
// A codon is three of A C G T U in upper case, U being read as T; nullopt
// for anything else.
std::optional<Codon> codonOfLetters(std::string_view letters);

// The row of an amino acid's one-letter code (upper case), 20 for "*", the
// stop codons; -1 for anything else.
int rowOfAminoAcid(char letter);

// What a layout's preference column holds: any preference of zero or more,
// or a fraction of the codon's amino acid, which is at most 1.
enum class PreferenceColumn { Preference, Fraction };

class CodonTableBuilder {
 public:
  // Starts st's table empty (st.ncodon and st.totcod at 0). Messages name the
  // file st.codfile; their detail is the file and the line that gave the codon.
  CodonTableBuilder(RunState& st, RunHost& host,
                    PreferenceColumn column = PreferenceColumn::Preference);
  CodonTableBuilder(const CodonTableBuilder&) = delete;
  CodonTableBuilder& operator=(const CodonTableBuilder&) = delete;

  // True when `residue` (a residue code, 20 for the stops) can take one more
  // codon; a residue takes 8. Otherwise shows why, quoting the current line
  // of `in`, and returns false.
  bool hasRoom(int residue, const LineReader& in);

  // Stores `codon` as the next codon of `residue`: its bases in st.codlist,
  // its preference in st.codtab, counted in st.ncodon and st.totcod. The
  // current line of `in` gave it. Refuses, after showing why, a residue
  // without room, a codon that was given before (for any residue), and a
  // preference that is not a finite number (nan, an infinity, or a number
  // too large for a float, which reads as an infinity), a negative one, and
  // in a column of fractions one above 1. Returns true when the
  // codon was stored. `written` is the codon as the line writes it, for the
  // message of a codon given twice; empty: its bases in the letters A C G T.
  bool add(int residue, const Codon& codon, float preference, const LineReader& in,
           std::string_view written = {});

  // Replaces the preference of the `slot`-th codon stored for `residue`, for
  // a layout whose preferences follow from the whole table once it is read.
  // The caller sees to it that `preference` is a finite number.
  void setPreference(int residue, int slot, float preference);

  // True once the table holds all 64 codons, each given once.
  bool complete() const;

 private:
  bool fail(const std::string& text, const LineReader& in);

  RunState& st_;
  RunHost& host_;
  PreferenceColumn column_;
  // The line that gave each codon, by 16 * b1 + 4 * b2 + b3; 0 while none has.
  std::array<long, 64> given_on_{};
};

}  // namespace tarvelin
