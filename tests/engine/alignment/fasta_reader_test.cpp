#include "engine/alignment/fasta_reader.h"

#include <gtest/gtest.h>

#include "tests/engine/alignment/aligned_reading.h"

namespace tarvelin {
namespace {

using testing::expectAccepted;
using testing::expectRejected;

const std::string kUnequal =
    "(every sequence of an alignment holds the same number of columns, gaps included)";

TEST(FastaReader, ReadsRecordsAsAlignersWriteThem) {
  expectAccepted(
      readFasta,
      {
          {"one line each", ">one\nACDE\n>two\nFGHI\n", {"one", "two"}, {"ACDE", "FGHI"}},
          {"wrapped, with descriptions and empty lines",
           "\n>sp|P69905|HBA_HUMAN Hemoglobin subunit alpha\nAC\nDE\n\n  \t\n>two  more words\n"
           "FGH\nI\n\n",
           {"sp|P69905|HBA_HUMAN", "two"},
           {"ACDE", "FGHI"}},
          {"white space before the name and inside sequence lines",
           "> \tone\nAC DE\t\n>two\n F G H I \n",
           {"one", "two"},
           {"ACDE", "FGHI"}},
          {"lower case, the four gaps and the ambiguity codes",
           ">one\nacdefghiklmnpqrstvwy-.~*bzjxBZJX\n>two\nACDEFGHIKLMNPQRSTVWY....BZJXBZJX\n",
           {"one", "two"},
           {"ACDEFGHIKLMNPQRSTVWY....BZJXBZJX", "ACDEFGHIKLMNPQRSTVWY....BZJXBZJX"}},
          {"a byte order mark, CR LF line ends, no final line end",
           "\xef\xbb\xbf>one\r\nAC\r\n>two\r\nDE",
           {"one", "two"},
           {"AC", "DE"}},
      });
}

TEST(FastaReader, RejectsWhatTheLayoutDoesNotAllow) {
  expectRejected(
      readFasta,
      {
          {"an empty file", "",
           "Alignment file test.aln holds no sequence (no line begins with \">\")", "test.aln"},
          {"only empty lines", "\n  \n",
           "Alignment file test.aln holds no sequence (no line begins with \">\")",
           "test.aln, line 2"},
          {"text before the first header", "\nACDE\n>one\nACDE\n",
           "Line 2 of alignment file test.aln comes before the first line that begins with "
           "\">\"\nACDE\n",
           "test.aln, line 2"},
          {"a name given twice", ">one\nAC\n>two\nAC\n>one\nAC\n",
           "Sequence one is named twice in alignment file test.aln (lines 1 and 5)",
           "test.aln, line 5"},
          {"lines ended by CR alone", ">one\rAC\r>two\rAC\r",
           "Line 1 of alignment file test.aln ends its lines with CR alone, which are no line "
           "ends here: write them as LF or CR LF\n>one\\x0dAC\\x0d>two\\x0dAC\\x0d",
           "test.aln, line 1"},
          {"a code deep in a long line is quoted around its column",
           ">one\n" + std::string(1000, 'A') + "U" + std::string(1000, 'A') + "\n",
           "Unrecognized code U in line, at column 1001\n..." + std::string(30, 'A') + "U" +
               std::string(29, 'A') + "...",
           "test.aln, line 2"},
          {"a header without a name", ">one\nAC\n> \t\nAC\n",
           "Line 3 of alignment file test.aln holds no sequence name after \">\"\n> \t\n",
           "test.aln, line 3"},
          {"a record without residues", ">one\nAC\n>two desc\n\n>three\nAC\n",
           "Sequence two of alignment file test.aln holds no residues\n>two desc\n",
           "test.aln, line 3"},
          {"the last record without residues", ">one\nAC\n>two",
           "Sequence two of alignment file test.aln holds no residues\n>two", "test.aln, line 3"},
          {"a record shorter than the first", ">one\nACD\n>two\nAC\n>three\nACD\n",
           "Sequence two of alignment file test.aln holds 2 columns, the first sequence (one) 3\n" +
               kUnequal,
           "test.aln, line 3"},
          {"the last record longer", ">one\nACD\n>two\nAC\nDE\n",
           "Sequence two of alignment file test.aln holds 4 columns, the first sequence (one) 3\n" +
               kUnequal,
           "test.aln, line 3"},
          {"a digit", ">one\nAC1D\n", "Unrecognized code 1 in line\nAC1D\n", "test.aln, line 2"},
          {"U", ">one\nACDU\n", "Unrecognized code U in line\nACDU\n", "test.aln, line 2"},
          {"a UTF-8 character", ">one\nAC\xc3\xa9\n",
           "Unrecognized code \xc3\xa9 in line\nAC\xc3\xa9\n", "test.aln, line 2"},
          {"a control character", ">one\nAC\x01\n", "Unrecognized code \\x01 in line\nAC\\x01\n",
           "test.aln, line 2"},
      });
}

}  // namespace
}  // namespace tarvelin
