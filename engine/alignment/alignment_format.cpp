#include "alignment_format.h"

#include "alignment_text.h"
#include "clustal_reader.h"
#include "fasta_reader.h"
#include "line_reader.h"
#include "stockholm_reader.h"

namespace tarvelin {

AlignmentFormat recogniseAlignment(std::FILE* fin) {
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
  std::rewind(fin);
  return format;
}

bool readAlignmentInOnePass(AlignmentFormat format, RunHost& host, std::FILE* fin,
                            const std::string& file, AlignmentStore& store) {
  switch (format) {
    case AlignmentFormat::Fasta:
      return readFasta(host, fin, file, store);
    case AlignmentFormat::Clustal:
      return readClustal(host, fin, file, store);
    case AlignmentFormat::Stockholm:
      return readStockholm(host, fin, file, store);
    case AlignmentFormat::BlockInterleaved:
      break;
  }
  return false;
}

}  // namespace tarvelin
