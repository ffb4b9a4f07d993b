#include "engine/alignment/alignment_format.h"

#include "engine/alignment/alignment_text.h"
#include "engine/alignment/clustal_reader.h"
#include "engine/alignment/fasta_reader.h"
#include "engine/alignment/stockholm_reader.h"
#include "engine/io/line_reader.h"

namespace tarvelin {

AlignmentFormat recogniseAlignment(ByteSource* fin) {
  AlignmentFormat format = AlignmentFormat::BlockInterleaved;
  {
    LineReader in(fin);
    std::string_view line;
    if (readFirstTextLine(in, line)) {
      if (isStockholmHeader(line)) {
        format = AlignmentFormat::Stockholm;
      } else if (isClustalHeader(line)) {
        format = AlignmentFormat::Clustal;
      } else if (isFastaHeader(line)) {
        format = AlignmentFormat::Fasta;
      }
    }
  }
  fin->rewind();
  return format;
}

bool readAlignmentInOnePass(RunState& st, RunHost& host, AlignmentFormat format,
                            AlignmentStore& store) {
  switch (format) {
    case AlignmentFormat::Fasta:
      return readFasta(st, host, store);
    case AlignmentFormat::Clustal:
      return readClustal(st, host, store);
    case AlignmentFormat::Stockholm:
      return readStockholm(st, host, store);
    case AlignmentFormat::BlockInterleaved:
      break;
  }
  return false;
}

}  // namespace tarvelin
