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

#include <string>

#include "engine/alignment/alignment_store.h"
#include "engine/core/byte_source.h"
#include "engine/core/run_host.h"

namespace tarvelin {

enum class AlignmentFormat { BlockInterleaved, Fasta, Clustal, Stockholm };

// Recognises the layout of `fin` from its start, and rewinds it.
AlignmentFormat recogniseAlignment(ByteSource* fin);

// Reads an alignment in one of the one-pass layouts (not BlockInterleaved)
// from the start of `fin` into `store`; `file` names it in messages. Returns
// true with at least one sequence, all of one length of at least one column;
// false after the reader has shown its message.
bool readAlignmentInOnePass(AlignmentFormat format, RunHost& host, ByteSource* fin,
                            const std::string& file, AlignmentStore& store);

}  // namespace tarvelin
