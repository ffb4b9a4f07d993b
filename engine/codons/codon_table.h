// The codon preference table of the target organism, and the genetic code
// used to translate the best DNA sequence back into protein.
//
// The codon preference file, as a user writes it (columns counted from 1):
//
//   any lines, skipped, up to the header: a line beginning "AmAcid"
//   then one line per codon, until a line beginning "Tab", the end of the
//   file, or the 64th codon:
//     columns 1-3   residue: Ala Cys Asp Glu Phe Gly His Ile Lys Leu Met Asn
//                   Pro Gln Arg Ser Thr Val Trp Tyr, or End for stop codons
//                   (exact case; "Alanine" is read as Ala)
//     columns 9-11  the codon, three of A C G T
//     from 13 on    three numbers (for instance the count, the count per
//                   thousand, and the fraction); the third is the codon's
//                   preference, used as the probability that the residue
//                   is written with this codon, and must be a finite number
//   lines that begin with a space, and empty lines, are skipped.
//
// Each codon may be given once. A run needs all 64 codons, at most 8 for one
// residue.
#pragma once

#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

// Three-letter residue names by residue code; "End" (code 20) for stops.
inline constexpr const char* reslist[21] = {"Ala", "Cys", "Asp", "Glu", "Phe", "Gly", "His",
                                            "Ile", "Lys", "Leu", "Met", "Asn", "Pro", "Gln",
                                            "Arg", "Ser", "Thr", "Val", "Trp", "Tyr", "End"};

// The standard genetic code; codon b1 b2 b3 (base codes) is letter 16*b1 + 4*b2 + b3.
// X marks the stop codons.
inline constexpr char the_code[] =
    "KNKNTTTTRSRSIIMIQHQHPPPPRRRRLLLLEDEDAAAAGGGGVVVVXYXYSSSSXCWCLFLF";

// Reads the codon table from `fin` into st.codtab, st.ncodon, st.codlist and
// st.totcod. Returns 1 when the table ended (which may be before 64 codons),
// 0 after it has shown its message, whose detail names the file and the line
// the reader stopped at. Unlike the newer readers, ReadCodon keeps the
// program's own form: the stream as an argument (the run passes st.fin), 1
// or 0.
int ReadCodon(RunState& st, RunHost& host, ByteSource* fin);

// 1 when the first n characters of s1 and s2 are equal (case-sensitive).
int same(const char* s1, const char* s2, int n);

// Translates nbase base codes from bases[iframe] on, one letter per codon into
// prot ('.' where a codon holds a -1), by `genetic_code` (64 letters ordered
// as the_code). Not NUL-terminated. Returns 1.
int translate(const int* bases, long nbase, char* prot, long iframe,
              const char* genetic_code = the_code);

// The letters of the run's genetic code: the table chosen in st.genetic_code,
// or the standard code when none was chosen.
const char* translationCode(const RunState& st);

}  // namespace tarvelin
