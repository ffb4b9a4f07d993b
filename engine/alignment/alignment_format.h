// Which layout an alignment file is written in, told by its content, never
// by its name. On the first line that holds more than white space (after a
// UTF-8 byte order mark at the start of the file):
//
//   begins with "# STOCKHOLM"                 Stockholm
//   begins with "CLUSTAL", "MUSCLE" or
//   "PROBCONS"                                Clustal
//   begins with ">"                           aligned FASTA
//   anything else, and a file without such
//   a line                                    the block-interleaved layout
#pragma once

#include <cstdio>
#include <string>

#include "engine/alignment/alignment_store.h"
#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"
#include "engine/core/run_state.h"

namespace tarvelin {

enum class AlignmentFormat { BlockInterleaved, Fasta, Clustal, Stockholm };

// Recognises the layout of `fin` from its start, and rewinds it.
AlignmentFormat recogniseAlignment(ByteSource* fin);

// Reads the alignment file st.msffile in one of the one-pass layouts (not
// BlockInterleaved) into `store`, with the reader of that layout: from the
// start of st.fin, which stays open. True with at least one sequence, all of
// one length of at least one column; false after the reader has shown its
// message.
bool readAlignmentInOnePass(RunState& st, RunHost& host, AlignmentFormat format,
                            AlignmentStore& store);

}  // namespace tarvelin
