// The reading of the interleaved layouts in pieces of the file against the
// layout's own reader: for every text, the same names and residues where the
// reading takes it, and a refusal wherever the reader has a message (the run
// then reads the file again with the reader, which shows it). Each text is
// read in pieces of 7 bytes (lines longer than a piece), of 64 bytes (blocks
// across pieces) and of the run's size, on one thread and on three.
#include "engine/alignment/interleaved_alignment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/alignment/alignment_reader.h"
#include "engine/alignment/clustal_reader.h"
#include "tests/engine/alignment/aligned_reading.h"
#include "tests/support/gzip.h"
#include "tests/support/temp_dir.h"

namespace tarvelin {
namespace {

using testing::AlignedReading;
using testing::MemoryFile;
using testing::RecordingHost;
using testing::TempDir;

std::vector<std::string> rowsOf(const RunState& st) {
  std::vector<std::string> rows;
  for (long i = 0; i < st.nseq; ++i) {
    std::string row;
    for (long c = 0; c < st.num; ++c) row += pcode[st.prot[i * st.num + c]];
    rows.push_back(row);
  }
  return rows;
}

void allocate(RunState& st) {
  st.NSEQ = st.nseq;
  st.NUM = st.num;
  st.Psize = st.NSEQ * st.NUM;
  EXPECT_TRUE(st.prot.allocate(st.Psize, st.allocation_hook));
  EXPECT_TRUE(st.names.allocate(st.NSEQ, st.allocation_hook));
}

// The block-interleaved reader's two passes, as the run reads them.
AlignedReading readBlockInterleaved(const std::string& text) {
  AlignedReading result;
  RunState st;
  st.msffile = "test.msf";
  RecordingHost host;
  MemoryFile counting(text);
  if (ReadSeq(st, host, counting.get(), st.nseq, st.num, 1) == 1) {
    allocate(st);
    MemoryFile filling(text);
    if (ReadSeq(st, host, filling.get(), st.nseq, st.num, 0) == 1) {
      result.ok = true;
      for (long i = 0; i < st.nseq; ++i) result.names.push_back(st.names[i]);
      result.rows = rowsOf(st);
    }
  }
  result.messages = host.texts();
  return result;
}

AlignedReading readInPieces(const std::string& path, AlignmentFormat format, std::size_t piece,
                            int threads) {
  AlignedReading result;
  InterleavedAlignment pieces(piece);
  if (!pieces.read(path, format, threads)) return result;
  RunState st;
  st.threads = threads;
  st.nseq = pieces.sequences();
  st.num = pieces.columns();
  allocate(st);
  result.ok = pieces.moveInto(st);
  for (long i = 0; i < st.nseq; ++i) result.names.push_back(st.names[i]);
  result.rows = rowsOf(st);
  return result;
}

struct Case {
  const char* what;
  std::string text;
  bool accepted;   // by the layout's reader
  bool in_pieces;  // read in pieces too (else left to the reader)
};

void expectAsTheReader(AlignmentFormat format, const std::vector<Case>& cases) {
  const TempDir dir;
  for (const Case& c : cases) {
    const AlignedReading expected = format == AlignmentFormat::Clustal
                                        ? testing::readAligned(readClustal, c.text)
                                        : readBlockInterleaved(c.text);
    ASSERT_EQ(expected.ok, c.accepted)
        << c.what << ": " << ::testing::PrintToString(expected.messages);
    const std::string path = dir.write("case", c.text);
    for (const std::size_t piece :
         {std::size_t{7}, std::size_t{64}, InterleavedAlignment::kPieceBytes}) {
      for (const int threads : {1, 3}) {
        const AlignedReading got = readInPieces(path, format, piece, threads);
        const std::string where = std::string(c.what) + ", pieces of " + std::to_string(piece) +
                                  ", " + std::to_string(threads) + " threads";
        EXPECT_EQ(got.ok, c.in_pieces) << where;
        if (!got.ok) continue;
        EXPECT_TRUE(got.names == expected.names) << where;
        EXPECT_TRUE(got.rows == expected.rows) << where;
      }
    }
  }
}

// The residue of sequence `s` at column `c`, told by its place so that a
// misplaced piece shows.
char residue(long s, long c, const char* alphabet) {
  return alphabet[(s * 7 + c * 3 + c / 50) % 21];
}

// Blocks of 50 columns in groups of 10, a ruler line before each.
std::string blockInterleaved(long sequences, long columns) {
  std::string text = "A test alignment\n  Name: s0 Len: " + std::to_string(columns) + "\n//\n";
  for (long from = 0; from < columns; from += 50) {
    text += "\n    " + std::to_string(from + 1) + "\n";
    for (long s = 0; s < sequences; ++s) {
      text += "s" + std::to_string(s) + "    ";
      for (long c = from; c < std::min(columns, from + 50); ++c) {
        if (c > from && (c - from) % 10 == 0) text += ' ';
        text += residue(s, c, "ACDEFGHIKLMNPQRSTVWY.");
      }
      text += '\n';
    }
  }
  return text + "\n";
}

// Blocks of 60 columns with running counts and a conservation line.
std::string clustal(long sequences, long columns) {
  std::string text = "CLUSTAL O(1.2.4) multiple sequence alignment\n\n";
  for (long from = 0; from < columns; from += 60) {
    text += "\n";
    const long to = std::min(columns, from + 60);
    for (long s = 0; s < sequences; ++s) {
      text += "s" + std::to_string(s) + "      ";
      for (long c = from; c < to; ++c) text += residue(s, c, "ACDEFGHIKLMnpqrstvwy-");
      text += " " + std::to_string(to) + "\n";
    }
    text += "          " + std::string(static_cast<std::size_t>(to - from), '*') + "\n";
  }
  return text;
}

// `text` with `from` replaced by `to` at its first place after `after`.
std::string edited(std::string text, std::size_t after, const std::string& from,
                   const std::string& to) {
  const std::size_t at = text.find(from, after);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// `text` without the line that begins with `prefix` first after `after`.
std::string withoutLine(std::string text, std::size_t after, const std::string& prefix) {
  const std::size_t at = text.find("\n" + prefix, after);
  EXPECT_NE(at, std::string::npos) << prefix;
  return text.erase(at + 1, text.find('\n', at + 1) - at);
}

std::string withCrLf(const std::string& text) {
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

constexpr std::size_t kLate = 9000;  // well within the last blocks

TEST(InterleavedAlignment, ReadsTheBlockInterleavedLayoutAsItsReader) {
  const std::string large = blockInterleaved(40, 230);  // 13 KB, the last block 30 columns
  ASSERT_GT(large.size(), kLate + 2000);
  const std::string last_line = "\ns39 ";
  const std::size_t last = large.rfind(last_line);
  expectAsTheReader(
      AlignmentFormat::BlockInterleaved,
      {
          {"blocks of several sequences", large, true, true},
          {"CR LF line ends", withCrLf(large), true, true},
          {"no empty line after the last block", large.substr(0, large.size() - 1), true, true},
          {"empty lines after the last block", large + "\n\n\n", true, true},
          {"empty lines in place of the ruler line, counts after two spaces",
           "x\n//\n\n\n\none  AC DE  4\ntwo  FG HI\n\n1\none ACD  7\ntwo EFG\n", true, true},
          {"later blocks name their lines otherwise (not compared)",
           edited(large, kLate, "\ns7 ", "\nother "), true, true},
          {"a line missing from a later block", withoutLine(large, kLate, "s7 "), false, false},
          {"a line more in the last block", large.substr(0, last) + "\ns40 A" + large.substr(last),
           false, false},
          {"a line one residue long", edited(large, kLate, "\ns9 ", "\ns9 ."), false, false},
          {"a character that is no residue late on", edited(large, kLate, "K", "%"), false, false},
          {"lower case (no residue in this layout)", edited(large, kLate, "K", "k"), false, false},
          {"a name twice in the first block", edited(large, 0, "\ns3 ", "\ns1 "), false, false},
          {"a name without residues", edited(large, kLate, "\ns8 ", "\ns8\ns8x "), false, false},
          {"no line beginning with //", "x\n\none AC\n", false, false},
          {"the end inside the first block", "x\n//\n\n\none AC\ntwo DE\n", false, false},
          {"text after two empty lines", large + "\n\nmore\n", false, false},
          {"text where the empty line ending a block belongs",
           edited(large, kLate, "\n\n ", "\nx\n "), false, false},
          {"an empty file", "", false, false},
      });
}

TEST(InterleavedAlignment, ReadsClustalAsItsReader) {
  const std::string large = clustal(40, 250);  // 14 KB, the last block 10 columns
  ASSERT_GT(large.size(), kLate + 2000);
  // The lines of s4 and s5 change places in one block.
  const std::size_t s4 = large.find("\ns4 ", kLate);
  const std::string swapped = edited(
      edited(edited(large, s4, "\ns4 ", "\nS4 "), s4, "\ns5 ", "\ns4 "), s4, "\nS4 ", "\ns5 ");
  expectAsTheReader(
      AlignmentFormat::Clustal,
      {
          {"blocks of several sequences", large, true, true},
          {"a byte order mark, white space before the header, CR LF",
           "\xef\xbb\xbf \r\n\r\n" + withCrLf(large), true, true},
          {"groups of ten, tabs, no counts",
           "MUSCLE (3.8) multiple sequence alignment\n\none\tACDEF GHIKL\ntwo   ..... -----\n\n"
           "one KL\ntwo MN\n",
           true, true},
          {"a later block in another order", swapped, true, false},
          {"blocks of unequal lines, equal sums", "CLUSTAL\n\none ACD\ntwo AC\n\none E\ntwo DE\n",
           true, false},
          {"a line missing from a later block", withoutLine(large, kLate, "s7 "), false, false},
          {"a name the first block lacks", edited(large, kLate, "\ns7 ", "\nnew "), false, false},
          {"a name twice in a later block", edited(large, kLate, "\ns7 ", "\ns6 "), false, false},
          {"a name twice in the first block", edited(large, 0, "\ns3 ", "\ns1 "), false, false},
          {"a name written as the first name is shown", "CLUSTAL\n\na\x01 AC\nb AC\na\\x01 AC\n",
           false, false},
          {"a character that is no residue late on", edited(large, kLate, "K", "%"), false, false},
          {"a line one residue long", edited(large, kLate, "\ns9      ", "\ns9      A"), false,
           false},
          {"a name without residues", edited(large, kLate, "\ns8 ", "\ns8\ns8x "), false, false},
          {"no header", large.substr(large.find('\n')), false, false},
          {"a header alone", "CLUSTAL W\n\n", false, false},
      });
}

TEST(InterleavedAlignment, LeavesCompressedAndChangedFilesToTheReader) {
  const TempDir dir;
  const std::string text = blockInterleaved(40, 230);
  InterleavedAlignment compressed;
  EXPECT_FALSE(compressed.read(dir.write("a.msf.gz", testing::gzip(text)),
                               AlignmentFormat::BlockInterleaved, 2));

  // The file is rewritten between the two readings, its size kept.
  const std::string path = dir.write("a.msf", text);
  InterleavedAlignment pieces(64);
  ASSERT_TRUE(pieces.read(path, AlignmentFormat::BlockInterleaved, 2));
  dir.write("a.msf", edited(text, kLate, "K", "%"));
  RunState st;
  st.nseq = pieces.sequences();
  st.num = pieces.columns();
  allocate(st);
  EXPECT_FALSE(pieces.moveInto(st));
}

}  // namespace
}  // namespace tarvelin
