#include "engine/alignment/clustal_reader.h"

#include <gtest/gtest.h>

#include "tests/engine/alignment/aligned_reading.h"

namespace tarvelin {
namespace {

using testing::expectAccepted;
using testing::expectRejected;

const std::string kHeader = "CLUSTAL O(1.2.4) multiple sequence alignment\n\n\n";

TEST(ClustalReader, ReadsBlocksAsAlignersWriteThem) {
  expectAccepted(readClustal,
                 {
                     {"blocks with conservation lines and running counts",
                      kHeader + "one      AC-DE 4\n"
                                "two      AC-DD 4\n"
                                "         ** *.\n"
                                "\n"
                                "one      FG 6\n"
                                "two      F- 5\n"
                                "         * \n",
                      {"one", "two"},
                      {"AC.DEFG", "AC.DDF."}},
                     {"MUSCLE's header, several empty lines, groups of ten",
                      "MUSCLE (3.8) multiple sequence alignment\n\n"
                      "one ACDEFGHIKL MNPQ\ntwo ACDEFGHIKL MNPQ\n\n \t\n\none RS\ntwo RS\n",
                      {"one", "two"},
                      {"ACDEFGHIKLMNPQRS", "ACDEFGHIKLMNPQRS"}},
                     {"PROBCONS, leading spaces, later blocks in another order",
                      "PROBCONS version 1.12 multiple sequence alignment\n"
                      "  one  AC\n  two  DE\n\n  two  FG\n  one  HI\n",
                      {"one", "two"},
                      {"ACHI", "DEFG"}},
                     {"lower case, the four gaps and the ambiguity codes",
                      kHeader + "one acde-.~* bzjx\ntwo ACDE....BZJX\n",
                      {"one", "two"},
                      {"ACDE....BZJX", "ACDE....BZJX"}},
                     {"a byte order mark and CR LF line ends",
                      "\xef\xbb\xbf"
                      "CLUSTAL W\r\n\r\none AC\r\n",
                      {"one"},
                      {"AC"}},
                     {"a name of digits, lines of unequal width within a block",
                      kHeader + "123 ACD\nx AC\n\n123 E\nx DE\n",
                      {"123", "x"},
                      {"ACDE", "ACDE"}},
                 });
}

TEST(ClustalReader, RejectsWhatTheLayoutDoesNotAllow) {
  const std::string two = kHeader + "one AC\ntwo AC\n\n";
  expectRejected(
      readClustal,
      {
          {"no header", "one AC\n",
           "Alignment file test.aln does not begin with a line that begins with CLUSTAL, MUSCLE "
           "or PROBCONS",
           "test.aln, line 1"},
          {"an empty file", "",
           "Alignment file test.aln does not begin with a line that begins with CLUSTAL, MUSCLE "
           "or PROBCONS",
           "test.aln"},
          {"only the header", kHeader,
           "Alignment file test.aln holds no sequence after its header line", "test.aln, line 3"},
          {"a name without residues", kHeader + "one AC\ntwo\n",
           "Line 5 of alignment file test.aln holds a name but no residues\ntwo\n",
           "test.aln, line 5"},
          {"a name with a count only", kHeader + "one AC 2\ntwo  0\n",
           "Line 5 of alignment file test.aln holds a name but no residues\ntwo  0\n",
           "test.aln, line 5"},
          {"a digit among the residues", kHeader + "one AC 12 DE\n",
           "Unrecognized code 1 in line\none AC 12 DE\n", "test.aln, line 4"},
          {"a name twice in the first block", kHeader + "one AC\ntwo AC\none AC\n",
           "Sequence one is named twice in alignment file test.aln (lines 4 and 6)",
           "test.aln, line 6"},
          {"a name twice in a later block", two + "one AC\none AC\n",
           "Sequence one is named twice in alignment file test.aln (lines 7 and 8)",
           "test.aln, line 8"},
          {"a name the first block lacks", two + "one AC\nOne AC\n",
           "Line 8 of alignment file test.aln names sequence One, which the first block does "
           "not hold\nOne AC\n",
           "test.aln, line 8"},
          {"a later block without a line for a sequence", two + "two AC\n\none AC\ntwo AC\n",
           "The block of alignment file test.aln that ends with line 7 has no line for sequence "
           "one",
           "test.aln, line 7"},
          {"the last block without a line for a sequence", two + "one AC\n",
           "The block of alignment file test.aln that ends with line 7 has no line for sequence "
           "two",
           "test.aln, line 7"},
          {"sequences of unequal length", two + "one AC\ntwo A\n",
           "Sequence two of alignment file test.aln holds 3 columns, the first sequence (one) 4\n"
           "(every sequence of an alignment holds the same number of columns, gaps included)",
           "test.aln, line 8"},
      });
}

}  // namespace
}  // namespace tarvelin
