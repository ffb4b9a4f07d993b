// Codon tables in every layout the program reads, recognised by what the
// file holds (never by its name) and handed to the reader of their layout:
//
//   - a file with a line beginning "AmAcid" is in the program's own layout
//     (codon_table.h);
//   - else a file with a line that holds a codon group, such as
//     "UUU 17.6(   714)", is the codon usage database's text
//     (codon_usage_text.h);
//   - else a file whose first line that is not white space only begins with
//     # or with a codon is an EMBOSS table (emboss_codon_table.h);
//   - anything else goes to the program's own reader, whose message says
//     what it misses.
#pragma once

#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

enum class CodonLayout {
  Preference,      // the program's own: residue names, codons, three numbers
  UsageCounts,     // the codon usage database's text: codons and counts
  UsageFractions,  // the same with amino acids and fractions
  Emboss,          // EMBOSS .cut: codon, amino acid, fraction, frequency, number
};

// The layout of the file `fin`, read from its start; `fin` is rewound to its
// start afterwards.
CodonLayout recogniseCodonLayout(ByteSource* fin);

// Reads the codon table st.codfile, in whichever layout it is, into
// st.codtab, st.ncodon, st.codlist and st.totcod. A genetic code chosen for
// the run (st.genetic_code) gives the rows of a table without amino acids;
// with a table that names its amino acids it is refused. Like every reader,
// it reads st.fin from its start and leaves it open for the step that
// opened it; true when read (the table may hold fewer than 64 codons), false
// after showing its message.
bool readCodonTable(RunState& st, RunHost& host);

}  // namespace tarvelin
