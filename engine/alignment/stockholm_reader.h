// Reads a protein alignment in the Stockholm layout, as protein family
// databases and HMMER write it, with one line per sequence or interleaved:
//
//   # STOCKHOLM 1.0
//   #=GF ID   family
//   NAME1     residues
//   NAME2     residues
//   #=GR NAME1 SS  annotation
//   #=GC SS_cons   annotation
//   //
//
// The header line begins with "# STOCKHOLM". Then every line is skipped that
// is empty (or holds only white space) or begins with '#': the #=GF, #=GS,
// #=GR and #=GC annotation lines and comments. Every other line is a sequence
// line of exactly two fields separated by white space, the name and the
// residues; the lines of one name are joined in file order, and the first
// line of each name gives the sequence's place. A line that begins with "//"
// ends the alignment: only the first alignment of a file is read, and what
// follows it is ignored. Residues are the 20 amino acids and the ambiguity
// codes B, Z, J and X in upper or lower case (lower case, as insert columns
// are written, is read as upper case), and the gaps '-', '.', '~' and '*'. A
// UTF-8 byte order mark before the header is skipped.
//
// Rejected, with a message naming the file and the line: a missing header, a
// sequence line of one field or of more than two, any other character among
// the residues, sequences of unequal length, no sequence before the "//"
// line, and a file that ends before it.
#pragma once

#include <string>
#include <string_view>

#include "engine/alignment/alignment_store.h"
#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

// True when `line` is a Stockholm header line.
bool isStockholmHeader(std::string_view line);

// Reads the alignment file st.msffile into `store`, every sequence of it. Like
// every reader, it reads st.fin from its start and leaves it open for the
// step that opened it; true when read, false after showing its message.
bool readStockholm(RunState& st, RunHost& host, AlignmentStore& store);

}  // namespace tarvelin
