#include "engine/alignment/stockholm_reader.h"

#include <gtest/gtest.h>

#include "tests/engine/alignment/aligned_reading.h"

namespace tarvelin {
namespace {

using testing::expectAccepted;
using testing::expectRejected;

const std::string kHeader = "# STOCKHOLM 1.0\n";

TEST(StockholmReader, ReadsTheFirstAlignmentAsFamilyDatabasesWriteIt) {
  expectAccepted(
      readStockholm,
      {
          {"one line per sequence, with annotation",
           kHeader + "#=GF ID   Family\n#=GS one DE the first\n\n"
                     "one   ACDE\n#=GR one SS  HHHH\ntwo   AC.E\n#=GC SS_cons HHHH\n//\n",
           {"one", "two"},
           {"ACDE", "AC.E"}},
          {"interleaved, with #=GR lines and comments between the blocks",
           kHeader + "one   AC\n#=GR one SS  HH\ntwo   FG\n\n# a comment\n"
                     "one   DE\n#=GR one SS  HH\ntwo   HI\n#=GC SS_cons HH\n//\n",
           {"one", "two"},
           {"ACDE", "FGHI"}},
          {"insert columns in lower case, the four gaps and the ambiguity codes",
           kHeader + "one acDE-.~*bzjxBZJX\ntwo ..DE....BZJXBZJX\n//\n",
           {"one", "two"},
           {"ACDE....BZJXBZJX", "..DE....BZJXBZJX"}},
          {"only the first alignment",
           kHeader + "one AC\n//\n# STOCKHOLM 1.0\none ACDE\nthree ACD\n//\nnot read at all\n",
           {"one"},
           {"AC"}},
          {"a byte order mark, CR LF, white space around the fields",
           "\xef\xbb\xbf# STOCKHOLM 1.0\r\n  one \t AC \r\n//",
           {"one"},
           {"AC"}},
          {"a new name late in the file",
           kHeader + "one AC\ntwo AC\none DE\nthree ACDE\ntwo DE\n//\n",
           {"one", "two", "three"},
           {"ACDE", "ACDE", "ACDE"}},
      });
}

TEST(StockholmReader, RejectsWhatTheLayoutDoesNotAllow) {
  expectRejected(
      readStockholm,
      {
          {"no header", "one AC\n//\n",
           "Alignment file test.aln does not begin with a line that begins with \"# STOCKHOLM\"",
           "test.aln, line 1"},
          {"no end", kHeader + "one AC\n",
           "Alignment file test.aln ends before the line \"//\" that ends its alignment",
           "test.aln, line 2"},
          {"no sequence", kHeader + "#=GF ID x\n//\n",
           "Alignment file test.aln holds no sequence before its line \"//\"", "test.aln, line 3"},
          {"a name alone", kHeader + "one AC\ntwo\n//\n",
           "Line 3 of alignment file test.aln should hold a sequence name and its residues, and "
           "no more\ntwo\n",
           "test.aln, line 3"},
          {"three fields", kHeader + "one AC DE\n//\n",
           "Line 2 of alignment file test.aln should hold a sequence name and its residues, and "
           "no more\none AC DE\n",
           "test.aln, line 2"},
          {"an annotation line that does not begin with #", kHeader + "one AC\n #=GC x HH\n//\n",
           "Line 3 of alignment file test.aln should hold a sequence name and its residues, and "
           "no more\n #=GC x HH\n",
           "test.aln, line 3"},
          {"a character that is no residue", kHeader + "one AC?E\n//\n",
           "Unrecognized code ? in line\none AC?E\n", "test.aln, line 2"},
          {"sequences of unequal length", kHeader + "one AC\ntwo AC\none DE\ntwo D\n//\n",
           "Sequence two of alignment file test.aln holds 3 columns, the first sequence (one) 4\n"
           "(every sequence of an alignment holds the same number of columns, gaps included)",
           "test.aln, line 5"},
      });
}

}  // namespace
}  // namespace tarvelin
