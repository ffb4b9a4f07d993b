// Reads codon tables in the text layout of the codon usage database, as its
// pages show them and its files hold them. A table gives each codon in a
// codon group, four groups to a line on the pages:
//
//   UUU 17.6(   714)  UCU 15.2(   618)  UAU 12.3(   498)  UGU  8.1(   329)
//
// or, in the second form, with each codon's amino acid and fraction:
//
//   UUU F 0.57 17.6 (   714)  UCU S 0.15 15.2 (   618)  ...
//
// A codon group is, separated by white space: the codon (three of A C G T U
// in upper case, U read as T); in the second form the amino acid (one of
// ACDEFGHIKLMNPQRSTVWY, or * for a stop codon) and the fraction; then the
// frequency per thousand (a number, not used) and, after optional white
// space, the count: a number in parentheses, with white space allowed inside
// them. White space separates the groups; a line may hold any number.
//
// The lines before the first line that holds a codon group are skipped (the
// species and fields lines of a page). From there on every line that holds
// a codon group is a data line and must hold groups and white space only;
// lines beginning with # and lines of white space only are skipped; the first
// other line ends the table, and the rest of the file is not read (a page
// ends with its GC contents and the genetic code's name).
//
// The first group decides the form, and every group of the table has it. In
// the second form a codon's row is its amino acid, and its preference the
// fraction (read as "%g" reads a float). In the first form the row is the
// codon's amino acid in the run's genetic code, and the preference the
// codon's count divided by the sum of the counts of its row (0 for a row
// whose counts sum to 0); a count must be a finite number, 0 or more. Codons
// of one row keep the order of the file.
#pragma once

#include <string_view>

#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

enum class CodonGroupForm {
  None,       // no codon group
  Counts,     // codon, frequency, count
  Fractions,  // codon, amino acid, fraction, frequency, count
};

// The form of the first codon group that `line` holds; None when it holds
// none. A line beginning with # holds none.
CodonGroupForm firstCodonGroup(std::string_view line);

// Reads the table st.codfile into st.codtab, st.ncodon, st.codlist and
// st.totcod, with the rows of the first form from translationCode(st). Like
// every reader, it reads st.fin from its start and leaves it open for the
// step that opened it; true when the table ended (with fewer than 64 codons,
// too), false after showing its message, whose detail names the file and
// the line.
bool readCodonUsageText(RunState& st, RunHost& host);

}  // namespace tarvelin
