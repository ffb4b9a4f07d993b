// Reads codon usage tables in the layout of the EMBOSS programs (.cut
// files):
//
//   #Species: Escherichia coli K-12
//   #CdsCount: 4317
//
//   #Codon AA Fraction Frequency Number
//   GCA    A     0.212 20.170  27069
//   GCC    A     0.270 25.650  34417
//   ...
//   TAA    *     0.640  2.010   2698
//
// Lines beginning with # are comments; lines of white space only are
// skipped. Every other line is a data line of five fields separated by white
// space: the codon (three of A C G T U in upper case, U read as T), its amino
// acid (one of ACDEFGHIKLMNPQRSTVWY, or * for a stop codon), the fraction,
// the frequency per thousand and the number of codons counted. The fraction,
// read as "%g" reads a float, is the codon's preference; the frequency and
// the number must be numbers and are not used. A codon's row is its amino
// acid; the codons of one amino acid keep the order of the file.
#pragma once

#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

// Reads the table st.codfile into st.codtab, st.ncodon, st.codlist and
// st.totcod. Like every reader, it reads st.fin from its start and leaves it
// open for the step that opened it; true at the end of the file (with fewer
// than 64 codons, too), false after showing its message, whose detail names
// the file and the line.
bool readEmbossCodonTable(RunState& st, RunHost& host);

}  // namespace tarvelin
