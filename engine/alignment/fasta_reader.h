// Reads a protein alignment in aligned FASTA, as aligners write it:
//
//   >NAME description
//   residues, on one line or wrapped over any number of lines
//   >NAME description
//   ...
//
// A record is a header line, which begins with '>', and the sequence lines
// up to the next header. The name is the first word after the '>' and any
// white space before it; the rest of the header is ignored. White space
// inside sequence lines is ignored, and empty lines (or lines of white space
// only) may stand anywhere. Residues are the 20 amino acids and the ambiguity
// codes B, Z, J and X in upper or lower case (lower case is read as upper
// case), and the gaps '-', '.', '~' and '*'. A UTF-8 byte order mark before
// the first line is skipped.
//
// Every record must hold the same number of columns. Rejected, with a message
// naming the file and the line: text before the first header, a header
// without a name, a record without residues, any other character in a
// sequence line, records of unequal length, and a file without a record.
#pragma once

#include <string>
#include <string_view>

#include "engine/alignment/alignment_store.h"
#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

// True when `line` is the header line of a record.
bool isFastaHeader(std::string_view line);

// Reads the alignment file st.msffile into `store`, every record of it. Like
// every reader, it reads st.fin from its start and leaves it open for the
// step that opened it; true when read, false after showing its message.
bool readFasta(RunState& st, RunHost& host, AlignmentStore& store);

}  // namespace tarvelin
